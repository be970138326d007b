// The mouse: the cursor, in the program's screen pixels, is a position of
// our own fed by the pointer's motion while the page holds it (pointer
// lock, which the page asks for on a click on the picture: the browser
// allows it only then). The lock reports each motion as the pixels moved
// and hides the pointer; the first Escape gives it back, as the browser
// insists. Without the lock the pointer is the page's and its motion is
// none of the program's business, as on a desktop without the focus.
#include <emscripten/html5.h>

#include <climits>

#include "platform/message_params.h"
#include "platform/web/web_backend.h"

namespace {

struct Cursor {
    int x;
    int y;
    int displayCount;
    int locked;           // the page holds the pointer
    int swallowed;        // the button whose press took the lock: its release is not passed on either
    uint8_t buttonsHeld;  // bit 0 left, 1 middle, 2 right, as the page numbers them
};
Cursor cursor;

int movedBy(int at, int by)
{
    long long sum = static_cast<long long>(at) + by;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

uint32_t buttonMessage(int button, bool down)
{
    switch (button) {
    case 0: return down ? msgLButtonDown : msgLButtonUp;
    case 1: return down ? msgMButtonDown : msgMButtonUp;
    case 2: return down ? msgRButtonDown : msgRButtonUp;
    default: return 0;
    }
}

EM_BOOL onMove(int, const EmscriptenMouseEvent* event, void*)
{
    if (cursor.locked && windowHasFocus()) cursorMovedBy(static_cast<int>(event->movementX), static_cast<int>(event->movementY));
    return EM_FALSE;
}

// A press on the picture while the pointer is free only takes the pointer
// (the page asks for the lock); every press while it is held is the
// program's, and so is its release wherever the pointer is then.
EM_BOOL onButton(int eventType, const EmscriptenMouseEvent* event, void*)
{
    bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    uint32_t message = buttonMessage(event->button, down);
    if (message == 0) return EM_FALSE;
    uint8_t bit = static_cast<uint8_t>(1 << event->button);
    if (down && !cursor.locked) {
        cursor.swallowed |= bit;
        return EM_FALSE;
    }
    if (!down && (cursor.swallowed & bit)) {
        cursor.swallowed &= ~bit;
        return EM_FALSE;
    }
    if (!down && !(cursor.buttonsHeld & bit)) return EM_FALSE;
    cursor.buttonsHeld = static_cast<uint8_t>(down ? cursor.buttonsHeld | bit : cursor.buttonsHeld & ~bit);
    post(message, 0, pointParam(cursor.x, cursor.y));
    return EM_TRUE;
}

// Taking the pointer puts the cursor at the middle of the program's screen,
// which is where mouse look keeps it: the first motion then turns the
// camera by itself alone.
EM_BOOL onLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*)
{
    cursor.locked = event->isActive ? 1 : 0;
    if (cursor.locked) {
        cursor.x = theWindow.desc.width / 2;
        cursor.y = theWindow.desc.height / 2;
    }
    return EM_FALSE;
}

}  // namespace

void startMouse()
{
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMove);
    emscripten_set_mousedown_callback(canvasSelector, nullptr, EM_TRUE, onButton);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onButton);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onLockChange);
}

void cursorLetGo()
{
    if (cursor.locked) emscripten_exit_pointerlock();
    cursor.locked = 0;
    for (int button = 0; button < 3; ++button) {
        uint8_t bit = static_cast<uint8_t>(1 << button);
        if (cursor.buttonsHeld & bit) post(buttonMessage(button, false), 0, pointParam(cursor.x, cursor.y));
    }
    cursor.buttonsHeld = 0;
}

void platformGetCursorPos(int* x, int* y)
{
    *x = cursor.x;
    *y = cursor.y;
}

void platformSetCursorPos(int x, int y)
{
    cursor.x = x;
    cursor.y = y;
    post(msgMouseMove, 0, pointParam(x, y));
}

void cursorMovedBy(int dx, int dy)
{
    cursor.x = movedBy(cursor.x, dx);
    cursor.y = movedBy(cursor.y, dy);
    post(msgMouseMove, 0, pointParam(cursor.x, cursor.y));
}

// The pointer is hidden exactly while the page holds it, whatever the
// count says: a free pointer is the one the player clicks the page with.
int platformShowCursor(int show)
{
    cursor.displayCount += show ? 1 : -1;
    return cursor.displayCount;
}
