// The one window, which is the page's canvas: the window class, the window
// record, and the display modes, of which the browser has one, the
// canvas's own size.
#include "platform/web/web_backend.h"

#include <cstdio>
#include <cstring>

struct PlatformInstance {
    int unused;
};

PlatformWindow theWindow;

namespace {

PlatformInstance theInstance;

WindowClassDesc registeredClass;
char registeredClassName[64];

// The page cannot change the screen's mode: its one mode is the canvas,
// 800 x 600, listed at the page's own depth and once more at 16 bits, as
// on a desktop that cannot switch depth. "Full screen" is the page's
// button (the browser allows it only after a click), not a mode change.
const DisplayMode modes[] = {
    {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, 32, 800, 600, 60},
    {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, 16, 800, 600, 60},
};
constexpr uint32_t modeCount = sizeof modes / sizeof modes[0];

bool listed(const DisplayMode& wanted)
{
    for (const DisplayMode& mode : modes) {
        if ((!(wanted.fields & dmBitsPerPel) || mode.bitsPerPixel == wanted.bitsPerPixel) &&
            (!(wanted.fields & dmPelsWidth) || mode.width == wanted.width) &&
            (!(wanted.fields & dmPelsHeight) || mode.height == wanted.height)) {
            return true;
        }
    }
    return false;
}

}  // namespace

intptr_t deliver(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return registeredClass.windowProc(&theWindow, message, wParam, lParam);
}

InstanceHandle platformInstance()
{
    return &theInstance;
}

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
    startEvents();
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
    if (window && window->alive) window->shown = 1;
}

void platformUpdateWindow(WindowHandle window)
{
    if (!window || !window->alive || !window->shown) return;
    notePaintBegins();
    deliver(msgPaint, 0, 0);
}

// The browser gives the page the keyboard; the page cannot take it.
void platformSetFocus(WindowHandle) {}

void platformDestroyWindow(WindowHandle window)
{
    if (!window || !window->alive) return;
    resetVisibility();
    *window = PlatformWindow{};
}

int platformEnumDisplayMode(uint32_t index, DisplayMode* mode)
{
    if (index >= modeCount) return 0;
    *mode = modes[index];
    return 1;
}

int32_t platformChangeDisplayMode(const DisplayMode* mode, uint32_t)
{
    if (mode && !listed(*mode)) return dispChangeBadMode;
    return dispChangeSuccessful;
}
