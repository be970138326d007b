// Render resources shared by all drawing: state, lights, the textures (into
// render/material.h's table) and the three display lists. Set up once at
// start-up on the thread that holds the rendering context; nothing here
// changes afterwards.
#pragma once

#include <cstdint>

#include "render/material.h"

constexpr int glyphFirstCode = 33;  // '!'
constexpr int glyphLastCode = 90;   // 'Z'

extern uint32_t environmentTexture;  // written by loadRenderResources only

// The files in load order: the eleven named ones, then one glyph file per
// character code from glyphFirstCode to glyphLastCode ("txt-33.png" …),
// clamped, with alpha, into slot glyphFirstSlot + code - glyphFirstCode.
enum TextureWrap : int { wrapRepeat, wrapClamp };
struct TextureFile {
    const char* fileName;
    int slot;  // environmentSlot for environmentTexture
    TextureWrap wrap;
    int trans;  // pngTransSolid or pngTransAlpha
};
constexpr int environmentSlot = -1;
constexpr int namedTextureCount = 11;
constexpr int textureFileCount = namedTextureCount + glyphLastCode - glyphFirstCode + 1;  // 69
extern const TextureFile namedTextureFiles[namedTextureCount];

// Writes "txt-C.png" for character code C into name (room for 16 bytes).
void glyphFileName(char* name, int code);

// Fixed display-list names.
enum : uint32_t { terrainList = 1, skyDomeList = 2, billboardQuadList = 3 };

void initRenderState();
void loadRenderResources();
// How many of the textureFileCount files did not load.
int unloadedTextureCount();

void lightsOff();
void lightsOn();
