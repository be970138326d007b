// What the SDL backend's files share among themselves: the one window and
// the records each file keeps for the others. Only the backend's own files
// (platform/sdl/) include this; everything above the layer sees
// platform/platform.h, and the tools and tests that link the backend see
// platform/sdl/sdl_platform.h as well.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

struct PlatformWindow {
    int alive;
    int shown;
    WindowDesc desc;
    char title[64];
    SDL_Window* native;
    int format;  // pixel format number the native window was made with
};

struct PlatformDeviceContext {
    PlatformWindow* window;
};

// Written by sdl_window.cpp (made, shown, destroyed) and sdl_gl_binding.cpp
// (its native window and format, when the pixel format is set).
extern PlatformWindow theWindow;

// sdl_window.cpp
bool ensureVideo();  // starts SDL's video once; false when there is no display
intptr_t deliver(uint32_t message, uintptr_t wParam, intptr_t lParam);  // to the window procedure
// Makes the native window for the window record with these GL attributes.
struct GlFormat {
    int doubleBuffer;
    int channelBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};
SDL_Window* makeNativeWindow(const GlFormat& format);
// The window's native window while SDL may still be asked about it; null
// when there is none or it went with its display (the loss record in
// sdl_display_loss.h), so that nothing waits on a dead connection.
SDL_Window* nativeOnDisplay(const PlatformWindow* window);

// sdl_events.cpp
void post(uint32_t message, uintptr_t wParam, intptr_t lParam);
bool queueHasRoomFor(int messages);
void resetVisibility();  // a new window starts visible, the focus not yet given
// The keyboard focus is never given, held or taken away. Away (no paints,
// the clock standing) asks focusTakenAway, so that a window the desktop
// never focused (a bare X server, a compositor that focuses only what has
// drawn) still runs; what only a focused window may do (the pads' look,
// mouse look, the held pointer) asks windowHasFocus.
bool windowHasFocus();  // held now
bool focusTakenAway();  // given, then taken away again

// sdl_cursor.cpp (cursorMovedBy is in sdl_platform.h)
void cursorPointerMoved(const SDL_MouseMotionEvent& motion);  // the desktop's pointer moved
void cursorHoldPointer(bool hold);  // the window gained (true) or lost the focus

// sdl_gamepad.cpp
void startGamepads();  // with the video; pads plugged in already arrive as events
bool isGamepadEvent(uint32_t type);
void noteGamepadEvent(const SDL_Event& event);
void gamepadsTick();  // repeats and right-stick motion due by now
// The most key messages one pad event can make: every key a pad holds.
constexpr int gamepadEventMessages = 14;

// sdl_paint_clock.cpp
void notePaintBegins();
int64_t paintDueInUs();  // microseconds until the next paint may begin; 0 when it may now
// The millisecond clock stands while SKAVO cannot be seen: the queue says
// when it begins to look at SDL's events, and after the look whether a
// shown window is offered paints (or none is shown).
void noteEventsTaken();
void noteWindowSeen(bool seen);
// The same clock in microseconds (a reading like platformMilliseconds).
int64_t seenMicroseconds();

// sdl_display_modes.cpp
struct FullscreenMode {
    int inForce;
    int width;
    int height;
    int bitsPerPixel;  // of the listed mode chosen; a 16-bit stand-in is no mode of SDL's
};
extern FullscreenMode fullscreenMode;  // written by sdl_display_modes.cpp only
bool realModeChange();  // a full-screen mode is in force and the desktop really switches to it
bool applyFullscreen(SDL_Window* native);  // puts the native window full screen, in the mode in force
void switchFullscreenOrWindow();

// sdl_display_server.cpp
// False under Xwayland and Wayland, which only pretend to change modes.
bool desktopSwitchesModes();

// sdl_presentation.cpp (the rest is in sdl_platform.h)
void presentationFollowWindow();  // after the window's size may have changed
void presentationExposed();  // the window was uncovered
