// Frames as the golden tests see them: 8-bit RGB pictures read from PNG,
// compared pixel by pixel, and skavo-render run as a separate process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/tool_run.h"

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, three bytes a pixel
};

// False when the file is missing or not a PNG; any PNG is read as 8-bit RGB.
bool readRgbPng(const std::string& path, RgbPicture& picture);
bool writeRgbPng(const std::string& path, const RgbPicture& picture);

// Pixels of equal-sized pictures whose largest channel difference exceeds
// step.
long countDifferingPixels(const RgbPicture& a, const RgbPicture& b, int step);
// A picture of where they differ: the expected frame dimmed to a third,
// with every pixel differing by more than step in magenta.
RgbPicture differencePicture(const RgbPicture& expected, const RgbPicture& actual, int step);

// Runs skavo-render with the given shell-quoted arguments and DISPLAY
// unset and the environment assignments given (NAME=VALUE ...); both
// outputs are kept.
ToolRun runRender(const std::string& arguments, const std::string& environment = "");
std::string shellQuoted(const std::string& text);
