// The cursor, in the program's screen pixels: a position of our own, fed by
// relative pointer motion. Writes no shared record.
//
// The desktop's pointer cannot serve: Wayland compositors refuse to warp
// it, and Xwayland's starts wherever the compositor's was, so a position
// read from it would turn the camera by the distance from there, not by the
// motion.
//
// While the window has the focus the pointer is held (SDL's relative mode:
// XInput2 raw motion on X, the relative-pointer protocol on Wayland), which
// reports each motion as exactly the pixels moved and hides the pointer.
// Without the focus the pointer is the desktop's again, shown, and its
// motion is none of the program's business.
#include "platform/message_params.h"
#include "platform/sdl/sdl_backend.h"

#include <climits>

namespace {

// The pointer is held exactly while the window has the focus
// (windowHasFocus), so the cursor keeps no word of its own on that.
struct Cursor {
    int x;
    int y;
    int displayCount;
};
Cursor cursor;

int movedBy(int at, int by)
{
    long long sum = static_cast<long long>(at) + by;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// The pointer shows while it is not held, or while the program has not
// hidden it (its display count is 0 or more): a window without the focus
// never hides the desktop's pointer. While it is held, SDL's relative mode
// hides it whatever the count says.
void applyCursorVisibility()
{
    SDL_ShowCursor(cursor.displayCount >= 0 || !windowHasFocus() ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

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

void cursorPointerMoved(const SDL_MouseMotionEvent& motion)
{
    if (windowHasFocus()) cursorMovedBy(motion.xrel, motion.yrel);
}

// Taking the pointer puts the cursor at the middle of the program's screen,
// which is where mouse look keeps it: the first motion then turns the
// camera by itself alone.
void cursorHoldPointer(bool hold)
{
    if (hold) {
        cursor.x = theWindow.desc.width / 2;
        cursor.y = theWindow.desc.height / 2;
    }
    SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
    applyCursorVisibility();
}

int platformShowCursor(int show)
{
    cursor.displayCount += show ? 1 : -1;
    applyCursorVisibility();
    return cursor.displayCount;
}
