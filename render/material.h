// Materials and the texture table: all that the meshes need of render/, in a
// unit that stands on nothing else in render/, so models/ can draw with it
// while render/ draws the meshes.
#pragma once

#include <cstdint>

constexpr int textureSlotCount = 68;

// The slots of the texture table, named for their images; the file each is
// read from is in render/resources.cpp's namedTextureFiles.
enum TextureSlot : int {
    noTextureSlot = -1,  // a mesh that binds no texture of its own
    terrainSlot = 0,     // terrain_1024c.png
    starsSlot = 1,       // stars24.png, the sky dome
    sunSlot = 2,         // sun32.png
    redGlowSlot = 3,     // red128.png, the exhaust
    blueGlowSlot = 4,    // ltblue28.png, smoke, idle glow and flares
    horizonSlot = 5,     // horizon_a.png
    hullSlot = 6,        // vexo-top.png, the craft's hull
    cloudSlot = 7,       // cloud256_4.png
    weaponSlot = 8,      // weapon1.png, the shots
    logoSlot = 9,        // logo.png
    glyphFirstSlot = 10, // txt-33.png ('!'), then one glyph a slot up to 'Z'
};

// Texture names by slot; 0 where the file failed to load. Written by
// render/resources.cpp (loadRenderResources) only.
extern uint32_t textureTable[textureSlotCount];

void setMaterial(float glow, float shininess, float alpha,
                 float diffuseR, float diffuseG, float diffuseB,
                 float specularR, float specularG, float specularB,
                 float ambientR, float ambientG, float ambientB);
