// Control of the scripted platform backend: what the platform offers (clock,
// display modes, mode-test answer, failures, cursor, injected messages) and
// the record of what the shell asked of it (every call in order, every
// message box, every display-mode change). Tests and the flight recorder
// link this backend instead of SDL; it allocates nothing.
//
// The window and its queue behave like the real one: creating the window
// delivers msgCreate to the registered windowProc before it returns; a shown
// window is offered a paint whenever no other message waits; setting the
// cursor queues one more mouse-move; sending a message calls windowProc at
// once; the quit message ends platformGetMessage.
#pragma once

#include "platform/platform.h"

// One switch per step that can fail; set bits in scripted.failures.
enum ScriptedFailure : uint32_t {
    failRegisterClass = 1u << 0,
    failCreateWindow = 1u << 1,   // no window, and no msgCreate delivered
    failGetDC = 1u << 2,
    failChoosePixelFormat = 1u << 3,
    failSetPixelFormat = 1u << 4,
    failCreateContext = 1u << 5,
    failMakeCurrent = 1u << 6,
};

enum PlatformCall : uint8_t {
    callRegisterClass,
    callCreateWindow,
    callShowWindow,
    callUpdateWindow,
    callSetFocus,
    callDestroyWindow,
    callPeekMessage,
    callGetMessage,
    callTranslateMessage,
    callDispatchMessage,      // a: message number
    callPostQuitMessage,      // a: exit code
    callDefWindowProc,        // a: message number, b: wParam
    callSendMessage,          // a: message number
    callGetCursorPos,
    callSetCursorPos,         // a: x, b: y
    callShowCursor,           // a: show
    callEnumDisplayMode,      // a: index
    callChangeDisplayMode,    // a: index into scripted.modeChanges
    callMessageBox,           // a: index into scripted.boxes
    callGetDC,
    callReleaseDC,
    callChoosePixelFormat,
    callSetPixelFormat,       // a: format
    callCreateContext,
    callMakeCurrent,          // a: 1 when a context is made current, 0 for none
    callDeleteContext,
    callSwapBuffers,
    callMilliseconds,
    platformCallKinds
};

struct ScriptedCall {
    PlatformCall call;
    intptr_t a;
    intptr_t b;
};

struct ScriptedMessageBox {
    char text[96];
    char caption[32];
};

struct ScriptedModeChange {
    int hasMode;         // 0 for a restore (null mode)
    DisplayMode mode;    // as asked for, fields included
    uint32_t flags;
    int32_t result;
};

constexpr int scriptedModeCapacity = 32;
constexpr int scriptedBoxCapacity = 16;
constexpr int scriptedModeChangeCapacity = 16;
constexpr int scriptedQueueCapacity = 256;
constexpr int scriptedCallCapacity = 1 << 16;

struct ScriptedPlatform {
    // --- What the platform offers. scriptedReset() sets the defaults noted.
    uint32_t clockMs;                            // 1000
    DisplayMode modes[scriptedModeCapacity];     // one mode: 800 x 600 x 16 at 60 Hz
    int modeCount;
    int32_t modeTestResult;                      // dispChangeSuccessful
    uint32_t failures;                           // ScriptedFailure bits; none
    int cursorX, cursorY;                        // (400, 300)
    int shiftHeld;                               // 0: translation makes lower-case letters
    // Runs once each time the queue runs dry, before a paint is offered;
    // it may post messages, move the clock or count frames. paints is the
    // number of paint messages taken from the queue so far.
    void (*idleHook)(uint32_t paints);           // none
    // When set, they answer the clock and cursor reads instead of clockMs
    // and cursorX/Y: a replay hands back what a live run read.
    uint32_t (*clockHook)();                     // none
    void (*cursorHook)(int* x, int* y);          // none

    // --- What happened.
    ScriptedCall calls[scriptedCallCapacity];    // in order; the queue polling
    uint32_t callCount;                          // calls (peek, get, translate,
    uint32_t callsDropped;                       // clock, cursor reads) are only tallied
    uint32_t tally[platformCallKinds];           // every call, by kind
    ScriptedMessageBox boxes[scriptedBoxCapacity];
    int boxCount;
    ScriptedModeChange modeChanges[scriptedModeChangeCapacity];
    int modeChangeCount;
    WindowClassDesc registeredClass;             // as registered
    WindowDesc createdWindow;                    // as asked for
    PixelFormatRequest pixelFormat;              // as chosen
    int fullscreenModeInForce;                   // 1 from a full-screen change to a restore
    int windowAlive;                             // created and not destroyed
    int windowShown;
    int cursorDisplayCount;                      // 0 at reset; ShowCursor(0) makes it -1
    int contextCurrent;                          // 1 while a context is current
    int contextsAlive;                           // created and not deleted
    int dcHeld;                                  // obtained and not released
    uint32_t paintsDelivered;                    // paints taken from the queue
    uint32_t messagesDropped;                    // posted to a full queue
};

extern ScriptedPlatform scripted;

// Back to the defaults above: no window, empty queue, empty record.
void scriptedReset();
// Queues a message for the window, as the platform would post it.
void scriptedPostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
// The window handle while one exists, else null.
WindowHandle scriptedWindow();
// Position in scripted.calls of the n-th (from 0) call of a kind, or -1.
int scriptedFindCall(PlatformCall call, int nth);
