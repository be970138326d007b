/*
 * Builds PNG files for tests and gives access to their raw bytes. writePngFixture packs
 * one-entry-per-sample input into PNG rows and hands them to writePngFile, turning a reported
 * failure into an exception. A test can then read the file back, locate a chunk with findChunk,
 * change bytes and write the result out.
 */
#include "png_fixtures.h"

#include <png.h>

#include "tools/common/png_writer.h"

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
    const int channels = f.colorType == PNG_COLOR_TYPE_RGB ? 3
                       : f.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // A row ends on a whole byte, so the bit count is rounded up: 4 grey samples of 1 bit take (4
    // + 7) / 8 = 1 byte.
    const size_t rowBytes = (size_t(f.width) * channels * f.bitDepth + 7) / 8;
    std::vector<uint8_t> packed(rowBytes * f.height, 0);
    for (int y = 0; y < f.height; ++y) {
        uint8_t* row = packed.data() + y * rowBytes;
        for (int i = 0; i < f.width * channels; ++i) {
            // at() throws if the fixture has fewer samples than its size and colour type need.
            const uint16_t v = f.samples.at(size_t(y) * f.width * channels + i);
            if (f.bitDepth == 16) {
                row[2 * i] = uint8_t(v >> 8);
                row[2 * i + 1] = uint8_t(v);
            } else if (f.bitDepth == 8) {
                row[i] = uint8_t(v);
            } else {
                const int bitPos = i * f.bitDepth;
                // Samples fill a byte from the high bits down: at depth 2, sample 1 has bitPos 2
                // and shifts left by 8 - 2 - 2 = 4. The OR relies on packed starting at zero and
                // on v fitting the depth.
                row[bitPos / 8] |= uint8_t(v << (8 - f.bitDepth - bitPos % 8));
            }
        }
    }
    std::vector<const uint8_t*> rows(f.height);
    for (int y = 0; y < f.height; ++y) rows[y] = packed.data() + y * rowBytes;

    PngImage image;
    image.width = f.width;
    image.height = f.height;
    image.bitDepth = f.bitDepth;
    image.colorType = f.colorType;
    image.interlaced = f.interlaced;
    image.rows = rows.data();
    image.palette = f.palette.data();
    image.paletteEntries = int(f.palette.size() / 3);
    image.paletteAlpha = f.paletteAlpha.data();
    image.paletteAlphaEntries = int(f.paletteAlpha.size());
    image.transparentSample = f.transparentGrey;
    image.gamma = f.gamma;
    std::string error;
    if (!writePngFile(path, image, error)) throw std::runtime_error(error);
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
    // The first chunk follows the 8-byte signature, so 0 can't be a real offset and can mean "not
    // found".
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], type, 4) == 0) return at;
        // The length field counts the data alone; length, type and CRC add 12 bytes.
        at += 12 + length;
    }
    return 0;
}
