// pngBind and pngSetViewingGamma over libpng: decode, gamma, scale and upload
// one PNG file. Writes no shared record; keeps its gamma and last error.
#include "render/png_loader.h"

#include <GL/gl.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double screenGamma = 2.2;
const char* lastError = "";
// Why the load under way fails, set where the loader itself finds the fault
// before it hands the failure to libpng's error path; null when libpng
// refused the file on its own account, which makes it "corrupt".
const char* failure = nullptr;

// A decoded image: 8-bit RGB or RGBA, rows top to bottom. Every buffer is
// plain malloc memory held here rather than in locals, so that the error
// path (a longjmp out of libpng) can free it without skipping a destructor.
struct DecodedImage {
    uint8_t* pixels;
    png_bytep* rows;
    uint32_t width;
    uint32_t height;
    int channels;
    uint32_t fileDepth;
};

void onPngError(png_structp png, png_const_charp)
{
    lastError = failure ? failure : "corrupt";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Fails the load for a reason the loader found itself.
[[noreturn]] void fail(png_structp png, const char* reason)
{
    failure = reason;
    png_error(png, reason);
}

// libpng allocates through these, so that running out of memory is known
// as such when libpng then gives up.
png_voidp allocate(png_structp, png_alloc_size_t size)
{
    png_voidp block = std::malloc(size);
    if (!block) failure = "out of memory";
    return block;
}

void release(png_structp, png_voidp block)
{
    std::free(block);
}

uint32_t bigEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool tooLarge(uint32_t width, uint32_t height)
{
    return width > pngMaxSide || height > pngMaxSide || uint64_t(width) * height > pngMaxPixels;
}

// Follows the chunks as libpng reads the file after its signature: each is
// a length, a type, the data and a CRC of type and data. As soon as a
// chunk's length and type have been read, the rest of it is read ahead and
// the file put back where it was, so that a fault is known before libpng
// uses the data: a chunk that runs past the end of the file is
// "truncated"; a CRC that does not match fails a critical chunk as libpng
// itself would ("bad CRC"; an ancillary one libpng drops, so it is left to
// libpng); and the IHDR's size is checked once its CRC is. A chunk too long
// for any PNG, or a file that cannot be read twice (a pipe), is left to
// libpng. Plain data only: libpng leaves by longjmp.
struct ChunkReader {
    std::FILE* file;
    uint8_t header[8];    // the next chunk's length and type
    uint32_t headerDone;  // bytes of it read so far
    uint64_t rest;        // bytes of the current chunk's data and CRC still to come
};

void readAhead(png_structp png, ChunkReader& reader, long dataStart)
{
    const uint32_t length = bigEndian(reader.header);
    const bool ihdr = std::memcmp(reader.header + 4, "IHDR", 4) == 0;
    const bool critical = (reader.header[4] & 0x20) == 0;
    const long here = std::ftell(reader.file);
    if (length > 0x7FFFFFFFu || here < 0 || std::fseek(reader.file, dataStart, SEEK_SET) != 0) return;
    uint8_t buffer[4096];
    uint8_t size[8] = {};
    uLong crc = crc32(crc32(0, nullptr, 0), reader.header + 4, 4);
    for (uint32_t done = 0; done < length;) {
        const size_t n = std::min<size_t>(sizeof buffer, length - done);
        if (std::fread(buffer, 1, n, reader.file) != n) fail(png, std::ferror(reader.file) ? "unreadable" : "truncated");
        if (ihdr && done == 0 && n >= sizeof size) std::memcpy(size, buffer, sizeof size);
        crc = crc32(crc, buffer, uInt(n));
        done += uint32_t(n);
    }
    uint8_t stored[4];
    if (std::fread(stored, 1, sizeof stored, reader.file) != sizeof stored)
        fail(png, std::ferror(reader.file) ? "unreadable" : "truncated");
    if (critical && bigEndian(stored) != crc) fail(png, "bad CRC");
    if (ihdr && length >= sizeof size && tooLarge(bigEndian(size), bigEndian(size + 4))) fail(png, "too large");
    if (std::fseek(reader.file, here, SEEK_SET) != 0) fail(png, "unreadable");
}

// libpng's read function: a file that ends early is "truncated", one that
// cannot be read on is "unreadable".
void readChunks(png_structp png, png_bytep data, size_t length)
{
    ChunkReader& reader = *static_cast<ChunkReader*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, reader.file) != length)
        fail(png, std::ferror(reader.file) ? "unreadable" : "truncated");
    size_t i = 0;
    while (i < length) {
        if (reader.rest > 0) {
            const size_t n = size_t(std::min<uint64_t>(reader.rest, length - i));
            reader.rest -= n;
            i += n;
            continue;
        }
        reader.header[reader.headerDone++] = data[i++];
        if (reader.headerDone < sizeof reader.header) continue;
        reader.headerDone = 0;
        reader.rest = uint64_t(bigEndian(reader.header)) + 4;
        readAhead(png, reader, std::ftell(reader.file) - long(length - i));
    }
}

