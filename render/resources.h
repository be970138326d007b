// Render resources shared by all drawing: state, lights, materials, textures
// and the three display lists.
#pragma once

#include <cstdint>

constexpr int textureSlotCount = 68;
constexpr int glyphFirstCode = 33;  // '!'
constexpr int glyphLastCode = 90;   // 'Z'
constexpr int glyphFirstSlot = 10;

extern uint32_t textureTable[textureSlotCount];
extern uint32_t environmentTexture;

// Fixed display-list names.
enum : uint32_t { terrainList = 1, skyDomeList = 2, billboardQuadList = 3 };

void initRenderState();
void loadRenderResources();

void setMaterial(float glow, float shininess, float alpha,
                 float diffuseR, float diffuseG, float diffuseB,
                 float specularR, float specularG, float specularB,
                 float ambientR, float ambientG, float ambientB);
void lightsOff();
void lightsOn();
