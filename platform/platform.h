// The windowing operations the shell needs, in our own terms: plain structs,
// the classic desktop message numbers and virtual-key codes. Three backends
// implement this header and one is linked in at build time: platform/sdl/
// for the program and the tools that show a window, platform/web/ for the
// program in a browser tab, platform/scripted/ for tests and the tools that
// run without one, the flight recorder among them (controlled through
// platform/scripted/scripted_platform.h). What they
// share is backend-neutral, here in platform/. Nothing above this layer
// includes an SDL header.
//
// What a backend provides (a new one starts from this list):
// - Every function declared here, doing what its comment says.
// - These may do nothing beyond their answer, as nothing the program does
//   depends on more: platformInstance (any handle; nothing reads it),
//   platformSetFocus, platformTranslateMessage (nothing reads msgChar),
//   platformDefWindowProc (0), platformReleaseDC (1) and platformShowCursor
//   (the count; the pointer then shows as the backend shows it).
// - Display modes: a backend that cannot switch them lists at least the
//   program's 800 x 600 at 16 bits and answers the test and the change with
//   dispChangeSuccessful, changing nothing.
// - Of the requests' fields, a backend reads those marked "read" below.
//   Those marked "kept" are filled in as the described interface has them
//   (the start-up tests check them on the scripted backend) and read by no
//   backend.
//
// The recording layer (platform/recording/renamed_backend.h) wraps the
// calls whose answers a recording keeps: platformGetMessage,
// platformMilliseconds, platformGetCursorPos, and platformCreateWindow and
// platformUpdateWindow for the messages they deliver. A backend hands the
// window procedure messages only from those, from dispatch and from send.
#pragma once

#include <cstdint>

struct PlatformWindow;
struct PlatformDeviceContext;
struct PlatformRenderContext;
struct PlatformInstance;

using WindowHandle = PlatformWindow*;
using DeviceContext = PlatformDeviceContext*;
using RenderContext = PlatformRenderContext*;
using InstanceHandle = PlatformInstance*;

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Message numbers (the values of the classic desktop message set).
enum : uint32_t {
    msgCreate = 0x0001,
    msgDestroy = 0x0002,
    msgSize = 0x0005,
    msgPaint = 0x000F,
    msgClose = 0x0010,
    msgQuit = 0x0012,
    msgKeyDown = 0x0100,
    msgKeyUp = 0x0101,
    msgChar = 0x0102,
    msgSysKeyDown = 0x0104,
    msgSysKeyUp = 0x0105,
    msgMouseMove = 0x0200,
    msgLButtonDown = 0x0201,
    msgLButtonUp = 0x0202,
    msgLButtonDoubleClick = 0x0203,
    msgRButtonDown = 0x0204,
    msgRButtonUp = 0x0205,
    msgMButtonDown = 0x0207,
    msgMButtonUp = 0x0208,
};

// Virtual-key codes carried in wParam of the key messages.
enum : uint32_t {
    vkBack = 0x08,
    vkTab = 0x09,
    vkReturn = 0x0D,
    vkShift = 0x10,
    vkControl = 0x11,
    vkMenu = 0x12,  // Alt
    vkEscape = 0x1B,
    vkSpace = 0x20,
    vkEnd = 0x23,
    vkHome = 0x24,
    vkLeft = 0x25,
    vkUp = 0x26,
    vkRight = 0x27,
    vkDown = 0x28,
    vk0 = 0x30,  // '0' … '9' are 0x30 … 0x39
    vkA = 0x41,  // 'A' … 'Z' are 0x41 … 0x5A
    vkB = 0x42,
    vkC = 0x43,
    vkL = 0x4C,
    vkS = 0x53,
    vkV = 0x56,
    vkX = 0x58,
    vkF1 = 0x70,  // F1 … F12 are 0x70 … 0x7B
    vkF10 = 0x79,
    vkF12 = 0x7B,
};

// Window styles, show state, cursor and background of the window class.
enum : uint32_t {
    wsPopup = 0x80000000u,
    wsMaximize = 0x01000000u,
    wsClipSiblings = 0x04000000u,
    wsClipChildren = 0x02000000u,
    wsOverlappedWindow = 0x00CF0000u,
};
enum : int { swShowDefault = 10 };
enum : int { cursorArrow = 32512 };
enum : int { colorWindow = 5 };

struct WindowClassDesc {
    uint32_t style;          // kept
    WindowProc windowProc;   // read: every message goes to it
    int classExtra;          // kept
    int windowExtra;         // kept
    InstanceHandle instance; // kept
    const char* iconName;    // kept: skavo.exe's icon resource has this name (SDL shows an
                             // .exe's first icon); elsewhere the program has none
    int cursor;              // kept: cursorArrow
    int background;          // kept: colorWindow + 1
    const char* menuName;    // kept: no such menu exists, so the window has none
    const char* className;   // read: the window names it
};

struct WindowDesc {
    uint32_t extendedStyle;   // kept
    const char* className;    // read: the registered class's
    const char* windowName;   // read: the title
    uint32_t style;           // read: wsPopup and wsMaximize (full screen); otherwise a window
    int x, y;                 // read
    int width, height;        // read: the outer size as described; the SDL backend makes
                              // the drawing area this size, the desktop's frame outside it
};

