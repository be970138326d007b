// The watch on the X display (x11_display_watch.h): X errors and a broken
// connection, and whether a server is still there. Writes its Watch record
// and the display-loss record (sdl_display_loss.h).
#include "platform/sdl/x11/x11_display_watch.h"
#include "platform/sdl/x11/x11_picture_copy.h"

#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

struct Watch {
    Display* display;
    Window window;
    int (*beforeSdl)(Display*, XErrorEvent*);  // Xlib's own handler
    int (*sdlHandler)(Display*, XErrorEvent*);  // SDL's, installed at its start
};
Watch displayWatch;

// An error saying that the watched window does not exist marks it lost and
// is ignored; from then on every error about a missing window or drawable
// is, whatever it names: SDL's leaving full-screen asks about the lost
// window's parent, which it could not look up (an id left unset), and the
// error names that id instead. Everything else goes on as before.
bool aboutMissingWindow(const XErrorEvent* error)
{
    bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (!missing) return false;
    if (displayWatch.window != 0 && error->resourceid == displayWatch.window) {
        displayLoss.window = 1;
        return true;
    }
    return displayLoss.window != 0;
}

// Above SDL's handler while the program runs: SDL's handler gives the
// display mode back from inside Xlib's error path, which hangs the process.
// Errors about the window's loss, or about the picture copy's resources,
// which the copy answers itself.
bool absorbed(const XErrorEvent* error)
{
    return aboutMissingWindow(error) ||
           x11CopyTakesError(error->display, error->resourceid, error->request_code, error->minor_code);
}

int aboveSdl(Display* display, XErrorEvent* error)
{
    if (absorbed(error)) return 0;
    return displayWatch.sdlHandler ? displayWatch.sdlHandler(display, error) : 0;
}

// Below SDL's handler, which SDL puts back when it shuts down: errors about
// the lost window that reach SDL's second connection to the server come in
// only then.
int belowSdl(Display* display, XErrorEvent* error)
{
    if (absorbed(error)) return 0;
    return displayWatch.beforeSdl ? displayWatch.beforeSdl(display, error) : 0;
}

// A connection broke: the process ends here, without returning. Returned
// into, Xlib hands its caller answers it never filled in, and the caller
// may be Mesa inside a frame's GL calls, which then takes a window size
// from garbage and crashes, or waits for ever; SDL's shutdown, Xlib's own
// exit(1) and its atexit handlers would wait on the dead connection too.
// The same holds for every connection: SDL's before the window exists, and
// a message box's in SDL's child process for the box.
int connectionBroken(Display*)
{
    displayLoss.display = 1;
    endWithoutDisplay();
}

}  // namespace

void x11GuardBeforeVideo()
{
    if (displayWatch.beforeSdl) return;
    displayWatch.beforeSdl = XSetErrorHandler(belowSdl);
    XSetIOErrorHandler(connectionBroken);
}

void x11WatchWindow(SDL_Window* native)
{
    displayWatch.window = 0;
    displayLoss.window = 0;
    // A lost connection stays lost, and owes its one close only once.
    if (!displayLoss.display) displayLoss.closeTaken = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!native || !SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (!displayWatch.display) displayWatch.sdlHandler = XSetErrorHandler(aboveSdl);
    displayWatch.display = info.info.x11.display;
    displayWatch.window = info.info.x11.window;
    // The window's DestroyNotify reaches us only as a system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void x11NoteSystemEvent(const SDL_SysWMmsg* message)
{
    if (!message || message->subsystem != SDL_SYSWM_X11 || displayWatch.window == 0) return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == displayWatch.window) displayLoss.window = 1;
}

namespace {

// What a connection attempt says about whoever may listen there.
enum class Answer { nobody, someone, unsure };

Answer answerOf(int error)
{
    if (error == 0) return Answer::someone;
    // Refused, no socket there, or an address this machine cannot have
    // (no IPv6 loopback): xcb could reach no server there either.
    if (error == ECONNREFUSED || error == ENOENT || error == EADDRNOTAVAIL || error == ENETUNREACH ||
        error == EAFNOSUPPORT) {
        return Answer::nobody;
    }
    return Answer::unsure;
}

// Connects without blocking for long: a connection still being made after
// a quarter of a second (a firewall that drops the probe) leaves it unsure.
Answer tryConnect(int family, const sockaddr* address, socklen_t length)
{
    int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return errno == EAFNOSUPPORT ? Answer::nobody : Answer::unsure;
    int error = connect(fd, address, length) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        pollfd waiting = {fd, POLLOUT, 0};
        socklen_t size = sizeof error;
        if (poll(&waiting, 1, 250) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = EINPROGRESS;
    }
    close(fd);
    return answerOf(error);
}

// Whoever listens on the local X socket of display number, in the abstract
// namespace or in /tmp/.X11-unix (xcb's own order).
Answer localSocket(unsigned long number)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (int abstract = 1; abstract >= 0; --abstract) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + abstract, path.c_str(), path.size());
        socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + abstract + path.size());
        Answer answer = tryConnect(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length);
        if (answer != Answer::nobody) return answer;
    }
    return Answer::nobody;
}

