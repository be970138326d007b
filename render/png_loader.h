// PNG files into mipmapped OpenGL textures, over libpng.
#pragma once

#include <cstdint>

constexpr int pngBuildMipmaps = -1;
constexpr int pngSolid = -1;
constexpr int pngAlpha = -2;

struct PngInfo {
    uint32_t width;
    uint32_t height;
    uint32_t depth;  // bits per pixel of the file
    uint32_t alpha;  // 1 when the texture keeps an alpha channel
};

void pngSetViewingGamma(double viewingGamma);
// Returns the new texture name, or 0 with nothing left behind.
uint32_t pngBind(const char* fileName, int mipmap, int trans, PngInfo* info,
                 int wrap, int minFilter, int magFilter);
