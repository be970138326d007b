// The watch on what another party can take from the SDL backend on X: its
// native X window (destroyed by a window manager or a script) or the whole
// connection to the display (the X server ended or crashed). What it sees
// goes into the display-loss record; a broken connection ends the process
// where Xlib finds it. Without X nothing is ever lost here.
#pragma once

#include "platform/sdl/sdl_display_loss.h"

struct SDL_Window;
struct SDL_SysWMmsg;

// Called before SDL's video starts, so that SDL keeps this module's error
// handler under its own and puts it back when it shuts down.
void x11GuardBeforeVideo();
// Starts watching the window and its display: the window's destruction,
// errors about it and the loss of the connection. A null window ends the
// watch of the window (a lost connection stays lost).
void x11WatchWindow(SDL_Window* native);
// Notes the watched window's destruction when a system event reports it.
void x11NoteSystemEvent(const SDL_SysWMmsg* message);
// Whether SDL's video runs on an X server that is no longer there. A server
// found gone counts as a lost display.
bool x11ServerGone();
// Waits for the server's answer to everything sent, so that errors about
// the lost window arrive while they are still ignored.
void x11Sync();
// Before SDL destroys a lost window: lets SDL's wait for its unmapping end.
void x11ReportLostWindowUnmapped();

