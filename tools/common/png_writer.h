// The one PNG writer of the tools and the tests. The picture goes to a
// temporary name beside the target and is renamed over it only when it is
// complete, so a failed write leaves nothing half-written.
#pragma once

#include <cstdint>
#include <string>

// Colour types, bit depths and interlacing take libpng's values. Each row is
// packed as the file stores it: samples below 8 bits most significant first,
// 16-bit samples big-endian.
struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colorType = 2;  // RGB
    bool interlaced = false;
    const uint8_t* const* rows = nullptr;  // height of them, top row first
    const uint8_t* palette = nullptr;      // red, green, blue per entry
    int paletteEntries = 0;
    const uint8_t* paletteAlpha = nullptr;  // tRNS of a palette image
    int paletteAlphaEntries = 0;
    int transparentSample = -1;  // tRNS of a grey or RGB image: this value in every channel; -1: none
    double gamma = 0;            // gAMA chunk; 0: none
    bool srgb = false;           // sRGB chunk, perceptual intent
    int compressionLevel = -1;   // zlib's level; -1: libpng's default
    bool unfiltered = false;     // rows stored without filters
};

// On failure returns false with a message naming the file in `error`.
bool writePngFile(const std::string& path, const PngImage& image, std::string& error);