// Whoever listens on TCP port 6000 + number at each address of localhost,
// where xcb turns for `:N` when the local socket takes no connection.
Answer localTcp(unsigned long number)
{
    if (number > 65535 - 6000) return Answer::unsure;  // xcb's port would wrap
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo("localhost", std::to_string(6000 + number).c_str(), &hints, &addresses) != 0) return Answer::unsure;
    Answer answer = Answer::nobody;
    for (addrinfo* at = addresses; at && answer == Answer::nobody; at = at->ai_next) {
        answer = tryConnect(at->ai_family, at->ai_addr, at->ai_addrlen);
    }
    freeaddrinfo(addresses);
    return answer;
}

}  // namespace

// A server refuses a new connection while it lives (its client limit,
// authority the new one lacks): whether anything still listens where
// DISPLAY points tells that from a server that is gone. Taking a live server
// for a dead one would end the program, so when unsure the server counts as
// alive. It counts as gone only for the forms xcb reaches on this machine,
// `:N`, `:N.S`, `unix:N` or `unix/:N`, and only when nobody listens
// anywhere xcb would try: on the X socket, in the abstract namespace and in
// /tmp/.X11-unix alike (the connection refused, or no socket there), and,
// unless the form names the unix protocol (`unix/`), on TCP port 6000 + N
// of localhost, where xcb turns when the socket takes no connection (the
// connection refused there too). Every other form (a TCP host, a socket
// path, another protocol, anything xcb would not take) and every other
// answer (a full backlog, no permission, no descriptor left, a probe that
// gets no answer at once) counts as alive: the box is then tried, and its
// text goes to standard error when it cannot be shown.
bool x11ServerMayListen(const char* name)
{
    if (!name) return true;
    const char* slash = std::strrchr(name, '/');
    if (slash && std::string(name, static_cast<size_t>(slash - name)) != "unix") return true;
    const char* rest = slash ? slash + 1 : name;
    const char* colon = std::strrchr(rest, ':');
    if (!colon) return true;
    const std::string host(rest, static_cast<size_t>(colon - rest));
    if (!host.empty() && host != "unix") return true;
    // The display number and screen as xcb reads them, digits only.
    const char* digits = colon + 1;
    char* end = nullptr;
    if (*digits < '0' || *digits > '9') return true;
    errno = 0;
    unsigned long number = std::strtoul(digits, &end, 10);
    if (errno != 0 || number > 65535) return true;
    if (*end == '.') {
        const char* screen = end + 1;
        if (*screen < '0' || *screen > '9') return true;
        std::strtoul(screen, &end, 10);
    }
    if (*end != '\0') return true;
    if (localSocket(number) != Answer::nobody) return true;
    return !slash && localTcp(number) != Answer::nobody;
}

// Once a window was made, the connection SDL has tells, without a word to
// the server (a round trip on a dead one would end the process at once): a
// server that ended or crashed has closed its end. Before that, a new
// connection is tried.
bool x11ServerGone()
{
    if (displayLoss.display) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    if (displayWatch.display) {
        pollfd connection = {ConnectionNumber(displayWatch.display), POLLRDHUP, 0};
        if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR))) displayLoss.display = 1;
        return displayLoss.display != 0;
    }
    Display* probe = XOpenDisplay(nullptr);
    if (probe) {
        XCloseDisplay(probe);
        return false;
    }
    if (x11ServerMayListen(std::getenv("DISPLAY"))) return false;
    displayLoss.display = 1;
    return true;
}

void x11Sync()
{
    if (displayWatch.display && !displayLoss.display) XSync(displayWatch.display, False);
}

// SDL hides a window before destroying it and, when the server says the
// window is mapped, waits for the report that it was unmapped. Asked about
// a window that is gone, the server says nothing sensible and never sends
// that report, so the wait would last for ever: the report is put into the
// event queue beforehand.
void x11ReportLostWindowUnmapped()
{
    if (!displayWatch.display || !displayLoss.window || displayWatch.window == 0) return;
    XEvent event = {};
    event.xunmap.type = UnmapNotify;
    event.xunmap.display = displayWatch.display;
    event.xunmap.event = displayWatch.window;
    event.xunmap.window = displayWatch.window;
    XPutBackEvent(displayWatch.display, &event);
}

#else

void x11GuardBeforeVideo() {}
void x11WatchWindow(SDL_Window*) {}
void x11NoteSystemEvent(const SDL_SysWMmsg*) {}
bool x11ServerGone() { return false; }
bool x11ServerMayListen(const char*) { return true; }
void x11Sync() {}
void x11ReportLostWindowUnmapped() {}

#endif
