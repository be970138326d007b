// A real OpenGL context for rendering tests: a hidden 800 x 600 window on the
// X display (Xvfb in the test script), made current on this thread.
#pragma once

// Creates the context once per process; later calls reuse it. Returns false
// (after printing why) when no display or context can be had.
bool ensureGlContext();
// Presents the back buffer of the test window.
void swapGlContext();
