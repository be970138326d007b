// The one window: SDL's video start, the window class, the window record and
// its native SDL window. Writes theWindow (sdl_backend.h).
//
// X11 fixes a window's GL visual when the native window is made, so the
// native SDL window is made when the pixel format is chosen (see
// sdl_gl_binding.cpp), with that format's GL attributes, full-screen when a
// full-screen mode change is in force. Until then the window is only our
// record of it.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_display_loss.h"
#include "platform/sdl/x11/x11_display_watch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct PlatformInstance {
    int unused;
};

PlatformWindow theWindow;

namespace {

// What this file keeps beside the window: the entry point's handle, the one
// registered class (its name copied) and whether SDL's video has started.
struct Windowing {
    PlatformInstance instance;
    WindowClassDesc registeredClass;
    char registeredClassName[64];
    bool videoReady;
};
Windowing windowing;

// At exit, before SDL's shutdown. A native window destroyed from outside is
// released while errors about it are still ignored, so that SDL's shutdown
// finds nothing left to destroy. With the display gone, SDL's shutdown would
// wait on it for ever: the process ends here instead.
void releaseLostWindow()
{
    if (displayLost()) endWithoutDisplay();
    if (!nativeWindowLost() || !theWindow.native) return;
    x11ReportLostWindowUnmapped();
    SDL_DestroyWindow(theWindow.native);
    theWindow.native = nullptr;
    x11Sync();
}

}  // namespace

bool ensureVideo()
{
    if (windowing.videoReady) return true;
    // A full-screen window that loses the focus to another window minimises,
    // which gives the desktop its own mode back until the player returns.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
#if !defined(_WIN32)
    // A desktop display or none: no console or off-screen stand-in, and no
    // Wayland probe (which complains aloud) unless a Wayland display is set.
    // (Windows has its one driver.)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
#endif
    // Relative motion from the server's raw events rather than from warping
    // the pointer back, which loses the first move and cannot be had on
    // Wayland. SDL still warps where raw motion cannot be had (an X server
    // without XInput2).
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0", SDL_HINT_OVERRIDE);
    x11GuardBeforeVideo();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // A desktop that only pretends to change modes has none to give back,
    // and a minimised window there leaves full screen for good.
    if (!desktopSwitchesModes()) SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    startGamepads();
    std::atexit(SDL_Quit);  // gives the desktop mode back even on an early exit
    std::atexit(releaseLostWindow);  // runs first
    windowing.videoReady = true;
    return true;
}

intptr_t deliver(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return windowing.registeredClass.windowProc(&theWindow, message, wParam, lParam);
}

SDL_Window* makeNativeWindow(const GlFormat& format)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.channelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);

    const WindowDesc& desc = theWindow.desc;
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (desc.style & wsPopup) {
        // A maximised pop-up covers the screen, in the full-screen mode when
        // one is in force and the desktop can switch to it, and over the
        // desktop at its own mode otherwise.
        flags |= SDL_WINDOW_BORDERLESS;
        if (desc.style & wsMaximize) flags |= realModeChange() ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* native = SDL_CreateWindow(theWindow.title, desc.x, desc.y, desc.width, desc.height, flags);
    if (native && realModeChange() && (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN) {
        applyFullscreen(native);
    }
    if (native) x11WatchWindow(native);
    return native;
}

SDL_Window* nativeOnDisplay(const PlatformWindow* window)
{
    return window && !displayLost() ? window->native : nullptr;
}

InstanceHandle platformInstance()
{
    return &windowing.instance;
}

int platformRegisterClass(const WindowClassDesc* windowClass)
{
    if (windowing.registeredClass.windowProc || !windowClass->windowProc || !windowClass->className) return 0;
    windowing.registeredClass = *windowClass;
    std::snprintf(windowing.registeredClassName, sizeof windowing.registeredClassName, "%s", windowClass->className);
    windowing.registeredClass.className = windowing.registeredClassName;
    return 1;
}

WindowHandle platformCreateWindow(const WindowDesc* desc)
{
    if (theWindow.alive || !windowing.registeredClass.windowProc || !desc->className ||
        std::strcmp(desc->className, windowing.registeredClassName) != 0) {
        return nullptr;
    }
    if (!ensureVideo()) return nullptr;  // no display at all
    theWindow = PlatformWindow{};
    theWindow.alive = 1;
    theWindow.desc = *desc;
    std::snprintf(theWindow.title, sizeof theWindow.title, "%s", desc->windowName ? desc->windowName : "");
    theWindow.desc.windowName = theWindow.title;
    deliver(msgCreate, 0, 0);
    return theWindow.alive ? &theWindow : nullptr;
}

void platformShowWindow(WindowHandle window, int)
{
    if (!window || !window->alive) return;
    window->shown = 1;
    if (SDL_Window* native = nativeOnDisplay(window)) SDL_ShowWindow(native);
}

void platformUpdateWindow(WindowHandle window)
{
    if (!window || !window->alive || !window->shown) return;
    notePaintBegins();
    deliver(msgPaint, 0, 0);
}

void platformSetFocus(WindowHandle window)
{
    SDL_Window* native = nativeOnDisplay(window);
    if (!native) return;
    // Without a window manager nobody else gives the window the keyboard.
    SDL_RaiseWindow(native);
    SDL_SetWindowInputFocus(native);
}

void platformDestroyWindow(WindowHandle window)
{
    if (!window || !window->alive) return;
    resetVisibility();  // lets go of the pointer too
    if (window->native) {
        x11WatchWindow(nullptr);
        // SDL would wait for a lost display to report the window unmapped.
        if (!displayLost()) SDL_DestroyWindow(window->native);
    }
    *window = PlatformWindow{};
}
