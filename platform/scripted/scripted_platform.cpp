// The scripted backend: a platform with no OS behind it, driven and observed
// through the record `scripted` (platform/scripted/scripted_platform.h),
// which it writes.
#include "platform/scripted/scripted_platform.h"

#include "platform/message_params.h"

#include <cstdio>
#include <cstring>

// Answers the platform calls from plain memory: a test sets fields of `scripted` and posts
// messages, the program calls in as usual, and the calls are tallied with much of what they were
// given. Messages come from one queue: posted ones first, then the quit message, then a paint as
// often as asked while the window is shown. Handles are the addresses of four static objects, so
// nothing is allocated. A class must be registered before a window is created, since messages
// reach the program through the procedure kept with it.
ScriptedPlatform scripted;

struct PlatformWindow {
    int unused;
};
struct PlatformDeviceContext {
    int unused;
};
struct PlatformRenderContext {
    int unused;
};
struct PlatformInstance {
    int unused;
};

namespace {

PlatformWindow theWindow;
PlatformDeviceContext theDeviceContext;
PlatformRenderContext theRenderContext;
PlatformInstance theInstance;

const DisplayMode defaultMode = {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, 16, 800, 600, 60};

// A ring: `head` is the oldest message and the tail is worked out from `count`. Quit is a flag
// beside it, so a full ring cannot drop it and it waits behind everything posted.
struct Queue {
    PlatformMessage messages[scriptedQueueCapacity];
    int head;
    int count;
    int quitPosted;
    int idleHookRan;  // since the last paint was taken
};
Queue queue;

// The polling calls happen once or more per frame; they are counted but kept
// out of the ordered record so that a long run still fits in it.
bool keptInOrder(PlatformCall call)
{
    switch (call) {
    case callPeekMessage:
    case callGetMessage:
    case callTranslateMessage:
    case callGetCursorPos:
    case callMilliseconds: return false;
    default: return true;
    }
}

void record(PlatformCall call, intptr_t a = 0, intptr_t b = 0)
{
    // Tallied ahead of both filters, so the tally also covers polling calls and those the full log
    // drops.
    ++scripted.tally[call];
    if (!keptInOrder(call)) return;
    if (scripted.callCount == scriptedCallCapacity) {
        ++scripted.callsDropped;
        return;
    }
    scripted.calls[scripted.callCount++] = {call, a, b};
}

bool failing(ScriptedFailure step)
{
    return (scripted.failures & step) != 0;
}

intptr_t callWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowProc proc = scripted.registeredClass.windowProc;
    return proc ? proc(&theWindow, message, wParam, lParam) : 0;
}

// The message platformGetMessage would take next, or false when none waits.
bool nextMessage(PlatformMessage* message)
{
    // Runs when a paint would be next, letting a test post input between frames. The flag is set
    // before the call, so a peek followed by a get runs the hook once, and a hook that peeks does
    // not re-enter itself. The queue is looked at again afterwards because the hook may have
    // filled it.
    if (queue.count == 0 && !queue.quitPosted && scripted.idleHook && !queue.idleHookRan) {
        queue.idleHookRan = 1;
        scripted.idleHook(scripted.paintsDelivered);
    }
    if (queue.count > 0) {
        *message = queue.messages[queue.head];
        return true;
    }
    if (queue.quitPosted) {
        *message = {nullptr, msgQuit, 0, 0};
        return true;
    }
    if (scripted.windowAlive && scripted.windowShown) {
        *message = {&theWindow, msgPaint, 0, 0};
        return true;
    }
    return false;
}

}  // namespace

void scriptedReset()
{
    // Hooks, requested failures and the registered class go too, so a test sets them after the
    // reset, not before.
    std::memset(&scripted, 0, sizeof scripted);
    std::memset(&queue, 0, sizeof queue);
    scripted.clockMs = 1000;
    scripted.modes[0] = defaultMode;
    scripted.modeCount = 1;
    scripted.modeTestResult = dispChangeSuccessful;
    scripted.cursorX = 400;
    scripted.cursorY = 300;
}

void scriptedPostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (queue.count == scriptedQueueCapacity) {
        ++scripted.messagesDropped;
        return;
    }
    // Wraps past the end: were the capacity 8, head 6 and count 3 would give slot 1.
    int tail = (queue.head + queue.count) % scriptedQueueCapacity;
    // A message posted without a living window carries a null handle, and platformDispatchMessage
    // then skips the window procedure.
    queue.messages[tail] = {scripted.windowAlive ? &theWindow : nullptr, message, wParam, lParam};
    ++queue.count;
}

namespace {
// The defaults hold from the start, for programs that never reset.
struct ResetAtStart {
    ResetAtStart() { scriptedReset(); }
} resetAtStart;
}  // namespace

