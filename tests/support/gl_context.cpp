/*
 * Builds an OpenGL context in three steps, video subsystem, hidden window, context, and keeps the
 * window and context in file-level variables that the buffer swap shares.
 */
#include "support/gl_context.h"

#include <SDL.h>
#include <cstdio>

namespace {
SDL_Window* testWindow = nullptr;
SDL_GLContext testContext = nullptr;
}

bool ensureGlContext()
{
    // Set only by the last creation step, so a call after a failed one tries again.
    if (testContext) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return false;
    }
    // Attributes must precede window creation, where SDL chooses the pixel format.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    testWindow = SDL_CreateWindow("skavo-test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!testWindow) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return false;
    }
    testContext = SDL_GL_CreateContext(testWindow);
    if (!testContext) {
        std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(testWindow, testContext);
    return true;
}

void swapGlContext()
{
    if (testWindow) SDL_GL_SwapWindow(testWindow);
}
