// The SDL2 backend: the desktop window, its message queue, display modes, the
// OpenGL binding and the clock, in the terms of platform/platform.h.
//
// X11 fixes a window's GL visual when the native window is made, so the
// native SDL window is made when the pixel format is chosen, with that
// format's GL attributes, full-screen when a full-screen mode change is in
// force. Until then the window is only our record of it.
#include "platform/platform.h"
#include "platform/x11_lost_window.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct PlatformInstance {
    int unused;
};

struct PlatformWindow {
    int alive;
    int shown;
    WindowDesc desc;
    char title[64];
    SDL_Window* native;
    int format;  // pixel format number the native window was made with
    int lost;    // the native window was destroyed from outside
};

struct PlatformDeviceContext {
    PlatformWindow* window;
};

struct PlatformRenderContext {
    SDL_GLContext gl;
};

namespace {

PlatformInstance theInstance;
PlatformWindow theWindow;
PlatformDeviceContext theDeviceContext = {&theWindow};
PlatformRenderContext theRenderContext;

WindowClassDesc registeredClass;
char registeredClassName[64];

const auto layerStart = std::chrono::steady_clock::now();

bool videoReady = false;

// A native window destroyed from outside is released while errors about it
// are still ignored, so that SDL's shutdown finds nothing left to destroy.
void releaseLostWindow()
{
    if (!theWindow.lost || !theWindow.native) return;
    x11ReportLostWindowUnmapped();
    SDL_DestroyWindow(theWindow.native);
    theWindow.native = nullptr;
    x11Sync();
}

bool ensureVideo()
{
    if (videoReady) return true;
    // A full-screen window that loses the focus to another window minimises,
    // which gives the desktop its own mode back until the player returns.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    // A desktop display or none: no console or off-screen stand-in, and no
    // Wayland probe (which complains aloud) unless a Wayland display is set.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    x11GuardBeforeVideo();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    std::atexit(SDL_Quit);  // gives the desktop mode back even on an early exit
    std::atexit(releaseLostWindow);  // runs first
    videoReady = true;
    return true;
}

// ---------------------------------------------------------------- messages

// SDL events become messages in a queue of our own. Only when this queue has
// room is the next event taken from SDL's queue, so a flood of input waits
// there, in order, instead of being dropped here: no key-up, button-up or
// close is ever lost. Mouse motion that follows a waiting move merges into
// it (mouse look reads the cursor itself, so only the latest move counts),
// which is how a flood of motion makes room rather than fills the queue.
struct Queue {
    PlatformMessage messages[256];
    int head;
    int count;
    int quitPosted;
    int closeOwed;  // the native window went away; a close request is due
};
Queue queue;
constexpr int queueCapacity = sizeof queue.messages / sizeof queue.messages[0];

PlatformMessage& queueTail()
{
    return queue.messages[(queue.head + queue.count - 1) % queueCapacity];
}

bool mergesIntoTail(uint32_t message)
{
    return message == msgMouseMove && queue.count > 0 && queueTail().message == msgMouseMove;
}

// Events are taken from SDL only when there is room (see pumpEvents), so
// the only message that can meet a full queue is a character message made
// by translation, which nothing reads.
void post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    PlatformMessage entry = {theWindow.alive ? &theWindow : nullptr, message, wParam, lParam};
    if (mergesIntoTail(message)) {
        queueTail() = entry;
        return;
    }
    if (queue.count == queueCapacity) return;
    ++queue.count;
    queueTail() = entry;
}

intptr_t deliver(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return registeredClass.windowProc(&theWindow, message, wParam, lParam);
}

// SDL keycodes to virtual-key codes; 0 for keys the program has no code for.
uint32_t virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return vkA + static_cast<uint32_t>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return vk0 + static_cast<uint32_t>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vkF1 + static_cast<uint32_t>(key - SDLK_F1);
    switch (key) {
    case SDLK_SPACE: return vkSpace;
    case SDLK_ESCAPE: return vkEscape;
    case SDLK_LEFT: return vkLeft;
    case SDLK_UP: return vkUp;
    case SDLK_RIGHT: return vkRight;
    case SDLK_DOWN: return vkDown;
    case SDLK_HOME: return vkHome;
    case SDLK_END: return vkEnd;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vkReturn;
    case SDLK_TAB: return vkTab;
    case SDLK_BACKSPACE: return vkBack;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vkControl;
    case SDLK_LALT:
    case SDLK_RALT: return vkMenu;
    default: return 0;
    }
}

