// The canvas's WebGL context through EGL.
#include "platform/web/gl_canvas.h"

#include <EGL/egl.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace {

// The EGL_NO values mark what has not been made, and closeCanvasContext tests them to destroy only
// what exists.
EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

// eglGetError reports the latest EGL call and clears the error, so this must run before any
// further EGL call, the closing ones included.
std::string eglFailure(const char* step)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", step, static_cast<unsigned>(eglGetError()));
    return text;
}

}  // namespace

bool openCanvasContext(int width, int height, std::string& error)
{
    emscripten_set_canvas_element_size("#canvas", width, height);
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = eglFailure("initialising EGL");
        return false;
    }
    const EGLint wanted[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 0,
                             EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match; count is then 0 and config holds nothing usable,
    // hence the second test.
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count != 1) {
        error = eglFailure("choosing the canvas's format");
        closeCanvasContext();
        return false;
    }
    surface = eglCreateWindowSurface(display, config, 0, nullptr);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // Without a surface no context is asked for, so one test below catches either failure and
    // eglGetError still tells of the surface.
    context = surface == EGL_NO_SURFACE ? EGL_NO_CONTEXT : eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) {
        error = eglFailure("making the canvas's WebGL context current");
        closeCanvasContext();
        return false;
    }
    return true;
}

void closeCanvasContext()
{
    if (display == EGL_NO_DISPLAY) return;
    // The context is released first because EGL puts off destroying a context or surface that is
    // still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglTerminate(display);
    // With the handles reset, a second close returns at once.
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
    display = EGL_NO_DISPLAY;
}
