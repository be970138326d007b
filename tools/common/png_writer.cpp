// The one PNG writer: encodes a picture with libpng into a temporary file
// beside the target and renames it over the target once whole.
#include "tools/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// libpng reports through longjmp; the message is kept for the caller.
char pngMessage[128];

void onPngError(png_structp png, png_const_charp message)
{
    std::snprintf(pngMessage, sizeof pngMessage, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void describe(png_structp png, png_infop info, const PngImage& image)
{
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bitDepth,
                 image.colorType, image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.paletteEntries > 0) {
        png_color palette[PNG_MAX_PALETTE_LENGTH];
        const int entries = image.paletteEntries < PNG_MAX_PALETTE_LENGTH ? image.paletteEntries
                                                                          : PNG_MAX_PALETTE_LENGTH;
        for (int i = 0; i < entries; ++i)
            palette[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
        png_set_PLTE(png, info, palette, entries);
    }
    if (image.paletteAlphaEntries > 0)
        png_set_tRNS(png, info, image.paletteAlpha, image.paletteAlphaEntries, nullptr);
    if (image.transparentSample >= 0) {
        png_color_16 key = {};
        key.gray = key.red = key.green = key.blue = png_uint_16(image.transparentSample);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (image.gamma > 0) png_set_gAMA(png, info, image.gamma);
    if (image.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (image.unfiltered) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (image.compressionLevel >= 0) png_set_compression_level(png, image.compressionLevel);
}

// Returns 0 on success, else the errno of the failing call (or -1 for a
// libpng failure, described in pngMessage).
int encode(std::FILE* file, const PngImage& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return ENOMEM;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return errno ? errno : -1;
    }
    png_init_io(png, file);
    describe(png, info, image);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(image.rows));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

// Moves the finished file over the target: 0, or what went wrong. Windows'
// rename refuses a target that exists, so there the replacing move is asked
// for by name.
int replaceFile(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : EACCES;
#else
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

// The folder part of a path, separator included; Windows takes both
// separators.
size_t folderLength(const std::string& path)
{
#ifdef _WIN32
    size_t slash = path.find_last_of("/\\");
#else
    size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

bool writePngFile(const std::string& path, const PngImage& image, std::string& error)
{
    size_t folder = folderLength(path);
    std::string temporary = path.substr(0, folder) + "." + path.substr(folder) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    pngMessage[0] = '\0';
    errno = 0;
    int failure = encode(file, image);
    if (std::fflush(file) != 0 && !failure) failure = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !failure) failure = errno ? errno : EIO;
    if (!failure) failure = replaceFile(temporary, path);
    if (failure) {
        std::remove(temporary.c_str());
        error = path + ": cannot write: " + (failure == -1 ? pngMessage : std::strerror(failure));
        return false;
    }
    return true;
}