WindowHandle scriptedWindow()
{
    return scripted.windowAlive ? &theWindow : nullptr;
}

// `nth` counts from 0 and drops only on a match: with GetDC, SwapBuffers, GetDC logged, asking for
// callGetDC with 1 gives index 2. Calls that keptInOrder leaves out give -1.
int scriptedFindCall(PlatformCall call, int nth)
{
    for (uint32_t i = 0; i < scripted.callCount; ++i) {
        if (scripted.calls[i].call == call && nth-- == 0) return static_cast<int>(i);
    }
    return -1;
}

InstanceHandle platformInstance()
{
    return &theInstance;
}

int platformRegisterClass(const WindowClassDesc* windowClass)
{
    record(callRegisterClass);
    if (failing(failRegisterClass)) return 0;
    scripted.registeredClass = *windowClass;
    return 1;
}

WindowHandle platformCreateWindow(const WindowDesc* desc)
{
    record(callCreateWindow);
    // Kept before the checks, so a test can inspect the request even when creation fails.
    scripted.createdWindow = *desc;
    if (failing(failCreateWindow) || scripted.windowAlive || !scripted.registeredClass.windowProc) return nullptr;
    // Alive before msgCreate goes out, so the handler can already send to the window, or destroy
    // it, which the return below reports as null.
    scripted.windowAlive = 1;
    scripted.windowShown = 0;
    callWindowProc(msgCreate, 0, 0);
    return scripted.windowAlive ? &theWindow : nullptr;
}

void platformShowWindow(WindowHandle, int showState)
{
    record(callShowWindow, showState);
    if (scripted.windowAlive) scripted.windowShown = 1;
}

void platformUpdateWindow(WindowHandle)
{
    record(callUpdateWindow);
    // Goes straight to the procedure, so it neither adds to paintsDelivered nor lets the idle hook
    // run again.
    if (scripted.windowAlive && scripted.windowShown) callWindowProc(msgPaint, 0, 0);
}

void platformSetFocus(WindowHandle)
{
    record(callSetFocus);
}

void platformDestroyWindow(WindowHandle)
{
    record(callDestroyWindow);
    scripted.windowAlive = 0;
    scripted.windowShown = 0;
}

int platformPeekMessage()
{
    record(callPeekMessage);
    PlatformMessage message;
    return nextMessage(&message) ? 1 : 0;
}

// With nothing to take, the real call would wait for ever; here it ends the
// loop as the quit message would, so a faulty test cannot hang.
int platformGetMessage(PlatformMessage* message)
{
    record(callGetMessage);
    if (!nextMessage(message)) {
        *message = {nullptr, msgQuit, 0, 0};
        return 0;
    }
    // Relies on nextMessage's order: if anything is queued, the message just copied is the head of
    // the ring. Past this point it can only be the quit message or a paint.
    if (queue.count > 0) {
        queue.head = (queue.head + 1) % scriptedQueueCapacity;
        --queue.count;
        return 1;
    }
    if (message->message == msgQuit) {
        // Cleared when taken, so one post ends one message loop.
        queue.quitPosted = 0;
        return 0;
    }
    ++scripted.paintsDelivered;
    queue.idleHookRan = 0;
    return 1;
}

void platformTranslateMessage(const PlatformMessage* message)
{
    record(callTranslateMessage);
    PlatformMessage character;
    if (characterMessage(*message, scripted.shiftHeld != 0, &character)) {
        // Joins the end of the queue, behind input already waiting. An A key-down (0x41) without
        // Shift posts 0x61.
        scriptedPostMessage(character.message, character.wParam, character.lParam);
    }
}

intptr_t platformDispatchMessage(const PlatformMessage* message)
{
    record(callDispatchMessage, message->message);
    if (!message->window) return 0;
    return callWindowProc(message->message, message->wParam, message->lParam);
}

void platformPostQuitMessage(int exitCode)
{
    record(callPostQuitMessage, exitCode);
    queue.quitPosted = 1;
}

intptr_t platformDefWindowProc(WindowHandle, uint32_t message, uintptr_t wParam, intptr_t)
{
    record(callDefWindowProc, message, static_cast<intptr_t>(wParam));
    return 0;
}

intptr_t platformSendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    record(callSendMessage, message);
    if (!window || window != scriptedWindow()) return 0;
    return callWindowProc(message, wParam, lParam);
}

void platformGetCursorPos(int* x, int* y)
{
    record(callGetCursorPos);
    if (scripted.cursorHook) {
        scripted.cursorHook(x, y);
        return;
    }
    *x = scripted.cursorX;
    *y = scripted.cursorY;
}