// Sets up the transforms that turn any PNG into 8-bit RGB or RGBA.
void requestRgb8(png_structp png, png_infop info, bool keepAlpha)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (keepAlpha && png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!keepAlpha) png_set_strip_alpha(png);

    double fileGamma = 0.0;
    if (!png_get_gAMA(png, info, &fileGamma) || fileGamma <= 0.0) fileGamma = 1.0 / 2.2;
    png_set_gamma(png, screenGamma, fileGamma);
    png_set_interlace_handling(png);
}

// Decodes an open file into image. On failure returns false with every
// buffer of image freed. No C++ object with a destructor may live in this
// frame: libpng leaves it by longjmp.
bool decodePng(std::FILE* file, bool keepAlpha, DecodedImage* image)
{
    // The signature: a file that ends inside it, having matched so far, is
    // a PNG cut short; any other mismatch is not a PNG at all.
    png_byte signature[8];
    const size_t got = std::fread(signature, 1, sizeof signature, file);
    if (got != sizeof signature && std::ferror(file)) {
        lastError = "unreadable";
        return false;
    }
    if (got == 0 || png_sig_cmp(signature, 0, got) != 0) {
        lastError = got == 0 ? "truncated" : "not a PNG";
        return false;
    }
    if (got != sizeof signature) {
        lastError = "truncated";
        return false;
    }

    lastError = "out of memory";
    failure = nullptr;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning, nullptr,
                                               allocate, release);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ChunkReader reader = {};
    reader.file = file;
    if (setjmp(png_jmpbuf(png))) {
        std::free(image->rows);
        std::free(image->pixels);
        image->rows = nullptr;
        image->pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, pngMaxSide, pngMaxSide);
    png_set_read_fn(png, &reader, readChunks);
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);

    image->width = png_get_image_width(png, info);
    image->height = png_get_image_height(png, info);
    image->fileDepth = png_get_bit_depth(png, info) * png_get_channels(png, info);
    if (tooLarge(image->width, image->height)) fail(png, "too large");

    requestRgb8(png, info, keepAlpha);
    png_read_update_info(png, info);
    image->channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(image->width) * image->channels) png_error(png, "unexpected row layout");

    image->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * image->height));
    image->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * image->height));
    if (!image->pixels || !image->rows) fail(png, "out of memory");
    for (uint32_t y = 0; y < image->height; ++y) image->rows[y] = image->pixels + y * rowBytes;
    png_read_image(png, image->rows);
    png_read_end(png, nullptr);

    std::free(image->rows);
    image->rows = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

uint32_t powerOfTwoAtLeast(uint32_t n, uint32_t limit)
{
    uint32_t size = 1;
    while (size < n && size < limit) size <<= 1;
    return size;
}

// Nearest-neighbour scale of image to width x height; returns false (image
// untouched) when memory runs out.
bool scaleImage(DecodedImage* image, uint32_t width, uint32_t height)
{
    const int c = image->channels;
    uint8_t* scaled = static_cast<uint8_t*>(std::malloc(size_t(width) * height * c));
    if (!scaled) return false;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sy = uint32_t(uint64_t(y) * image->height / height);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t sx = uint32_t(uint64_t(x) * image->width / width);
            std::memcpy(scaled + (size_t(y) * width + x) * c,
                        image->pixels + (size_t(sy) * image->width + sx) * c, c);
        }
    }
    std::free(image->pixels);
    image->pixels = scaled;
    image->width = width;
    image->height = height;
    return true;
}

