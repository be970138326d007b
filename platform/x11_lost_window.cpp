#include "platform/x11_lost_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

namespace {

struct Watch {
    Display* display;
    Window window;
    int lost;
    int (*previousHandler)(Display*, XErrorEvent*);
};
Watch watch;

// Narrow on purpose: only an error saying that the watched window does not
// exist is ignored (and marks it lost); everything else goes on to the
// handler that was there before.
int onXError(Display* display, XErrorEvent* error)
{
    bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watch.window != 0 && error->resourceid == watch.window && missing) {
        watch.lost = 1;
        return 0;
    }
    // Once it is gone, SDL's leaving full-screen asks about the window's
    // parent, which it could not look up (an id left unset), and the error
    // names that id instead.
    if (watch.lost && missing) return 0;
    return watch.previousHandler ? watch.previousHandler(display, error) : 0;
}

}  // namespace

void x11WatchWindow(SDL_Window* native)
{
    watch.window = 0;
    watch.lost = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!native || !SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (!watch.display) watch.previousHandler = XSetErrorHandler(onXError);
    watch.display = info.info.x11.display;
    watch.window = info.info.x11.window;
    // The window's DestroyNotify reaches us only as a system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11WindowDestroyed(const SDL_SysWMmsg* message)
{
    if (!message || message->subsystem != SDL_SYSWM_X11 || watch.window == 0) return false;
    const XEvent& event = message->msg.x11.event;
    return event.type == DestroyNotify && event.xdestroywindow.window == watch.window;
}

void x11NoteWindowLost()
{
    watch.lost = 1;
}

bool x11WindowLost()
{
    return watch.lost != 0;
}

void x11Sync()
{
    if (watch.display) XSync(watch.display, False);
}

#else

void x11WatchWindow(SDL_Window*) {}
bool x11WindowDestroyed(const SDL_SysWMmsg*) { return false; }
void x11NoteWindowLost() {}
bool x11WindowLost() { return false; }
void x11Sync() {}

#endif
