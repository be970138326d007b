/*
 * Decodes and writes the PNG frames, measures how far two frames differ, and runs the renderer
 * through a shell. A frame read here is a tightly packed RGB buffer, which the count and the
 * difference picture walk three bytes at a time with the same threshold test. Neither checks
 * dimensions, so callers compare width and height first.
 */
#include "frame_compare.h"

#include "tools/common/png_writer.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool readRgbPng(const std::string& path, RgbPicture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    // A failure here leaves the picture already resized, so its contents count only when true is
    // returned.
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool writeRgbPng(const std::string& path, const RgbPicture& picture)
{
    std::vector<const uint8_t*> rows(static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) rows[size_t(y)] = &picture.rgb[size_t(y) * picture.width * 3];
    PngImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.rows = rows.data();
    image.srgb = true;
    std::string error;
    return writePngFile(path, image, error);
}

long countDifferingPixels(const RgbPicture& a, const RgbPicture& b, int step)
{
    long count = 0;
    // Writing i + 2 on the left keeps an empty buffer from wrapping the unsigned size.
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a.rgb[i + c] - b.rgb[i + c]));
        // With step 32, channels 100 and 132 still match, while 100 and 133 count.
        if (largest > step) ++count;
    }
    return count;
}

RgbPicture differencePicture(const RgbPicture& expected, const RgbPicture& actual, int step)
{
    RgbPicture out = expected;
    for (size_t i = 0; i + 2 < out.rgb.size() && i + 2 < actual.rgb.size(); i += 3) {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c) largest = std::max(largest, std::abs(expected.rgb[i + c] - actual.rgb[i + c]));
        bool differs = largest > step;
        // Dimmed channels reach at most 85, so magenta stands out even on white.
        out.rgb[i] = differs ? 255 : expected.rgb[i] / 3;
        out.rgb[i + 1] = differs ? 0 : expected.rgb[i + 1] / 3;
        out.rgb[i + 2] = differs ? 255 : expected.rgb[i + 2] / 3;
    }
    return out;
}


std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    // A single quote cannot be escaped inside single quotes, so it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ToolRun runRender(const std::string& arguments, const std::string& environment)
{
    // The process id keeps test processes running at once from sharing output files.
    std::string base = std::string(SKAVO_BINARY_DIR) + "/render_" + std::to_string(getpid());
    std::string command = "env -u DISPLAY " + environment + " " + shellQuoted(SKAVO_RENDER) + " " + arguments;
    ToolRun run = runCommand(command, base + ".out", base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}
