#include "render/png_loader.h"

#include <GL/gl.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double screenGamma = 2.2;
const char* lastError = "";
bool overLimit = false;  // libpng warned of a side beyond the user limits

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

// The reason is told from the message: libpng warns of a side beyond the
// user limits before it refuses the header as invalid, and our own checks
// below say "too large" and "out of memory".
void onPngError(png_structp png, png_const_charp message)
{
    if (overLimit || std::strstr(message, "too large"))
        lastError = "too large";
    else if (std::strstr(message, "memory"))
        lastError = "out of memory";
    else
        lastError = "corrupt";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp message)
{
    if (std::strstr(message, "exceeds user limit")) overLimit = true;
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
    png_byte signature[8];
    lastError = "not a PNG";
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature) return false;
    if (png_sig_cmp(signature, 0, sizeof signature) != 0) return false;

    lastError = "out of memory";
    overLimit = false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        std::free(image->rows);
        std::free(image->pixels);
        image->rows = nullptr;
        image->pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, pngMaxSide, pngMaxSide);
    png_init_io(png, file);
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);

    image->width = png_get_image_width(png, info);
    image->height = png_get_image_height(png, info);
    image->fileDepth = png_get_bit_depth(png, info) * png_get_channels(png, info);
    if (uint64_t(image->width) * image->height > pngMaxPixels) png_error(png, "image too large");

    requestRgb8(png, info, keepAlpha);
    png_read_update_info(png, info);
    image->channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(image->width) * image->channels) png_error(png, "unexpected row layout");

    image->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * image->height));
    image->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * image->height));
    if (!image->pixels || !image->rows) png_error(png, "out of memory");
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
    const bool keepAlpha = trans != pngSolid;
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
    uploadLevels(&image, mipmap == pngBuildMipmaps);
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
