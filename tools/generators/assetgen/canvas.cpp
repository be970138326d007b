// The asset generator's canvas: making one, the noise and easing helpers
// its painters share, and writing it as a PNG texture into the data folder.
#include "canvas.h"

#include <png.h>

#include "tools/common/png_writer.h"

#include <cmath>
#include <cstdio>

// Painters fill a canvas made here with colours as the player sees them, shaped by the noise,
// easing and blending helpers below. writePng then turns each channel into a byte through
// fileValue and passes row pointers to writePngFile. The noise is layered: fractalNoise sums
// valueNoise, which blends hashUnit values at grid corners. Nothing is kept between calls, so
// equal arguments give equal noise.
Canvas makeCanvas(const char* fileName, int width, int height, int channels, Rgba fill)
{
    Canvas canvas;
    canvas.fileName = fileName;
    canvas.width = width;
    canvas.height = height;
    canvas.channels = channels;
    canvas.texels.assign(size_t(width) * height, fill);
    return canvas;
}

namespace {

// Raising to 1 / 0.6 cancels a later power of 0.6: a shown 0.5 is stored as 0.315, byte 80,
// against byte 128 without it. Clamping first keeps the rounded result within 0 to 255, so the
// cast cannot wrap.
uint8_t fileValue(float shown, bool undoGamma)
{
    const double v = clamp01(shown);
    const double stored = undoGamma ? std::pow(v, 1.0 / viewingGamma) : v;
    return uint8_t(std::lround(stored * 255.0));
}

}  // namespace

bool writePng(const Canvas& canvas, const std::string& path, PngUse use)
{
    const bool undoGamma = use == PngUse::texture;
    const size_t rowBytes = size_t(canvas.width) * canvas.channels;
    std::vector<uint8_t> bytes(rowBytes * canvas.height);
    // These point into bytes, which already has its full size; growing it later would leave them
    // dangling.
    std::vector<const uint8_t*> rows(size_t(canvas.height));
    for (int y = 0; y < canvas.height; ++y) {
        uint8_t* out = bytes.data() + rowBytes * y;
        rows[size_t(y)] = out;
        for (int x = 0; x < canvas.width; ++x) {
            const Rgba& c = canvas.texels[size_t(y) * canvas.width + x];
            *out++ = fileValue(c.r, undoGamma);
            *out++ = fileValue(c.g, undoGamma);
            *out++ = fileValue(c.b, undoGamma);
            if (canvas.channels == 4) *out++ = fileValue(c.a, false);
        }
    }
    PngImage image;
    image.width = canvas.width;
    image.height = canvas.height;
    image.colorType = canvas.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    image.rows = rows.data();
    if (use == PngUse::texture) {
        // Read at every start-up, where inflating and unfiltering cost more
        // than reading the bigger file: stored deflate blocks, no filters.
        image.unfiltered = true;
        image.compressionLevel = 0;
    } else {
        // Speed over size: the generator runs in every fresh build.
        image.compressionLevel = 3;
    }
    std::string error;
    if (writePngFile(path, image, error)) return true;
    std::fprintf(stderr, "skavo-assetgen: %s\n", error.c_str());
    return false;
}

// The products wrap as unsigned arithmetic. Only the low 24 bits are kept, as many as a float
// holds exactly.
float hashUnit(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h & 0xffffff) / float(0xffffff);
}

// Corners are wrapped one by one, which joins the edges: with period 8, x = 7.25 blends cell 7
// with cell 0 at sx = 0.156. The period must be positive.
float valueNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float tx = x - fx;
    const float ty = y - fy;
    const float sx = tx * tx * (3 - 2 * tx);
    const float sy = ty * ty * (3 - 2 * ty);
    auto wrap = [period](float v) {
        // A negative value has a negative remainder, so -1 with period 8 stays -1 and is moved up
        // to 7.
        const int i = int(v) % period;
        return uint32_t(i < 0 ? i + period : i);
    };
    const uint32_t x0 = wrap(fx), x1 = wrap(fx + 1), y0 = wrap(fy), y1 = wrap(fy + 1);
    const float top = mix(hashUnit(x0, y0, seed), hashUnit(x1, y0, seed), sx);
    const float bottom = mix(hashUnit(x0, y1, seed), hashUnit(x1, y1, seed), sx);
    return mix(top, bottom, sy);
}

float fractalNoise(float x, float y, int period, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x * scale, y * scale, period * int(scale), seed + 17u * i);
        weight += amplitude;
        amplitude *= 0.5f;
        scale *= 2;
    }
    // Four octaves weigh 1.875 together; dividing by that brings the sum back to 0 to 1. At least
    // one octave is needed, or this is 0 / 0.
    return sum / weight;
}

float clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

float smoothStep(float edge0, float edge1, float v)
{
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

Rgba mix(Rgba a, Rgba b, float t)
{
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

Rgba over(Rgba top, Rgba bottom)
{
    const float a = top.a + bottom.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    // Dividing by a restores straight alpha: with both alphas 0.5, a is 0.75 and the top colour
    // counts two thirds.
    auto channel = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}
