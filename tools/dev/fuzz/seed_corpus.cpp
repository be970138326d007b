// skavo-fuzz-seeds OUTDIR: writes the fuzzer's seed corpus, small valid PNG
// files covering what the texture loader converts: every colour type at
// every bit depth PNG allows, interlaced or not, with and without a gAMA
// chunk and tRNS transparency, at power-of-two and odd sizes (the loader
// scales those). The fuzzer mutates from here into the broken files.
#include "tools/common/png_writer.h"
#include "tools/common/usage.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Seed {
    int colorType;
    int bitDepth;
    int width;
    int height;
    bool interlaced;
    bool transparency;  // tRNS chunk (palette alphas, or one transparent colour)
    double gamma;       // gAMA value, 0 for none
};

const int colorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE,
                          PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB_ALPHA};

bool depthAllowed(int colorType, int bitDepth)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return true;
    case PNG_COLOR_TYPE_PALETTE: return bitDepth <= 8;
    default: return bitDepth >= 8;
    }
}

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// A diagonal ramp with a checker on top, so every sample value range is used
// and neighbouring pixels differ (the mipmap filter has something to mix).
uint32_t sampleAt(int x, int y, int channel, int bitDepth)
{
    const uint32_t top = (1u << bitDepth) - 1;
    const uint32_t ramp = uint32_t((x * 7 + y * 13 + channel * 29) * 2654435761u >> 7) % (top + 1);
    return ((x + y) & 1) ? ramp : top - ramp;
}

void packRow(const Seed& seed, int y, std::vector<uint8_t>& row)
{
    const int channels = channelsOf(seed.colorType);
    const int bitsPerPixel = channels * seed.bitDepth;
    row.assign((size_t(seed.width) * bitsPerPixel + 7) / 8, 0);
    size_t bit = 0;
    for (int x = 0; x < seed.width; ++x) {
        for (int c = 0; c < channels; ++c) {
            const uint32_t value = sampleAt(x, y, c, seed.bitDepth);
            // Most significant bits first, as PNG packs them.
            for (int b = seed.bitDepth - 1; b >= 0; --b, ++bit)
                if ((value >> b) & 1) row[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        }
    }
}

bool writeSeed(const std::string& path, const Seed& seed)
{
    const int entries = 1 << (seed.bitDepth < 8 ? seed.bitDepth : 8);
    uint8_t palette[3 * 256];
    uint8_t alphas[256];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = uint8_t(i);
        palette[3 * i + 1] = uint8_t(255 - i);
        palette[3 * i + 2] = uint8_t(i * 3);
        alphas[i] = uint8_t(i * 255 / (entries > 1 ? entries - 1 : 1));
    }
    std::vector<std::vector<uint8_t>> rows(size_t(seed.height));
    std::vector<const uint8_t*> pointers;
    for (int y = 0; y < seed.height; ++y) {
        packRow(seed, y, rows[size_t(y)]);
        pointers.push_back(rows[size_t(y)].data());
    }
    PngImage image;
    image.width = seed.width;
    image.height = seed.height;
    image.bitDepth = seed.bitDepth;
    image.colorType = seed.colorType;
    image.interlaced = seed.interlaced;
    image.rows = pointers.data();
    if (seed.colorType == PNG_COLOR_TYPE_PALETTE) {
        image.palette = palette;
        image.paletteEntries = entries;
    }
    if (seed.transparency) {
        if (seed.colorType == PNG_COLOR_TYPE_PALETTE) {
            image.paletteAlpha = alphas;
            image.paletteAlphaEntries = entries;
        } else {
            image.transparentSample = int(sampleAt(0, 0, 0, seed.bitDepth));
        }
    }
    image.gamma = seed.gamma;
    std::string error;
    return writePngFile(path, image, error);
}

std::string seedName(const Seed& seed)
{
    char name[96];
    std::snprintf(name, sizeof name, "c%d_d%d_%dx%d%s%s%s.png", seed.colorType, seed.bitDepth, seed.width,
                  seed.height, seed.interlaced ? "_i" : "", seed.transparency ? "_t" : "",
                  seed.gamma > 0.0 ? "_g" : "");
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    const char usage[] =
        "usage: skavo-fuzz-seeds OUTDIR\n"
        "Writes the texture loader fuzzer's seed corpus, small valid PNG files, into OUTDIR.\n";
    const int status = operandsOnly(argc, argv, "skavo-fuzz-seeds", usage);
    if (status >= 0) return status;
    if (argc != 2) return refuseUsage("skavo-fuzz-seeds", nullptr, usage);
    const std::string dir = argv[1];
    // Sizes: the smallest, a power of two, and odd sides to scale up.
    const int sizes[][2] = {{1, 1}, {8, 8}, {5, 3}};
    const int depths[] = {1, 2, 4, 8, 16};
    int written = 0;
    for (int colorType : colorTypes) {
        for (int depth : depths) {
            if (!depthAllowed(colorType, depth)) continue;
            for (const auto& size : sizes) {
                for (int variant = 0; variant < 2; ++variant) {
                    // Variant 1 adds interlacing, gamma and (where PNG allows it) tRNS.
                    const bool extras = variant == 1;
                    const bool canTrns = !(colorType & PNG_COLOR_MASK_ALPHA);
                    Seed seed = {colorType, depth, size[0], size[1], extras, extras && canTrns,
                                 extras ? 0.45455 : 0.0};
                    if (!writeSeed(dir + "/" + seedName(seed), seed)) {
                        std::fprintf(stderr, "skavo-fuzz-seeds: cannot write %s/%s\n", dir.c_str(),
                                     seedName(seed).c_str());
                        return 1;
                    }
                    ++written;
                }
            }
        }
    }
    std::printf("%d seeds in %s\n", written, dir.c_str());
    return 0;
}
