// Which kind of display server the window lives on: whether it switches
// modes. Writes no shared record.
//
// Windows and a real X server (Xorg) switch modes for a full-screen window.
// Xwayland only pretends to, for a window of exactly the pretended size at
// the output's origin, and the compositor then sizes a full-screen window
// to the output anyway; a Wayland compositor has no modes to switch at all. On those two the layer keeps
// the desktop's mode and scales the picture itself (sdl_presentation.cpp).
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_backend.h"

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

// What this file keeps: whether the desktop switches modes, asked once,
// after SDL's video has started (-1 until then), or set by a measurement.
struct DisplayServer {
    int modesSwitchable;
};
DisplayServer displayServer = {-1};

// Xwayland says so: newer servers offer the XWAYLAND extension, and every
// one names its outputs XWAYLAND0, XWAYLAND1 and so on, which is what SDL
// names the displays after.
bool xServerIsXwayland()
{
    const char* name = SDL_GetDisplayName(0);
    if (name && std::strncmp(name, "XWAYLAND", 8) == 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    bool found = XQueryExtension(display, "XWAYLAND", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return found;
#else
    return false;
#endif
}

}  // namespace

bool desktopSwitchesModes()
{
    if (displayServer.modesSwitchable < 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) return true;  // no video yet: nothing to tell
        bool windows = std::strcmp(driver, "windows") == 0;
        bool x11 = std::strcmp(driver, "x11") == 0;
        displayServer.modesSwitchable = windows || (x11 && !xServerIsXwayland()) ? 1 : 0;
    }
    return displayServer.modesSwitchable != 0;
}

void pretendDesktopCannotSwitchModes()
{
    displayServer.modesSwitchable = 0;
}
