// The Windows icon packer the build runs: writes ICO_FILE, the icon the
// Windows program's resources carry, from the desktop icons.
//
// skavo-winicon ICO_FILE PNG_FILE...
//
// Packs square PNG images (16 to 256 pixels, such as the desktop icons
// skavo-assetgen --icons paints) into one Windows icon file, each image
// stored as PNG, which Windows reads since Vista. The images go in as they
// are, in the order given.
#include "tools/common/usage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char usage[] =
    "usage: skavo-winicon ICO_FILE PNG_FILE...\n"
    "Writes the square PNG images (16 to 256 pixels) into ICO_FILE as one\n"
    "Windows icon.\n";

struct Image {
    std::vector<unsigned char> bytes;
    uint32_t width;
    uint32_t height;
};

uint32_t bigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The size comes from the header chunk, which a PNG file begins with.
bool readImage(const char* path, Image& image)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "skavo-winicon: cannot read %s\n", path);
        return false;
    }
    image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* b = image.bytes.data();
    if (image.bytes.size() < 24 || std::memcmp(b, signature, 8) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0) {
        std::fprintf(stderr, "skavo-winicon: %s is not a PNG file\n", path);
        return false;
    }
    image.width = bigEndian32(b + 16);
    image.height = bigEndian32(b + 20);
    if (image.width != image.height || image.width < 16 || image.width > 256) {
        std::fprintf(stderr, "skavo-winicon: %s is %ux%u; an icon is square, 16 to 256 pixels\n", path,
                     image.width, image.height);
        return false;
    }
    return true;
}

void put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = operandsOnly(argc, argv, "skavo-winicon", usage);
    if (status >= 0) return status;
    if (argc < 3) return refuseUsage("skavo-winicon", nullptr, usage);

    std::vector<Image> images(size_t(argc - 2));
    for (size_t i = 0; i < images.size(); ++i)
        if (!readImage(argv[i + 2], images[i])) return 1;

    // ICONDIR, one ICONDIRENTRY per image (a size of 256 is written as 0),
    // then the images.
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const Image& image : images) {
        out += char(image.width & 0xFF);
        out += char(image.height & 0xFF);
        out += char(0);  // no palette
        out += char(0);
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, uint32_t(image.bytes.size()));
        put32(out, offset);
        offset += uint32_t(image.bytes.size());
    }
    for (const Image& image : images) out.append(image.bytes.begin(), image.bytes.end());

    std::ofstream file(argv[1], std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "skavo-winicon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
