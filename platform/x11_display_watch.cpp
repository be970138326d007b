#include "platform/x11_display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

namespace {

struct Watch {
    Display* display;
    Window window;
    int lost;
    int (*beforeSdl)(Display*, XErrorEvent*);  // Xlib's own handler
    int (*sdlHandler)(Display*, XErrorEvent*);  // SDL's, installed at its start
};
Watch watch;

// Narrow on purpose: only an error saying that the watched window does not
// exist is ignored (and marks it lost); everything else goes on as before.
bool aboutMissingWindow(const XErrorEvent* error)
{
    bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (!missing) return false;
    if (watch.window != 0 && error->resourceid == watch.window) {
        watch.lost = 1;
        return true;
    }
    // Once it is gone, SDL's leaving full-screen asks about the window's
    // parent, which it could not look up (an id left unset), and the error
    // names that id instead.
    return watch.lost != 0;
}

// Above SDL's handler while the program runs: SDL's handler gives the
// display mode back from inside Xlib's error path, which hangs the process.
int aboveSdl(Display* display, XErrorEvent* error)
{
    if (aboutMissingWindow(error)) return 0;
    return watch.sdlHandler ? watch.sdlHandler(display, error) : 0;
}

// Below SDL's handler, which SDL puts back when it shuts down: errors about
// the lost window that reach SDL's second connection to the server come in
// only then.
int belowSdl(Display* display, XErrorEvent* error)
{
    if (aboutMissingWindow(error)) return 0;
    return watch.beforeSdl ? watch.beforeSdl(display, error) : 0;
}

}  // namespace

void x11GuardBeforeVideo()
{
    if (!watch.beforeSdl) watch.beforeSdl = XSetErrorHandler(belowSdl);
}

void x11WatchWindow(SDL_Window* native)
{
    watch.window = 0;
    watch.lost = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!native || !SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (!watch.display) watch.sdlHandler = XSetErrorHandler(aboveSdl);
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

// SDL hides a window before destroying it and, when the server says the
// window is mapped, waits for the report that it was unmapped. Asked about
// a window that is gone, the server says nothing sensible and never sends
// that report, so the wait would last for ever: the report is put into the
// event queue beforehand.
void x11ReportLostWindowUnmapped()
{
    if (!watch.display || !watch.lost || watch.window == 0) return;
    XEvent event = {};
    event.xunmap.type = UnmapNotify;
    event.xunmap.display = watch.display;
    event.xunmap.event = watch.window;
    event.xunmap.window = watch.window;
    XPutBackEvent(watch.display, &event);
}

#else

void x11GuardBeforeVideo() {}
void x11WatchWindow(SDL_Window*) {}
bool x11WindowDestroyed(const SDL_SysWMmsg*) { return false; }
void x11NoteWindowLost() {}
bool x11WindowLost() { return false; }
void x11Sync() {}
void x11ReportLostWindowUnmapped() {}

#endif
