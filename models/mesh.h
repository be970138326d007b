// Built-in triangle meshes and the operation that draws them.
#pragma once

#include <cstdint>

enum MeshId : int {
    terrain,
    skyDome,
    horizonBand,
    sunDisc,
    upperHull,
    lowerHull,
    rimBand,
    cockpitFloor,
    canopy,
    cockpitWall,
    beaconLamp,
    engineHousing,
    engineNozzle,
    archPanel,
    deck,
    collar,
    meshCount
};

struct MeshCorner {
    float normal[3];
    float texCoord[2];
    float position[3];
};

struct MeshRecord {
    MeshId id;
    const char* name;
    const MeshCorner* corners;
    int cornerCount;         // three per triangle
    int hasMaterial;
    float material[12];      // setMaterial's arguments in order
    int textureSlot;         // a TextureSlot; noTextureSlot: none
    int texturingOffAfter;
};

extern const MeshRecord meshCatalogue[meshCount];

void drawMesh(MeshId id);
void drawMesh(MeshId id, float glow);
