/*
 * Encodes a bottom-up RGB frame with libpng into a hidden temporary file, then renames it to the
 * wanted path, so a half-written picture never stands under that name. Failures from libpng and
 * from the C library meet in one number, which writeFramePng turns into a message.
 */
#include "tools/render/frame_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports through longjmp; the message is kept for the caller.
char pngMessage[128];

// libpng requires that an error handler never returns; the jump lands at the setjmp in encode.
void onPngError(png_structp png, png_const_charp message)
{
    std::snprintf(pngMessage, sizeof pngMessage, "%s", message);
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// Returns 0 on success, else the errno of the failing call (or -1 for a
// libpng failure, described in pngMessage).
int encode(std::FILE* file, const uint8_t* rgb, int width, int height, const uint8_t** rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return ENOMEM;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    // A non-zero errno names the system's reason, such as a full disk. The caller clears errno
    // beforehand, so zero here means libpng itself objected.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return errno ? errno : -1;
    }
    png_init_io(png, file);
    // Fast settings: frames are many and large, and size matters less.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    size_t stride = static_cast<size_t>(width) * 3;
    // With height 3, row 0 points at source row 2 and row 2 at source row 0; no pixels are copied.
    for (int y = 0; y < height; ++y) rows[y] = rgb + static_cast<size_t>(height - 1 - y) * stride;
    png_set_rows(png, info, const_cast<png_bytepp>(rows));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

bool writeFramePng(const std::string& path, const uint8_t* rgb, int width, int height,
                   const uint8_t** rows, std::string& error)
{
    size_t slash = path.rfind('/');
    // "out/a.png" becomes "out/.a.png.part". Staying in the same folder keeps the rename on one
    // file system.
    std::string temporary = slash == std::string::npos
                                ? "." + path + ".part"
                                : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    pngMessage[0] = '\0';
    errno = 0;
    int failure = encode(file, rgb, width, height, rows);
    // Buffered bytes may fail to reach the disk only now. The first failure is the one kept.
    if (std::fflush(file) != 0 && !failure) failure = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !failure) failure = errno ? errno : EIO;
    if (!failure && std::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure) {
        std::remove(temporary.c_str());
        error = path + ": cannot write: " + (failure == -1 ? pngMessage : std::strerror(failure));
        return false;
    }
    return true;
}