// Display-mode record; `fields` says which members a change request asks for.
enum : uint32_t {
    dmBitsPerPel = 0x00040000u,
    dmPelsWidth = 0x00080000u,
    dmPelsHeight = 0x00100000u,
    dmDisplayFrequency = 0x00400000u,
};
struct DisplayMode {
    uint32_t fields;        // read in a change request
    uint32_t bitsPerPixel;  // read in a change request, when fields asks for it
    uint32_t width;         // likewise
    uint32_t height;        // likewise
    uint32_t frequency;     // listed; kept in a change request
};

// Flags and results of a display-mode change.
enum : uint32_t { cdsTest = 0x2, cdsFullscreen = 0x4 };
enum : int32_t {
    dispChangeSuccessful = 0,
    dispChangeRestart = 1,
    dispChangeFailed = -1,
    dispChangeBadMode = -2,
};

// Pixel-format request, field for field as the shell asks for it. The
// backend offers the nearest format it has: it may give fewer bits.
enum : uint32_t { pfdDoubleBuffer = 0x01, pfdDrawToWindow = 0x04, pfdSupportOpenGL = 0x20 };
enum : uint8_t { pfdTypeRgba = 0, pfdMainPlane = 0 };
struct PixelFormatRequest {
    uint16_t size;         // kept
    uint16_t version;      // kept
    uint32_t flags;        // read: pfdDoubleBuffer; the other two flags are kept
    uint8_t pixelType;     // kept (always RGBA)
    uint8_t colorBits;     // read
    uint8_t redBits, redShift, greenBits, greenShift, blueBits, blueShift;  // kept
    uint8_t alphaBits;     // read
    uint8_t alphaShift;    // kept
    uint8_t accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;  // kept
    uint8_t depthBits;     // read
    uint8_t stencilBits;   // read
    uint8_t auxBuffers;    // kept
    uint8_t layerType;     // kept
    uint8_t reserved;      // kept
    uint32_t layerMask, visibleMask, damageMask;  // kept
};

struct PlatformMessage {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// The handle the entry point receives; window class registration needs it.
InstanceHandle platformInstance();

// Windows and classes. Only one class and one window exist at a time.
int platformRegisterClass(const WindowClassDesc* windowClass);  // 0 on failure
WindowHandle platformCreateWindow(const WindowDesc* desc);  // delivers msgCreate before it returns;
                                                            // null when it fails or the handler destroyed it
void platformShowWindow(WindowHandle window, int showState);
void platformUpdateWindow(WindowHandle window);             // delivers one paint at once
void platformSetFocus(WindowHandle window);
void platformDestroyWindow(WindowHandle window);

// Message queue. A shown window is never validated, so a paint message is
// offered whenever nothing else waits; the quit message comes before it.
// Paints begin at least 5 ms apart. A window without the keyboard focus,
// minimised, unmapped or lost is offered none, but one when it is uncovered
// (which shows the last picture again, the clock standing); until a paint
// is due, get-message sleeps and takes any other message at once.
// No key-up, button-up or close is ever lost.
int platformPeekMessage();                                  // 1 when a message waits; removes nothing
int platformGetMessage(PlatformMessage* message);           // waits; 0 for the quit message
void platformTranslateMessage(const PlatformMessage* message);  // key-down makes msgChar
intptr_t platformDispatchMessage(const PlatformMessage* message);
void platformPostQuitMessage(int exitCode);
intptr_t platformDefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t platformSendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);  // synchronous

// Cursor, in screen pixels.
void platformGetCursorPos(int* x, int* y);
void platformSetCursorPos(int x, int y);                    // produces one more mouse-move message
                                                            // (dropped only by a full queue)
int platformShowCursor(int show);                           // returns the new display count

// Display modes, numbered from 0; 0 when there is no mode of that number.
int platformEnumDisplayMode(uint32_t index, DisplayMode* mode);
// flags cdsTest: only test; cdsFullscreen: a temporary change. A null mode
// with no flags restores the stored mode. Returns a dispChange result.
int32_t platformChangeDisplayMode(const DisplayMode* mode, uint32_t flags);

// Error message box with no owner window; returns when dismissed. When no
// box can be shown, "caption: text" goes to standard error instead. A
// termination signal (SIGTERM, SIGINT) while a box is up dismisses it and
// then takes its usual course (a close request for the window); every box
// after it goes to standard error.
void platformMessageBox(const char* text, const char* caption);

// Device context and OpenGL binding.
DeviceContext platformGetDC(WindowHandle window);
int platformReleaseDC(WindowHandle window, DeviceContext dc);
int platformChoosePixelFormat(DeviceContext dc, const PixelFormatRequest* request);  // 0: none
int platformSetPixelFormat(DeviceContext dc, int format, const PixelFormatRequest* request);
RenderContext platformCreateContext(DeviceContext dc);
int platformMakeCurrent(DeviceContext dc, RenderContext rc);  // a null rc makes none current
int platformDeleteContext(RenderContext rc);
int platformSwapBuffers(DeviceContext dc);

// Milliseconds since the layer started that SKAVO was played, wrapping at
// 2^32. The clock stands while a shown window is away (without the keyboard
// focus, minimised, unmapped, lost) and, on POSIX systems, from the last
// reading before a stop of the process (SIGSTOP, SIGTSTP) to the continue,
// and runs on from where it stood: the first frame back gets an ordinary
// delta. Windows has no stop and continue signals. Any other pause counts in
// full. Only the program's one thread may read it.
uint32_t platformMilliseconds();
