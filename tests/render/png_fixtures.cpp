#include "png_fixtures.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

std::string fixtureDir()
{
    const std::string dir = std::string(SKAVO_BINARY_DIR) + "/test-fixtures/render";
    std::filesystem::create_directories(dir);
    return dir;
}

void writePngFixture(const std::string& path, const PngFixture& f)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Rows are packed here, before libpng could jump out.
    const int channels = f.colorType == PNG_COLOR_TYPE_RGB ? 3
                       : f.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const size_t rowBytes = (size_t(f.width) * channels * f.bitDepth + 7) / 8;
    std::vector<uint8_t> packed(rowBytes * f.height, 0);
    for (int y = 0; y < f.height; ++y) {
        uint8_t* row = packed.data() + y * rowBytes;
        for (int i = 0; i < f.width * channels; ++i) {
            const uint16_t v = f.samples.at(size_t(y) * f.width * channels + i);
            if (f.bitDepth == 16) {
                row[2 * i] = uint8_t(v >> 8);
                row[2 * i + 1] = uint8_t(v);
            } else if (f.bitDepth == 8) {
                row[i] = uint8_t(v);
            } else {
                const int bitPos = i * f.bitDepth;
                row[bitPos / 8] |= uint8_t(v << (8 - f.bitDepth - bitPos % 8));
            }
        }
    }
    std::vector<png_bytep> rows(f.height);
    for (int y = 0; y < f.height; ++y) rows[y] = packed.data() + y * rowBytes;

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng could not write " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < f.palette.size(); i += 3) palette.push_back({f.palette[i], f.palette[i + 1], f.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    if (f.transparentGrey >= 0) {
        png_color_16 grey = {};
        grey.gray = png_uint_16(f.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (f.gamma > 0) png_set_gAMA(png, info, f.gamma);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    // An empty vector may hold no buffer at all, and fwrite's buffer must not be null.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

size_t findChunk(const std::vector<uint8_t>& bytes, const char* type)
{
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], type, 4) == 0) return at;
        at += 12 + length;
    }
    return 0;
}
