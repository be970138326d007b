// An OpenGL context with no display: EGL on Mesa's surfaceless platform,
// drawing into a pbuffer of the program's window size. Its format is the
// one the program gets on a screen: no destination alpha (the additive
// glows depend on it), 24 depth bits and 8 stencil bits.
#pragma once

#include <string>

// Creates the context and makes it current. colourBits is 24 (8-8-8) or 16
// (5-6-5). On failure returns false with the reason in `error`.
bool openOffscreenContext(int colourBits, int width, int height, std::string& error);
void closeOffscreenContext();
