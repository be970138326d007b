// The GL context of a browser program: WebGL on the page's canvas, made
// through EGL, which is what turns emcc's GL emulation on (a context made
// with html5.h alone leaves it off).
#pragma once

#include <string>

// Sizes the canvas's drawing buffer to width x height and makes its context
// current: 8-8-8 colour with no alpha (the additive glows read destination
// alpha as 1, as on a screen), 24 depth and 8 stencil bits. On failure
// returns false with the reason in `error`.
bool openCanvasContext(int width, int height, std::string& error);
void closeCanvasContext();
