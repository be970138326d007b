// Writes a frame read back from GL as an 8-bit RGB PNG, rows flipped to top
// first, through the tools' one PNG writer.
#include "frame_png.h"

#include "tools/common/png_writer.h"

bool writeFramePng(const std::string& path, const uint8_t* rgb, int width, int height,
                   const uint8_t** rows, std::string& error)
{
    size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) rows[y] = rgb + static_cast<size_t>(height - 1 - y) * stride;
    PngImage image;
    image.width = width;
    image.height = height;
    image.rows = rows;
    // Fast settings: frames are many and large, and size matters less.
    image.compressionLevel = 3;
    return writePngFile(path, image, error);
}