// Whether each key's current press is a system key: Alt, F10 and any key
// pressed while Alt is held. Its repeats and its release follow the press,
// so a key pressed alone and released while Alt is down still comes up.
uint8_t systemPress[256];

void postKey(const SDL_KeyboardEvent& event)
{
    uint32_t key = virtualKey(event.keysym.sym);
    if (key == 0) return;
    bool down = event.type == SDL_KEYDOWN;
    if (down && !event.repeat) {
        systemPress[key] = key == vkMenu || key == vkF10 || (event.keysym.mod & KMOD_ALT) != 0;
    }
    bool system = systemPress[key] != 0;
    uint32_t message = system ? (down ? msgSysKeyDown : msgSysKeyUp) : (down ? msgKeyDown : msgKeyUp);
    // Repeat count 1; bit 29 for a system key (Alt held); bit 30 set when
    // the key was down before, bit 31 on release.
    intptr_t lParam = 1;
    if (system && key != vkF10) lParam |= intptr_t(1) << 29;
    if (!down || event.repeat) lParam |= intptr_t(1) << 30;
    if (!down) lParam |= intptr_t(1) << 31;
    post(message, key, lParam);
}

intptr_t packPoint(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

void postButton(const SDL_MouseButtonEvent& event)
{
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    uint32_t message;
    switch (event.button) {
    case SDL_BUTTON_LEFT: message = down ? msgLButtonDown : msgLButtonUp; break;
    case SDL_BUTTON_RIGHT: message = down ? msgRButtonDown : msgRButtonUp; break;
    case SDL_BUTTON_MIDDLE: message = down ? msgMButtonDown : msgMButtonUp; break;
    default: return;
    }
    post(message, 0, packPoint(event.x, event.y));
}

// A minimised or unmapped window is offered no paint until it comes back.
struct Visibility {
    int minimized;
    int unmapped;
};
Visibility visibility;

void noteWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: post(msgSize, 0, packPoint(event.data1, event.data2)); break;
    case SDL_WINDOWEVENT_CLOSE: post(msgClose, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: visibility.minimized = 1; break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: visibility.minimized = 0; break;
    case SDL_WINDOWEVENT_HIDDEN: visibility.unmapped = 1; break;
    case SDL_WINDOWEVENT_SHOWN: visibility.unmapped = 0; break;
    default: break;
    }
}

void translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: postKey(event.key); break;
    case SDL_MOUSEMOTION: post(msgMouseMove, 0, packPoint(event.motion.x, event.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: postButton(event.button); break;
    case SDL_WINDOWEVENT: noteWindowEvent(event.window); break;
    case SDL_QUIT: post(msgClose, 0, 0); break;  // also SIGINT and SIGTERM
    case SDL_SYSWMEVENT:
        if (x11WindowDestroyed(event.syswm.msg)) x11NoteWindowLost();
        break;
    default: break;
    }
}

bool lastEventMerges(const SDL_Event& event)
{
    return event.type == SDL_MOUSEMOTION && mergesIntoTail(msgMouseMove);
}

// Takes SDL's waiting events while there is room for them; what stays
// waits in SDL's queue, in order.
void pumpEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (queue.count == queueCapacity && !lastEventMerges(event)) break;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
        translateEvent(event);
    }
    if (x11WindowLost() && !theWindow.lost) {
        theWindow.lost = 1;
        queue.closeOwed = 1;
    }
}

// Paints are offered no closer together than this, measured from the start
// of one to the start of the next: above about 240 frames a second the
// flight model's dead zones would swallow each frame's increase of drive
// and turn, and the craft would neither drive nor turn.
constexpr int64_t paintSpacingUs = 5000;
// While no paint is offered the queue waits for events in slices of this
// length: a signal cannot wake SDL's wait for the display's events, so it
// is seen at the end of a slice at the latest.
constexpr int idleWaitMs = 100;

