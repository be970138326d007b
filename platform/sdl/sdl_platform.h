// What the SDL backend offers, beyond platform/platform.h, to the programs,
// tools and tests that link it: the exit code for a lost display, hooks for
// measuring and testing the scaled presentation, and the cursor record's
// motion.
#pragma once

#include <cstddef>

struct SDL_Window;

// When the display goes away, the backend ends the process itself where it
// finds the connection broken, even inside a frame (nothing may return into
// Xlib or GL, nor wait on the lost display again), with this exit code: 0,
// as SKAVO ends after a close. A tool whose work a lost display cuts short
// says so once, at start-up, with its own failure code.
void setExitCodeWhenDisplayLost(int code);
// What must still be done then, in the process that asked (skavo-record
// closes its recording); it must not speak to the display.
void whenDisplayLost(void (*lastWords)());

// On Windows, where SKAVO is a GUI program: standard output and error that
// the caller did not redirect write into the console of the process that
// started it, when that has one (--help and --version typed at a prompt),
// until leaveCallersConsole. Nothing elsewhere.
void reachCallersConsole();
void leaveCallersConsole();

// The folder the running program's binary lies in, ending in a separator,
// named as the C library's file calls take names (on Windows in the ANSI
// code page); false when it cannot be found, cannot be named so or does not
// fit in size bytes.
bool programFolder(char* folder, size_t size);

// For measuring the scaled presentation on a desktop that can switch modes:
// from this call on, the backend treats the desktop as one that only
// pretends to (Xwayland, Wayland), so a full-screen window covers the
// desktop at its own size and the picture is scaled into it. Called before
// the window is made.
void pretendDesktopCannotSwitchModes();

// The largest rectangle of the picture's shape centred in the output, from
// the output's top left.
struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};
PictureRect fitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);
// With the context current on the window: the program draws for a drawable
// of width x height from now on, whatever size the window has.
void presentationStart(SDL_Window* window, int width, int height);
// Before each swap: the picture into the window. True when that presented
// it already (the X server's copy), so the GL swap must not.
bool presentationCopy();
void presentationAllowSoftwareCopy(bool allowed);  // for tests of the GL copy on a software renderer
void presentationEnd();                            // the context is no longer current

// The pointer moved by this many screen pixels: the cursor follows, and the
// program hears of it as it hears of a mouse moving.
void cursorMovedBy(int dx, int dy);

// SIGTERM and SIGINT are the program's close request, from before main runs
// (a start-up box gives way to them): the backend takes them then. A process
// forked from the program that is to go on as the program (a test's child)
// takes them again with this. On Windows SDL's own handling stays.
void takeTerminationSignals();

// Whether an X server may still listen where the display name (a DISPLAY
// value) points: false only when nothing listens anywhere xcb would try for
// it (its X socket, and TCP on localhost), as the backend asks before it
// takes a display it cannot open for one that went away; when unsure, true
// (always true without X11).
bool x11ServerMayListen(const char* name);
