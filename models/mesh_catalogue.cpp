// The catalogue of built-in meshes: corner tables, materials and texture
// slots. Writes no shared record (the catalogue is constant).
#include "models/mesh.h"

#include "render/material.h"

// The corner tables come from tools/generators/meshgen at build time; its header
// declares each with its corner count.
#include "mesh_tables.h"

// Materials in setMaterial's order: glow, shininess, alpha, diffuse rgb,
// specular rgb, ambient rgb. A mesh without a material of its own draws
// with its caller's. The glow of beaconLamp and engineNozzle is replaced by
// the caller's animated glow (drawMesh(id, glow)), so theirs reads 0 here.
#define MESH(name) name, #name, name##Corners, name##CornerCount
#define NO_MATERIAL 0, {}
#define MATERIAL(...) 1, {__VA_ARGS__}
const MeshRecord meshCatalogue[meshCount] = {
    // Scene.
    {MESH(terrain), MATERIAL(0, 0, 1, 1, 1, 1, 1, 1, 1, 0.4f, 0.4f, 0.4f), terrainSlot, 1},
    {MESH(skyDome), MATERIAL(1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1), starsSlot, 0},
    {MESH(horizonBand), MATERIAL(1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1), horizonSlot, 1},
    {MESH(sunDisc), MATERIAL(1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0), sunSlot, 1},
    // Craft.
    {MESH(upperHull), NO_MATERIAL, noTextureSlot, 0},
    {MESH(lowerHull), MATERIAL(0, 88, 1, 0.5f, 0.5f, 0.6f, 1, 1, 1, 0.2f, 0.2f, 0.2f), noTextureSlot, 0},
    {MESH(rimBand), NO_MATERIAL, noTextureSlot, 0},
    {MESH(cockpitFloor), MATERIAL(0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), noTextureSlot, 0},
    {MESH(canopy), NO_MATERIAL, noTextureSlot, 0},
    {MESH(cockpitWall), MATERIAL(0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), noTextureSlot, 0},
    {MESH(beaconLamp), MATERIAL(0, 64, 1, 1, 0, 0, 1, 0.5f, 0.5f, 0.4f, 0.1f, 0.1f), noTextureSlot, 0},
    {MESH(engineHousing), MATERIAL(0, 64, 1, 0.4f, 0.35f, 0.28f, 1, 0.8f, 0.75f, 0, 0, 0), noTextureSlot, 0},
    {MESH(engineNozzle), MATERIAL(0, 0, 1, 0.78f, 0.45f, 0.18f, 0, 0, 0, 0, 0, 0), noTextureSlot, 0},
    {MESH(archPanel), MATERIAL(0, 0.5f, 1, 0.1f, 0.1f, 0.2f, 0.1f, 0.2f, 0.6f, 0.4f, 0.3f, 0.2f), noTextureSlot, 0},
    {MESH(deck), MATERIAL(0, 1, 1, 0.4f, 0.4f, 0.45f, 0.6f, 0.6f, 0.7f, 0.2f, 0.2f, 0.2f), noTextureSlot, 0},
    {MESH(collar), MATERIAL(0, 28, 1, 0.3f, 0.3f, 0.6f, 1, 1, 1, 0.1f, 0.1f, 0.1f), noTextureSlot, 0},
};
#undef MESH
#undef NO_MATERIAL
#undef MATERIAL
