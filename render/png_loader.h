// PNG files into mipmapped OpenGL textures, over libpng.
//
// pngBind decodes a file to 8-bit RGB or RGBA (grey, palettes and 16-bit
// channels are expanded or reduced), corrects it for the viewing gamma,
// scales a size that is not a power of two up to the next one (nearest
// neighbour, at most GL_MAX_TEXTURE_SIZE) and uploads it into a new texture
// name, with a box-filtered mipmap chain down to 1 x 1 when asked. The first
// row of the file becomes texture row t = 0.
//
// A file that is missing, not a PNG, corrupt or absurdly large gives 0 and
// leaves no texture name and no memory behind; nothing is printed.
#pragma once

#include <cstdint>

// pngBind's mipmap argument. Its values are the loader's own and overlap
// the transparency modes' below: the names say which argument each is for.
enum PngMipmapMode : int {
    pngMipmapNone = 0,    // level 0 only
    pngMipmapBuild = -1,  // every level down to 1 x 1
};
// pngBind's trans argument.
enum PngTransMode : int {
    pngTransSolid = -1,  // any alpha of the file is dropped
    pngTransAlpha = -2,  // the file's alpha channel is kept
};

// Files whose header claims more than this are refused before anything is
// allocated for their pixels.
constexpr uint32_t pngMaxSide = 16384;
constexpr uint32_t pngMaxPixels = 1u << 25;  // 128 MiB as RGBA

struct PngInfo {
    uint32_t width;   // of the file, before any scaling
    uint32_t height;
    uint32_t depth;   // bits per pixel of the file
    uint32_t alpha;   // 1 when the texture keeps an alpha channel
};

// Screen gamma becomes 2.2 / viewingGamma (2.2 when viewingGamma <= 0, and
// before the first call). With 0.6 a channel value v shows as about
// 255 * (v / 255)^0.6: 128 becomes 170. Alpha is never gamma-corrected.
void pngSetViewingGamma(double viewingGamma);

// Loads fileName into a new texture. mipmap: a PngMipmapMode; trans: a
// PngTransMode; info may be null; wrap (GL_REPEAT, GL_CLAMP ...) is used for
// S and T; minFilter and magFilter are GL's filters. Returns the new texture
// name, or 0 with nothing left behind.
uint32_t pngBind(const char* fileName, int mipmap, int trans, PngInfo* info,
                 int wrap, int minFilter, int magFilter);

// Why the latest pngBind gave 0, as the loader found it: "missing";
// "unreadable" (it cannot be opened or read); "not a PNG" (its first bytes
// are not the PNG signature); "truncated" (it ends before its signature or a
// chunk does); "bad CRC" (a critical chunk's checksum does not match it);
// "too large" (see pngMaxSide and pngMaxPixels); "out of memory"; or
// "corrupt" when libpng refused it otherwise. "" after a load that worked.
// For tools that explain a failure; the program itself never asks.
const char* pngLastError();