int64_t microsecondsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - layerStart).count();
}

struct PaintClock {
    int64_t lastBeganUs;
    int painted;  // whether any paint has begun yet
};
PaintClock paintClock;

void notePaintBegins()
{
    paintClock.lastBeganUs = microsecondsNow();
    paintClock.painted = 1;
}

// A shown window is never validated, so it has a paint waiting whenever it
// can be seen and its native window still exists.
bool paintOffered()
{
    return theWindow.alive && theWindow.shown && !theWindow.lost && !visibility.minimized && !visibility.unmapped;
}

// Microseconds until the next paint may begin; 0 when it may now.
int64_t paintDueInUs()
{
    if (!paintClock.painted) return 0;
    int64_t left = paintClock.lastBeganUs + paintSpacingUs - microsecondsNow();
    return left > 0 ? left : 0;
}

bool messageWaiting()
{
    return queue.count > 0 || queue.quitPosted || queue.closeOwed;
}

// Sleeps until an SDL event comes or the time is up; takes the event.
void waitForEvent(int milliseconds)
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) translateEvent(event);
}

// ----------------------------------------------------------- display modes

DisplayMode fromSdl(const SDL_DisplayMode& mode, uint32_t bitsPerPixel)
{
    return {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, bitsPerPixel,
            static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), static_cast<uint32_t>(mode.refresh_rate)};
}

// SDL's modes in SDL's order; then, when the display's own depth is not 16,
// each resolution once more at 16 bits per pixel, since X11 cannot switch
// depth and such a change can change the resolution only.
bool modeByIndex(uint32_t index, DisplayMode* mode)
{
    if (!ensureVideo()) return false;
    int count = SDL_GetNumDisplayModes(0);
    if (count < 0) return false;
    SDL_DisplayMode sdlMode;
    if (index < static_cast<uint32_t>(count)) {
        if (SDL_GetDisplayMode(0, static_cast<int>(index), &sdlMode) != 0) return false;
        *mode = fromSdl(sdlMode, SDL_BITSPERPIXEL(sdlMode.format));
        return true;
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || SDL_BITSPERPIXEL(desktop.format) == 16) return false;
    uint32_t wanted = index - static_cast<uint32_t>(count);
    uint32_t distinct = 0;
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(0, i, &sdlMode) != 0) return false;
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) {
            SDL_DisplayMode earlier;
            seen = SDL_GetDisplayMode(0, j, &earlier) == 0 && earlier.w == sdlMode.w && earlier.h == sdlMode.h;
        }
        if (seen) continue;
        if (distinct++ == wanted) {
            *mode = fromSdl(sdlMode, 16);
            return true;
        }
    }
    return false;
}

bool modeListed(const DisplayMode& wanted)
{
    DisplayMode mode;
    for (uint32_t index = 0; modeByIndex(index, &mode); ++index) {
        bool match = (!(wanted.fields & dmBitsPerPel) || mode.bitsPerPixel == wanted.bitsPerPixel) &&
                     (!(wanted.fields & dmPelsWidth) || mode.width == wanted.width) &&
                     (!(wanted.fields & dmPelsHeight) || mode.height == wanted.height);
        if (match) return true;
    }
    return false;
}

struct FullscreenMode {
    int inForce;
    int width;
    int height;
};
FullscreenMode fullscreenMode;

// Puts the native window into the full-screen mode in force.
bool applyFullscreen(SDL_Window* native)
{
    SDL_DisplayMode want = {};
    want.w = fullscreenMode.width;
    want.h = fullscreenMode.height;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &want, &closest)) return false;
    return SDL_SetWindowDisplayMode(native, &closest) == 0 && SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN) == 0;
}

// ------------------------------------------------------------ pixel formats

