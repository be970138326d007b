// Mouse look's cursor under real SDL on the X display: real pointer motion
// (XTest, as xdotool makes it) of N pixels reads as exactly N pixels from
// where the cursor was set, setting it makes exactly one more move, and the
// pointer is the program's only while its window has the focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/platform.h"
#include "tests/platform/probe_window.h"
#include "platform/sdl/sdl_platform.h"

// Xlib's headers define macros (None, Bool) that clash with GoogleTest's
// names, so they come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

WindowHandle window = nullptr;
Display* display = nullptr;
// Where the cursor was once the window first had the focus, before any test
// moved it: the tests run in any order.
int startX = -1;
int startY = -1;

// Mouse moves that arrive within the time given; other messages are taken
// and dropped.
int movesWithin(std::chrono::milliseconds time)
{
    int moves = 0;
    auto deadline = Clock::now() + time;
    while (Clock::now() < deadline) {
        if (!platformPeekMessage()) {
            SDL_Delay(1);
            continue;
        }
        PlatformMessage message;
        platformGetMessage(&message);
        if (message.message == msgMouseMove) ++moves;
    }
    return moves;
}

// Mouse moves among the messages that wait now, up to the next paint; other
// messages are taken and dropped. No timing: what the layer reports of a
// call has been queued by the time the call returns.
int movesWaiting()
{
    int moves = 0;
    PlatformMessage message;
    while (nextMessage(&message) == 1 && message.message != msgPaint) moves += message.message == msgMouseMove;
    return moves;
}

// Takes messages until the cursor reads (x, y), for up to 5 s (the X
// server's motion may come in pieces, and late on a busy machine); the
// moves that came meanwhile, or -1 when it never got there.
int movesUntilCursorAt(int x, int y)
{
    int moves = 0;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    PlatformMessage message;
    for (;;) {
        int atX = 0, atY = 0;
        platformGetCursorPos(&atX, &atY);
        if (atX == x && atY == y) return moves;
        if (Clock::now() > deadline) return -1;
        if (nextMessage(&message) == 1 && message.message == msgMouseMove) ++moves;
    }
}

void pushFocus(uint8_t what)
{
    SDL_Event event = {};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void movePointerBy(int dx, int dy)
{
    XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime);
    XFlush(display);
}

class SdlCursor : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        display = XOpenDisplay(nullptr);
        window = openProbeWindow();
        auto end = Clock::now() + std::chrono::seconds(5);
        while (window && SDL_GetKeyboardFocus() == nullptr && Clock::now() < end) {
            movesWithin(std::chrono::milliseconds(20));
        }
        platformGetCursorPos(&startX, &startY);
    }

    void SetUp() override
    {
        ASSERT_NE(display, nullptr) << "no X display (is DISPLAY set?)";
        ASSERT_NE(window, nullptr) << "no window on the display";
        movesWithin(std::chrono::milliseconds(300));
    }
};

// The window took the pointer when it got the focus: the cursor starts at
// the middle of the program's screen, whatever the desktop's pointer did.
TEST_F(SdlCursor, StartsAtTheLookCentre)
{
    EXPECT_EQ(startX, 400);
    EXPECT_EQ(startY, 300);
}

TEST_F(SdlCursor, APointerMoveOfNPixelsReadsAsNPixelsAndTheResetAsOneMore)
{
    const int moves[][2] = {{41, 0}, {0, -17}, {-123, 77}, {1, 1}, {-1, 0}, {500, -400}};
    for (const auto& move : moves) {
        SCOPED_TRACE(testing::Message() << move[0] << ", " << move[1]);
        platformSetCursorPos(400, 300);
        EXPECT_EQ(movesWaiting(), 1) << "setting the cursor";
        movePointerBy(move[0], move[1]);
        EXPECT_GE(movesUntilCursorAt(400 + move[0], 300 + move[1]), 1) << "the pointer's motion";
        // Nothing more of it comes.
        EXPECT_EQ(movesWithin(std::chrono::milliseconds(100)), 0);
        int x = 0, y = 0;
        platformGetCursorPos(&x, &y);
        EXPECT_EQ(x, 400 + move[0]);
        EXPECT_EQ(y, 300 + move[1]);
    }
}

// The one entry for moves that are not the pointer's (a pad's stick).
TEST_F(SdlCursor, AMoveByTheLayerItselfMovesTheCursorAndReportsOneMove)
{
    platformSetCursorPos(400, 300);
    movesWithin(std::chrono::milliseconds(100));
    cursorMovedBy(-7, 12);
    EXPECT_EQ(movesWaiting(), 1);
    int x = 0, y = 0;
    platformGetCursorPos(&x, &y);
    EXPECT_EQ(x, 393);
    EXPECT_EQ(y, 312);
}

// Without the focus the pointer is the desktop's: its motion moves nothing.
// Back in focus, the cursor is at the centre again.
TEST_F(SdlCursor, ThePointerIsTheProgramsOnlyWhileTheWindowHasTheFocus)
{
    platformSetCursorPos(410, 290);
    movesWithin(std::chrono::milliseconds(100));
    pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    movesWithin(std::chrono::milliseconds(100));
    movePointerBy(30, 30);
    EXPECT_EQ(movesWithin(std::chrono::milliseconds(300)), 0);
    int x = 0, y = 0;
    platformGetCursorPos(&x, &y);
    EXPECT_EQ(x, 410);
    EXPECT_EQ(y, 290);

    pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    movesWithin(std::chrono::milliseconds(100));
    platformGetCursorPos(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    movePointerBy(-5, 9);
    EXPECT_GE(movesUntilCursorAt(395, 309), 1);
    platformGetCursorPos(&x, &y);
    EXPECT_EQ(x, 395);
    EXPECT_EQ(y, 309);
}

}  // namespace
