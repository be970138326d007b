// The scaled copy for software GL renderers: there, a GL scaling pass costs
// as much as drawing a whole frame, while handing the picture to the X
// server at its own size through shared memory and letting the server
// scale it (X rendering, nearest pixel) costs a fraction of one, most of it
// in the server's process, beside the next frame. With a GPU the GL copy
// (sdl_presentation.cpp) is the cheap one and this is not used.
#pragma once

#include <cstdint>

struct SDL_Window;

// Whether the window lives on an X server that can take the copy (a 24-bit
// visual of 32-bit pixels, shared memory, X rendering). False ends nothing.
bool x11CopyAvailable(SDL_Window* window);
// The output and the rectangle the picture is scaled into, from the top
// left; allocates only when the sizes change. False when it cannot.
bool x11CopyResize(int outputWidth, int outputHeight, int x, int y, int width, int height, int pictureWidth,
                   int pictureHeight);
// Where the picture is to be read: pictureWidth x pictureHeight pixels of
// 0xXXRRGGBB, rows from the bottom, as GL reads them. Waits until the
// server has taken the last picture from there.
uint32_t* x11CopyPicture();
// Has the server scale the picture into the window, black bars around it,
// while the next frame is drawn.
void x11CopyPresent();
// The window was uncovered: the bars are sent again with the next picture.
void x11CopyExposed();
// Frees what the copy holds.
void x11CopyEnd();
// True for an error (its display, resource id, request and minor request
// codes) that the X server reports about the copy's own resources
// (its Pictures, pixmap, GC, shared memory), which the copy answers itself:
// for the caller's error handler, which then ignores it.
bool x11CopyTakesError(const void* display, unsigned long resource, int request, int minorRequest);