// SDL's sizes are minimums. "Nearest" tries the request, then drops alpha,
// stencil and depth in that order. A colour depth of 16 leaves no room for
// alpha (a 16-bit mode's formats have none), so such a request asks for no
// destination alpha: the blends that read it then see 1, and additive
// particles stay additive instead of darkening what lies behind them.
struct GlFormat {
    int doubleBuffer;
    int channelBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};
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
        // one is in force and over the desktop otherwise.
        flags |= SDL_WINDOW_BORDERLESS;
        if (desc.style & wsMaximize) flags |= fullscreenMode.inForce ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* native = SDL_CreateWindow(theWindow.title, desc.x, desc.y, desc.width, desc.height, flags);
    if (native && fullscreenMode.inForce && (flags & SDL_WINDOW_FULLSCREEN) == SDL_WINDOW_FULLSCREEN) {
        applyFullscreen(native);
    }
    if (native) x11WatchWindow(native);
    return native;
}

}  // namespace

InstanceHandle platformInstance()
{
    return &theInstance;
}

// ------------------------------------------------------------------ windows

int platformRegisterClass(const WindowClassDesc* windowClass)
{
    if (registeredClass.windowProc || !windowClass->windowProc || !windowClass->className) return 0;
    registeredClass = *windowClass;
    std::snprintf(registeredClassName, sizeof registeredClassName, "%s", windowClass->className);
    registeredClass.className = registeredClassName;
    return 1;
}

WindowHandle platformCreateWindow(const WindowDesc* desc)
{
    if (theWindow.alive || !registeredClass.windowProc || !desc->className ||
        std::strcmp(desc->className, registeredClassName) != 0) {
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
    if (window->native) SDL_ShowWindow(window->native);
}

void platformUpdateWindow(WindowHandle window)
{
    if (!window || !window->alive || !window->shown) return;
    notePaintBegins();
    deliver(msgPaint, 0, 0);
}

void platformSetFocus(WindowHandle window)
{
    if (!window || !window->native) return;
    // Without a window manager nobody else gives the window the keyboard.
    SDL_RaiseWindow(window->native);
    SDL_SetWindowInputFocus(window->native);
}

void platformDestroyWindow(WindowHandle window)
{
    if (!window || !window->alive) return;
    if (window->native) {
        x11WatchWindow(nullptr);
        SDL_DestroyWindow(window->native);
    }
    *window = PlatformWindow{};
    visibility = Visibility{};
}

// ------------------------------------------------------------------- queue

int platformPeekMessage()
{
    pumpEvents();
    return messageWaiting() || (paintOffered() && paintDueInUs() == 0);
}

// Waiting messages first, then the quit message, then a paint when one is
// offered and due. Until then it sleeps, and any event that comes meanwhile
// is taken at once.
int platformGetMessage(PlatformMessage* message)
{
    for (;;) {
        if (queue.count == 0) pumpEvents();
        if (queue.count > 0) {
            *message = queue.messages[queue.head];
            queue.head = (queue.head + 1) % queueCapacity;
            --queue.count;
            return 1;
        }
        if (queue.quitPosted) {
            queue.quitPosted = 0;
            *message = {nullptr, msgQuit, 0, 0};
            return 0;
        }
        if (queue.closeOwed) {
            queue.closeOwed = 0;
            *message = {&theWindow, msgClose, 0, 0};
            return 1;
        }
        if (!paintOffered()) {
            waitForEvent(idleWaitMs);
            continue;
        }
        int64_t dueUs = paintDueInUs();
        if (dueUs == 0) {
            notePaintBegins();
            *message = {&theWindow, msgPaint, 0, 0};
            return 1;
        }
        waitForEvent(static_cast<int>((dueUs + 999) / 1000));
    }
}

void platformTranslateMessage(const PlatformMessage* message)
{
    if (message->message != msgKeyDown) return;
    uintptr_t key = message->wParam;
    bool character = (key >= vkA && key <= vkA + 25) || (key >= vk0 && key <= vk0 + 9) || key == vkSpace ||
                     key == vkReturn || key == vkTab || key == vkBack || key == vkEscape;
    if (!character) return;
    bool shifted = (SDL_GetModState() & KMOD_SHIFT) != 0;
    uintptr_t code = (key >= vkA && key <= vkA + 25 && !shifted) ? key + ('a' - 'A') : key;
    post(msgChar, code, message->lParam);
}

intptr_t platformDispatchMessage(const PlatformMessage* message)
{
    if (message->window != &theWindow || !theWindow.alive) return 0;
    return deliver(message->message, message->wParam, message->lParam);
}

void platformPostQuitMessage(int)
{
    queue.quitPosted = 1;
}

intptr_t platformDefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

intptr_t platformSendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (window != &theWindow || !theWindow.alive) return 0;
    return deliver(message, wParam, lParam);
}

