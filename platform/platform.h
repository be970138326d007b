// The windowing operations the shell needs, in our own terms: plain structs,
// the classic desktop message numbers and virtual-key codes. Two backends
// implement this header and one is linked in at build time: platform/sdl/
// for the program, platform/scripted/ for tests (controlled through
// platform/scripted/scripted_platform.h). Nothing above
// this layer includes an SDL header.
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
    uint32_t style;
    WindowProc windowProc;
    int classExtra;
    int windowExtra;
    InstanceHandle instance;
    const char* iconName;    // resource name: skavo.exe's icon has it (SDL shows an .exe's first
                             // icon); elsewhere the program has none and the default shows
    int cursor;              // cursorArrow
    int background;          // colorWindow + 1
    const char* menuName;    // no such menu exists, so the window has none
    const char* className;
};

struct WindowDesc {
    uint32_t extendedStyle;
    const char* className;
    const char* windowName;
    uint32_t style;
    int x, y;
    int width, height;  // outer size, frame and caption included
};

// Display-mode record; `fields` says which members a change request asks for.
enum : uint32_t {
    dmBitsPerPel = 0x00040000u,
    dmPelsWidth = 0x00080000u,
    dmPelsHeight = 0x00100000u,
    dmDisplayFrequency = 0x00400000u,
};
struct DisplayMode {
    uint32_t fields;
    uint32_t bitsPerPixel;
    uint32_t width;
    uint32_t height;
    uint32_t frequency;
};

// Flags and results of a display-mode change.
enum : uint32_t { cdsTest = 0x2, cdsFullscreen = 0x4 };
enum : int32_t {
    dispChangeSuccessful = 0,
    dispChangeRestart = 1,
    dispChangeFailed = -1,
    dispChangeBadMode = -2,
};

// Pixel-format request, field for field as the shell asks for it.
enum : uint32_t { pfdDoubleBuffer = 0x01, pfdDrawToWindow = 0x04, pfdSupportOpenGL = 0x20 };
enum : uint8_t { pfdTypeRgba = 0, pfdMainPlane = 0 };
struct PixelFormatRequest {
    uint16_t size;
    uint16_t version;
    uint32_t flags;
    uint8_t pixelType;
    uint8_t colorBits;
    uint8_t redBits, redShift, greenBits, greenShift, blueBits, blueShift;
    uint8_t alphaBits, alphaShift;
    uint8_t accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
    uint8_t depthBits;
    uint8_t stencilBits;
    uint8_t auxBuffers;
    uint8_t layerType;
    uint8_t reserved;
    uint32_t layerMask, visibleMask, damageMask;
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
// Paints begin at least 5 ms apart, and a minimised window is offered none;
// until one is due, get-message sleeps and takes any other message at once.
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
int platformShowCursor(int show);                           // returns the new display count

// Display modes, numbered from 0; 0 when there is no mode of that number.
int platformEnumDisplayMode(uint32_t index, DisplayMode* mode);
// flags cdsTest: only test; cdsFullscreen: a temporary change. A null mode
// with no flags restores the stored mode. Returns a dispChange result.
int32_t platformChangeDisplayMode(const DisplayMode* mode, uint32_t flags);

// Error message box with no owner window; returns when dismissed. When no
// box can be shown, "caption: text" goes to standard error instead.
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

// Milliseconds since the layer started that SKAVO could be seen, wrapping at
// 2^32. The clock stands while a shown window is offered no paint
// (minimised, unmapped, lost) and, on POSIX systems, from the last reading
// before a stop of the process (SIGSTOP, SIGTSTP) to the continue, and runs
// on from where it stood: the first frame back gets an ordinary delta.
// Windows has no stop and continue signals. Any other pause counts in full.
// Only the program's one thread may read it.
uint32_t platformMilliseconds();
