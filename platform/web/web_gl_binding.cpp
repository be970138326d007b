// Pixel formats, the device context and the OpenGL context, through EGL on
// the page's canvas: only a context made through EGL (or SDL or GLFW) turns
// on the browser's emulation of the fixed-function GL the program draws
// with. The canvas keeps its 800 x 600 pixels whatever size the page shows
// it at, so the program's viewport and scissor box are its own.
#include <EGL/egl.h>

#include "platform/web/web_backend.h"

struct PlatformRenderContext {
    EGLContext gl;
};

namespace {

PlatformDeviceContext theDeviceContext = {&theWindow};
PlatformRenderContext theRenderContext = {EGL_NO_CONTEXT};

struct Egl {
    EGLDisplay display;
    EGLConfig config;
    EGLSurface surface;
};
Egl egl = {EGL_NO_DISPLAY, nullptr, EGL_NO_SURFACE};

// "Nearest", as on the desktop: the request, then without stencil, then
// without depth. Never destination alpha: the page would show through
// wherever the picture's alpha is below 1, and the program's additive
// glows and canopy blends expect a framebuffer without it.
constexpr int formatCandidates = 3;

bool chooseConfig(const PixelFormatRequest& request, int candidate)
{
    const EGLint attributes[] = {
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 0,
        EGL_DEPTH_SIZE, candidate >= 2 ? 0 : request.depthBits,
        EGL_STENCIL_SIZE, candidate >= 1 ? 0 : request.stencilBits,
        EGL_NONE,
    };
    EGLint found = 0;
    return eglChooseConfig(egl.display, attributes, &egl.config, 1, &found) && found == 1;
}

bool displayReady()
{
    if (egl.display != EGL_NO_DISPLAY) return true;
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    egl.display = display;
    return true;
}

}  // namespace

DeviceContext platformGetDC(WindowHandle window)
{
    if (window != &theWindow || !theWindow.alive) return nullptr;
    return &theDeviceContext;
}

int platformReleaseDC(WindowHandle window, DeviceContext dc)
{
    return window == &theWindow && dc == &theDeviceContext ? 1 : 0;
}

int platformChoosePixelFormat(DeviceContext dc, const PixelFormatRequest* request)
{
    if (!dc || !dc->window->alive || !displayReady()) return 0;
    if (dc->window->format) return dc->window->format;
    for (int candidate = 0; candidate < formatCandidates; ++candidate) {
        if (chooseConfig(*request, candidate)) return candidate + 1;
    }
    return 0;
}

// The canvas's surface is made with the format, which is then set for good.
int platformSetPixelFormat(DeviceContext dc, int format, const PixelFormatRequest* request)
{
    if (!dc || !dc->window->alive || format < 1 || format > formatCandidates || !displayReady()) return 0;
    PlatformWindow& window = *dc->window;
    if (window.format) return window.format == format ? 1 : 0;
    if (!chooseConfig(*request, format - 1)) return 0;
    egl.surface = eglCreateWindowSurface(egl.display, egl.config, 0, nullptr);
    if (egl.surface == EGL_NO_SURFACE) return 0;
    window.format = format;
    return 1;
}

RenderContext platformCreateContext(DeviceContext dc)
{
    if (!dc || !dc->window->alive || egl.surface == EGL_NO_SURFACE || theRenderContext.gl != EGL_NO_CONTEXT) {
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};  // WebGL 1
    EGLContext gl = eglCreateContext(egl.display, egl.config, EGL_NO_CONTEXT, attributes);
    if (gl == EGL_NO_CONTEXT) return nullptr;
    theRenderContext.gl = gl;
    return &theRenderContext;
}

int platformMakeCurrent(DeviceContext dc, RenderContext rc)
{
    if (!dc || egl.display == EGL_NO_DISPLAY) return 0;
    if (!rc) return eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) ? 1 : 0;
    return eglMakeCurrent(egl.display, egl.surface, egl.surface, rc->gl) ? 1 : 0;
}

int platformDeleteContext(RenderContext rc)
{
    if (rc != &theRenderContext || rc->gl == EGL_NO_CONTEXT) return 0;
    eglDestroyContext(egl.display, rc->gl);
    rc->gl = EGL_NO_CONTEXT;
    return 1;
}

// The browser shows what was drawn once the program yields to it, which
// get-message does after every paint (web_events.cpp).
int platformSwapBuffers(DeviceContext dc)
{
    if (!dc || egl.surface == EGL_NO_SURFACE) return 0;
    if (!eglSwapBuffers(egl.display, egl.surface)) return 0;
    pageFirstPicture();
    return 1;
}