void platformSetCursorPos(int x, int y)
{
    record(callSetCursorPos, x, y);
    scripted.cursorX = x;
    scripted.cursorY = y;
    // Carries no position: a handler that wants it has to call platformGetCursorPos.
    if (scripted.windowAlive) scriptedPostMessage(msgMouseMove, 0, 0);
}

int platformShowCursor(int show)
{
    record(callShowCursor, show);
    // A running count, not a switch: two hides from 0 give -2, and two shows are needed to return
    // to 0.
    scripted.cursorDisplayCount += show ? 1 : -1;
    return scripted.cursorDisplayCount;
}

int platformEnumDisplayMode(uint32_t index, DisplayMode* mode)
{
    record(callEnumDisplayMode, index);
    if (index >= static_cast<uint32_t>(scripted.modeCount)) return 0;
    *mode = scripted.modes[index];
    return 1;
}

int32_t platformChangeDisplayMode(const DisplayMode* mode, uint32_t flags)
{
    int32_t result = dispChangeSuccessful;
    if (!mode && flags == 0) {
        scripted.fullscreenModeInForce = 0;
    } else if (flags & cdsTest) {
        result = scripted.modeTestResult;
    } else if (mode && (flags & cdsFullscreen)) {
        scripted.fullscreenModeInForce = 1;
    }
    // The log entry carries this index into modeChanges; once that array is full, the index equals
    // its capacity and has no entry.
    int index = scripted.modeChangeCount;
    if (index < scriptedModeChangeCapacity) {
        ScriptedModeChange& change = scripted.modeChanges[scripted.modeChangeCount++];
        change.hasMode = mode != nullptr;
        change.mode = mode ? *mode : DisplayMode{};
        change.flags = flags;
        change.result = result;
    }
    record(callChangeDisplayMode, index);
    return result;
}

void platformMessageBox(const char* text, const char* caption)
{
    int index = scripted.boxCount;
    if (index < scriptedBoxCapacity) {
        ScriptedMessageBox& box = scripted.boxes[scripted.boxCount++];
        // Copies the text, cut to the box's size, so the caller's buffer may go. The call returns
        // at once, with nobody to dismiss a box.
        std::snprintf(box.text, sizeof box.text, "%s", text);
        std::snprintf(box.caption, sizeof box.caption, "%s", caption);
    }
    record(callMessageBox, index);
}

DeviceContext platformGetDC(WindowHandle window)
{
    record(callGetDC);
    if (failing(failGetDC) || !window) return nullptr;
    scripted.dcHeld = 1;
    return &theDeviceContext;
}

int platformReleaseDC(WindowHandle, DeviceContext dc)
{
    record(callReleaseDC);
    if (!dc || !scripted.dcHeld) return 0;
    // A flag, not a count: after two gets, the first release succeeds and the second returns 0.
    scripted.dcHeld = 0;
    return 1;
}

int platformChoosePixelFormat(DeviceContext dc, const PixelFormatRequest* request)
{
    record(callChoosePixelFormat);
    scripted.pixelFormat = *request;
    if (failing(failChoosePixelFormat) || !dc) return 0;
    // The one format number there is; platformSetPixelFormat refuses any other.
    return 1;
}

int platformSetPixelFormat(DeviceContext dc, int format, const PixelFormatRequest*)
{
    record(callSetPixelFormat, format);
    return failing(failSetPixelFormat) || !dc || format != 1 ? 0 : 1;
}

RenderContext platformCreateContext(DeviceContext dc)
{
    record(callCreateContext);
    if (failing(failCreateContext) || !dc) return nullptr;
    ++scripted.contextsAlive;
    return &theRenderContext;
}

int platformMakeCurrent(DeviceContext, RenderContext rc)
{
    record(callMakeCurrent, rc ? 1 : 0);
    // A requested failure applies to binding a context; unbinding with null still succeeds, so
    // shutdown can proceed.
    if (rc && failing(failMakeCurrent)) return 0;
    scripted.contextCurrent = rc ? 1 : 0;
    return 1;
}

int platformDeleteContext(RenderContext rc)
{
    record(callDeleteContext);
    if (!rc) return 0;
    --scripted.contextsAlive;
    // All contexts share one handle, so which of several was current cannot be told; the flag is
    // cleared when the last one goes.
    if (scripted.contextsAlive == 0) scripted.contextCurrent = 0;
    return 1;
}

int platformSwapBuffers(DeviceContext dc)
{
    record(callSwapBuffers);
    return dc ? 1 : 0;
}

uint32_t platformMilliseconds()
{
    record(callMilliseconds);
    // Time stands still unless the test moves clockMs or supplies a hook, so a loop that waits for
    // it to pass would not end.
    return scripted.clockHook ? scripted.clockHook() : scripted.clockMs;
}
