// What the browser backend's files share among themselves: the one window
// and the records each file keeps for the others. Only platform/web/
// includes this; everything above the layer sees platform/platform.h.
//
// The program's blocking message loop runs as it does on the desktop: the
// build links with Asyncify, and get-message yields to the browser
// (emscripten_sleep) whenever it would wait. The browser runs the page's
// event handlers only then, so every key, button, focus and visibility
// change arrives while get-message sleeps on an empty queue.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct PlatformWindow {
    int alive;
    int shown;
    WindowDesc desc;
    char title[64];
    int format;  // the pixel format chosen; 0 until then
};

struct PlatformDeviceContext {
    PlatformWindow* window;
};

extern PlatformWindow theWindow;

// The canvas the picture is drawn on: the page's one, found by this selector.
constexpr const char* canvasSelector = "#canvas";

// web_window.cpp
intptr_t deliver(uint32_t message, uintptr_t wParam, intptr_t lParam);  // to the window procedure

// web_events.cpp
void post(uint32_t message, uintptr_t wParam, intptr_t lParam);
void startEvents();   // registers the page's handlers, once, with the window
void resetVisibility();  // a new window starts with the focus not yet given
bool windowHasFocus();   // the page has the keyboard focus and is visible

// web_keys.cpp
void startKeys();
void keysLetGo();  // the page lost the focus or was hidden: the keys held come up
// The virtual-key code of a KeyboardEvent's key and code; 0 for none.
uint32_t virtualKeyOf(const char* key, const char* code);

// web_cursor.cpp (the mouse, its buttons and pointer lock)
void startMouse();
void cursorMovedBy(int dx, int dy);
void cursorLetGo();  // the page lost the focus or was hidden: pointer lock ends, buttons come up

// web_gamepad.cpp
void gamepadsTick();  // samples the pads: keys, repeats and right-stick motion due by now
// The most key messages one look at the pads can make: every key a pad holds.
constexpr int gamepadMessages = 14;
bool queueHasRoomFor(int messages);

// web_clock.cpp
void notePaintBegins();
int64_t paintDueInUs();  // microseconds until the next paint may begin; 0 when it may now
void noteWindowSeen(bool seen);  // the clock stands while the player is away
int64_t seenMicroseconds();      // the millisecond clock's reading, in microseconds

// web_page.cpp: what the page shows besides the picture
void pageFlightEnded();  // the program is done: the page says so and offers a new flight
void pageFirstPicture();  // the first picture is drawn: the page shows how to play
