// Small PNG files for the loader's tests, through the tools' writer: any colour
// type, bit depth and interlacing, with optional palette, tRNS and gAMA,
// and raw byte surgery for the broken ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngFixture {
    int width = 1;
    int height = 1;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Samples row by row, one entry per channel sample (16-bit samples use
    // the whole value, smaller depths the low bits).
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette;  // r, g, b triples
    std::vector<uint8_t> paletteAlpha;  // tRNS for palettes
    int transparentGrey = -1;  // tRNS for grey images, -1: none
    double gamma = 0;  // gAMA value, 0: no chunk
};

// A folder under the build tree for one test binary's files.
std::string fixtureDir();
void writePngFixture(const std::string& path, const PngFixture& fixture);
std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The offset of the first chunk of the given type in a PNG file, or 0.
size_t findChunk(const std::vector<uint8_t>& bytes, const char* type);