// One row of the next level: each texel the rounded mean of a, b (the
// texel right of a) and d, e (the two below them). The channel count is a
// constant so the compiler unrolls the channel loop; in place, every texel
// written has been read already.
template <int C>
void halveRow(uint8_t* out, const uint8_t* top, const uint8_t* bottom, uint32_t width, uint32_t right)
{
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* a = top + size_t(2 * x) * C;
        const uint8_t* b = a + right;
        const uint8_t* d = bottom + size_t(2 * x) * C;
        const uint8_t* e = d + right;
        for (int k = 0; k < C; ++k) out[k] = uint8_t((a[k] + b[k] + d[k] + e[k] + 2) / 4);
        out += C;
    }
}

template <int C>
void halveRows(uint8_t* pixels, uint32_t w, uint32_t nw, uint32_t nh, uint32_t dx, uint32_t dy)
{
    for (uint32_t y = 0; y < nh; ++y) {
        const uint8_t* top = pixels + size_t(2 * y) * w * C;
        halveRow<C>(pixels + size_t(y) * nw * C, top, top + size_t(dy) * w * C, nw, dx * C);
    }
}

// Replaces the w x h level in pixels by the next one, in place: each texel
// becomes the rounded mean of the 2 x 2 texels above it (of 2 x 1 once a
// side is 1). Safe in place because texel i of the new level only reads
// texels at index >= i of the old one.
void halveLevel(uint8_t* pixels, uint32_t* w, uint32_t* h, int c)
{
    const uint32_t nw = *w > 1 ? *w / 2 : 1;
    const uint32_t nh = *h > 1 ? *h / 2 : 1;
    const uint32_t dx = *w > 1 ? 1 : 0;
    const uint32_t dy = *h > 1 ? 1 : 0;
    if (c == 4) halveRows<4>(pixels, *w, nw, nh, dx, dy);
    else halveRows<3>(pixels, *w, nw, nh, dx, dy);
    *w = nw;
    *h = nh;
}

void uploadLevels(DecodedImage* image, bool mipmaps)
{
    const GLenum format = image->channels == 4 ? GL_RGBA : GL_RGB;
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    uint32_t w = image->width;
    uint32_t h = image->height;
    for (GLint level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, image->channels, GLsizei(w), GLsizei(h), 0, format,
                     GL_UNSIGNED_BYTE, image->pixels);
        if (!mipmaps || (w == 1 && h == 1)) break;
        halveLevel(image->pixels, &w, &h, image->channels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
}

}  // namespace

void pngSetViewingGamma(double viewingGamma)
{
    screenGamma = viewingGamma > 0.0 ? 2.2 / viewingGamma : 2.2;
}

uint32_t pngBind(const char* fileName, int mipmap, int trans, PngInfo* info,
                 int wrap, int minFilter, int magFilter)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) {
        lastError = errno == ENOENT || errno == ENOTDIR ? "missing" : "unreadable";
        return 0;
    }
    DecodedImage image = {};
    const bool keepAlpha = trans != pngTransSolid;
    const bool decoded = decodePng(file, keepAlpha, &image);
    std::fclose(file);
    if (!decoded) return 0;

    GLint maxSize = 64;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const uint32_t width = powerOfTwoAtLeast(image.width, uint32_t(maxSize));
    const uint32_t height = powerOfTwoAtLeast(image.height, uint32_t(maxSize));
    const uint32_t fileWidth = image.width;
    const uint32_t fileHeight = image.height;
    if ((width != image.width || height != image.height) && !scaleImage(&image, width, height)) {
        std::free(image.pixels);
        lastError = "out of memory";
        return 0;
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    uploadLevels(&image, mipmap == pngMipmapBuild);
    std::free(image.pixels);

    if (info) {
        info->width = fileWidth;
        info->height = fileHeight;
        info->depth = image.fileDepth;
        info->alpha = image.channels == 4 ? 1 : 0;
    }
    lastError = "";
    return name;
}

const char* pngLastError()
{
    return lastError;
}
