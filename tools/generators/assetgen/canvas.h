// The asset generator's working image and the few painting helpers every
// painter shares. Colours are held as the player sees them, after the
// loader's viewing gamma; writePng turns them into file values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    float r, g, b, a;
};

struct Canvas {
    std::string fileName;  // as the program loads it
    int width = 0;
    int height = 0;
    int channels = 3;  // 3 (RGB) or 4 (RGBA) in the file
    std::vector<Rgba> texels;  // row 0 first: texture row t = 0
};

Canvas makeCanvas(const char* fileName, int width, int height, int channels, Rgba fill);
inline Rgba& texel(Canvas& canvas, int x, int y) { return canvas.texels[size_t(y) * canvas.width + x]; }

// The gamma the program loads every texture with.
constexpr double viewingGamma = 0.6;

// Writes the canvas as an 8-bit PNG. As a texture, colour channels are
// stored so that the loader's gamma brings them back to what was painted;
// otherwise (a review image) they are stored as painted. Alpha is always
// stored as painted.
enum class PngUse { texture, review };
bool writePng(const Canvas& canvas, const std::string& path, PngUse use);

// Deterministic noise in [0, 1]. valueNoise repeats every `period` cells in
// x and y; fractalNoise sums octaves of it (period doubling each octave), so
// it tiles over the same period.
float hashUnit(uint32_t x, uint32_t y, uint32_t seed);
float valueNoise(float x, float y, int period, uint32_t seed);
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed);

float clamp01(float v);
float smoothStep(float edge0, float edge1, float v);
float mix(float a, float b, float t);
Rgba mix(Rgba a, Rgba b, float t);
// a over b, both with straight alpha.
Rgba over(Rgba top, Rgba bottom);
