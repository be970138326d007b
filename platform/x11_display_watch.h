// Another client (a window manager, a script) can destroy the SDL backend's
// native X window while the program runs. Drawing into a window that is
// gone makes the X server answer with errors, and SDL's own handler for
// those ends or hangs the process; this module notices the loss instead, so
// the backend can turn it into a close request. Without X it does nothing.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

// Called before SDL's video starts, so that SDL keeps this module's
// handler under its own and puts it back when it shuts down.
void x11GuardBeforeVideo();
// Starts watching the window: its destruction, and errors about it. A
// null window ends the watch.
void x11WatchWindow(SDL_Window* native);
// Whether a system event reports that the watched window was destroyed.
bool x11WindowDestroyed(const SDL_SysWMmsg* message);
void x11NoteWindowLost();
bool x11WindowLost();
// Waits for the server's answer to everything sent, so that errors about
// the lost window arrive while they are still ignored.
void x11Sync();
// Before SDL destroys a lost window: lets SDL's wait for its unmapping end.
void x11ReportLostWindowUnmapped();