// ------------------------------------------------------------------ cursor

void platformGetCursorPos(int* x, int* y)
{
    SDL_GetGlobalMouseState(x, y);
}

void platformSetCursorPos(int x, int y)
{
    // The server reports the warp as one more motion event.
    SDL_WarpMouseGlobal(x, y);
}

int platformShowCursor(int show)
{
    static int displayCount = 0;
    displayCount += show ? 1 : -1;
    SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}

// ----------------------------------------------------------- display modes

int platformEnumDisplayMode(uint32_t index, DisplayMode* mode)
{
    return modeByIndex(index, mode) ? 1 : 0;
}

int32_t platformChangeDisplayMode(const DisplayMode* mode, uint32_t flags)
{
    if (!mode) {
        // Restore the stored mode: SDL gives the desktop mode back when the
        // window leaves full-screen.
        fullscreenMode.inForce = 0;
        if (theWindow.native && (SDL_GetWindowFlags(theWindow.native) & SDL_WINDOW_FULLSCREEN) == SDL_WINDOW_FULLSCREEN) {
            SDL_SetWindowFullscreen(theWindow.native, 0);
        }
        return dispChangeSuccessful;
    }
    if (!modeListed(*mode)) return dispChangeBadMode;
    if (flags & cdsTest) return dispChangeSuccessful;
    fullscreenMode = {1, static_cast<int>(mode->width), static_cast<int>(mode->height)};
    if (theWindow.native && !applyFullscreen(theWindow.native)) return dispChangeFailed;
    return dispChangeSuccessful;
}

// -------------------------------------------------------------- message box

void platformMessageBox(const char* text, const char* caption)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

// ------------------------------------------------------- OpenGL binding

DeviceContext platformGetDC(WindowHandle window)
{
    if (window != &theWindow || !theWindow.alive) return nullptr;
    return &theDeviceContext;
}

int platformReleaseDC(WindowHandle window, DeviceContext dc)
{
    return window == &theWindow && dc == &theDeviceContext ? 1 : 0;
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
    if (!dc || !dc->window->native || theRenderContext.gl) return nullptr;
    SDL_GLContext gl = SDL_GL_CreateContext(dc->window->native);
    if (!gl) return nullptr;
    // SDL makes a new context current; making current is a step of its own.
    SDL_GL_MakeCurrent(dc->window->native, nullptr);
    theRenderContext.gl = gl;
    return &theRenderContext;
}

int platformMakeCurrent(DeviceContext dc, RenderContext rc)
{
    if (!dc || !dc->window->native) return 0;
    if (SDL_GL_MakeCurrent(dc->window->native, rc ? rc->gl : nullptr) != 0) return 0;
    // Frames run back to back: no wait for the display's refresh.
    if (rc) SDL_GL_SetSwapInterval(0);
    return 1;
}

int platformDeleteContext(RenderContext rc)
{
    if (rc != &theRenderContext || !rc->gl) return 0;
    SDL_GL_DeleteContext(rc->gl);
    rc->gl = nullptr;
    return 1;
}

int platformSwapBuffers(DeviceContext dc)
{
    if (!dc || !dc->window->native) return 0;
    SDL_GL_SwapWindow(dc->window->native);
    return 1;
}

// ------------------------------------------------------------------- clock

uint32_t platformMilliseconds()
{
    auto elapsed = std::chrono::steady_clock::now() - layerStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));  // wraps at 2^32, as the system counter does
}
