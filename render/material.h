// Materials and the texture table: all that the meshes need of render/, in a
// unit that stands on nothing else in render/, so models/ can draw with it
// while render/ draws the meshes.
#pragma once

#include <cstdint>

constexpr int textureSlotCount = 68;

// Texture names by slot; 0 where the file failed to load. Written by
// render/resources.cpp (loadRenderResources) only.
extern uint32_t textureTable[textureSlotCount];

void setMaterial(float glow, float shininess, float alpha,
                 float diffuseR, float diffuseG, float diffuseB,
                 float specularR, float specularG, float specularB,
                 float ambientR, float ambientG, float ambientB);
