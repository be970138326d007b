// Writing a read-back frame as an 8-bit RGB PNG, atomically.
#pragma once

#include <cstdint>
#include <string>

// rgb holds width × height pixels, three bytes each, bottom row first as
// glReadPixels gives them. rows is room for height row pointers. On failure
// returns false with a message naming the file in `error`.
bool writeFramePng(const std::string& path, const uint8_t* rgb, int width, int height,
                   const uint8_t** rows, std::string& error);
