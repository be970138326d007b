// Pixel formats, the device context and the OpenGL context: the native
// window is made here, once its GL attributes are known. Writes the window
// record's native window and format (theWindow, sdl_backend.h).
#include "platform/sdl/sdl_backend.h"

struct PlatformRenderContext {
    SDL_GLContext gl;
};

namespace {

// What this file keeps: the window's one device context and the one
// rendering context, whose GL context is null while none is made.
struct GlBinding {
    PlatformDeviceContext deviceContext;
    PlatformRenderContext renderContext;
};
GlBinding glBinding = {{&theWindow}, {}};

// SDL's sizes are minimums. "Nearest" tries the request, then drops alpha,
// stencil and depth in that order. A colour depth of 16 leaves no room for
// alpha (a 16-bit mode's formats have none), so such a request asks for no
// destination alpha: the blends that read it then see 1, and additive
// particles stay additive instead of darkening what lies behind them.
constexpr int formatCandidates = 4;

GlFormat formatCandidate(const PixelFormatRequest& request, int candidate)
{
    GlFormat format;
    format.doubleBuffer = (request.flags & pfdDoubleBuffer) ? 1 : 0;
    format.channelBits = request.colorBits / 3;
    format.alphaBits = request.alphaBits > 8 ? 8 : request.alphaBits;  // no visual has more
    if (request.colorBits <= 16) format.alphaBits = 0;
    format.depthBits = request.depthBits;
    format.stencilBits = request.stencilBits;
    if (candidate >= 1) format.alphaBits = 0;
    if (candidate >= 2) format.stencilBits = 0;
    if (candidate >= 3) format.depthBits = 0;
    return format;
}

}  // namespace

DeviceContext platformGetDC(WindowHandle window)
{
    if (window != &theWindow || !theWindow.alive) return nullptr;
    return &glBinding.deviceContext;
}

int platformReleaseDC(WindowHandle window, DeviceContext dc)
{
    return window == &theWindow && dc == &glBinding.deviceContext ? 1 : 0;
}

// Makes the native window with the first candidate format that X offers and
// keeps it; its number is the format chosen.
int platformChoosePixelFormat(DeviceContext dc, const PixelFormatRequest* request)
{
    if (!dc || !dc->window->alive) return 0;
    PlatformWindow& window = *dc->window;
    if (window.native) return window.format;
    for (int candidate = 0; candidate < formatCandidates; ++candidate) {
        window.native = makeNativeWindow(formatCandidate(*request, candidate));
        if (window.native) {
            window.format = candidate + 1;
            return window.format;
        }
    }
    return 0;
}

int platformSetPixelFormat(DeviceContext dc, int format, const PixelFormatRequest* request)
{
    if (!dc || !dc->window->alive || format < 1 || format > formatCandidates) return 0;
    PlatformWindow& window = *dc->window;
    // Like a real pixel format, a visual is set once and never changed.
    if (window.native) return window.format == format ? 1 : 0;
    window.native = makeNativeWindow(formatCandidate(*request, format - 1));
    if (!window.native) return 0;
    window.format = format;
    return 1;
}

RenderContext platformCreateContext(DeviceContext dc)
{
    SDL_Window* native = dc ? nativeOnDisplay(dc->window) : nullptr;
    if (!native || glBinding.renderContext.gl) return nullptr;
    SDL_GLContext gl = SDL_GL_CreateContext(native);
    if (!gl) return nullptr;
    // SDL makes a new context current; making current is a step of its own.
    SDL_GL_MakeCurrent(native, nullptr);
    glBinding.renderContext.gl = gl;
    return &glBinding.renderContext;
}

int platformMakeCurrent(DeviceContext dc, RenderContext rc)
{
    SDL_Window* native = dc ? nativeOnDisplay(dc->window) : nullptr;
    if (!native) return 0;
    if (SDL_GL_MakeCurrent(native, rc ? rc->gl : nullptr) != 0) return 0;
    if (!rc) {
        presentationEnd();
        return 1;
    }
    // Frames run back to back: no wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    presentationStart(native, dc->window->desc.width, dc->window->desc.height);
    return 1;
}

int platformDeleteContext(RenderContext rc)
{
    if (rc != &glBinding.renderContext || !rc->gl) return 0;
    presentationEnd();
    SDL_GL_DeleteContext(rc->gl);
    rc->gl = nullptr;
    return 1;
}

int platformSwapBuffers(DeviceContext dc)
{
    SDL_Window* native = dc ? nativeOnDisplay(dc->window) : nullptr;
    if (!native) return 0;
    if (!presentationCopy()) SDL_GL_SwapWindow(native);
    presentationFollowWindow();
    return 1;
}
