// The SDL backend under real SDL on the X display: events pushed into SDL's
// own queue, and the messages the backend makes of them. One window serves
// every test, as one window serves the program.
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

#include <chrono>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/message_params.h"
#include "platform/platform.h"
#include "tests/platform/character_cases.h"
#include "tests/platform/probe_window.h"

namespace {

using Clock = std::chrono::steady_clock;

WindowHandle window = nullptr;

// Messages up to the first paint, which is not among them; the quit
// message ends the list too and is its last entry.
std::vector<PlatformMessage> messagesBeforePaint()
{
    std::vector<PlatformMessage> seen;
    PlatformMessage message;
    for (;;) {
        int result = nextMessage(&message);
        if (result == 0 || message.message != msgPaint) seen.push_back(message);
        if (result == 0 || message.message == msgPaint) return seen;
    }
}

void push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushKey(uint32_t type, SDL_Keycode key, uint16_t mod = KMOD_NONE, uint8_t repeat = 0)
{
    SDL_Event event = {};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    push(event);
}

void pushMotion(int x, int y)
{
    SDL_Event event = {};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void pushButton(uint32_t type, uint8_t button)
{
    SDL_Event event = {};
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(event);
}

void pushWindowEvent(uint8_t what)
{
    SDL_Event event = {};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = what;
    push(event);
}

bool isRepeat(const PlatformMessage& message)
{
    return (message.lParam >> 30 & 1) != 0;
}

int64_t microsecondsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
}

// The calling thread's CPU time: the waiting thread's own, without the
// thread that ends the wait or any of SDL's.
#if defined(_WIN32)
int64_t threadCpuMicroseconds()
{
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    // In units of 100 ns.
    auto us = [](const FILETIME& time) {
        return static_cast<int64_t>((uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 10);
    };
    return us(user) + us(kernel);
}
#else
int64_t threadCpuMicroseconds()
{
    timespec used;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<int64_t>(used.tv_sec) * 1000000 + used.tv_nsec / 1000;
}
#endif

class SdlPlatform : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = openProbeWindow();
    }

    // What the window's own appearance left in the queue goes first.
    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << "no window on the display (is DISPLAY set?)";
        messagesBeforePaint();
        messagesBeforePaint();
    }
};

struct KeyCase {
    SDL_Keycode key;
    uint32_t virtualKey;
};

TEST_F(SdlPlatform, EveryBoundKeyArrivesWithItsVirtualKeyAndRepeats)
{
    const KeyCase cases[] = {
        {SDLK_UP, vkUp},       {SDLK_DOWN, vkDown}, {SDLK_LEFT, vkLeft},     {SDLK_RIGHT, vkRight},
        {SDLK_SPACE, vkSpace}, {SDLK_b, vkB},       {SDLK_x, vkX},           {SDLK_v, vkV},
        {SDLK_l, vkL},         {SDLK_c, vkC},       {SDLK_s, vkS},           {SDLK_ESCAPE, vkEscape},
        {SDLK_HOME, vkHome},   {SDLK_END, vkEnd},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        pushKey(SDL_KEYDOWN, c.key);
        pushKey(SDL_KEYDOWN, c.key, KMOD_NONE, 1);
        pushKey(SDL_KEYDOWN, c.key, KMOD_NONE, 1);
        pushKey(SDL_KEYUP, c.key);
        std::vector<PlatformMessage> seen = messagesBeforePaint();
        ASSERT_EQ(seen.size(), 4u);
        const uint32_t expected[] = {msgKeyDown, msgKeyDown, msgKeyDown, msgKeyUp};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(seen[i].message, expected[i]) << "message " << i;
            EXPECT_EQ(seen[i].wParam, c.virtualKey) << "message " << i;
            EXPECT_EQ(seen[i].window, window);
        }
        EXPECT_FALSE(isRepeat(seen[0]));
        EXPECT_TRUE(isRepeat(seen[1]));
        EXPECT_TRUE(isRepeat(seen[2]));
    }
}

struct SystemKeyCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modAtPress;
    uint16_t modAtRelease;
    uint32_t down;  // message of the press and its repeat
    uint32_t up;
    uint32_t virtualKey;
};

// Alt, F10 and keys pressed while Alt is held reach only the default
// handling; the release follows the press, so a key pressed alone and
// released with Alt held still comes up for the program.
// Translation makes what the scripted backend makes of the same table
// (message_params_test), Shift read from SDL's keyboard state, and the
// character message carries the key-down's lParam.
TEST_F(SdlPlatform, TranslationMakesTheCharactersOfTheTable)
{
    const intptr_t lParam = keyParam(true, true, false);
    for (const CharacterCase& c : characterCases) {
        SCOPED_TRACE(c.name);
        SDL_SetModState(c.shifted ? KMOD_LSHIFT : KMOD_NONE);
        PlatformMessage keyDown = {window, msgKeyDown, c.key, lParam};
        platformTranslateMessage(&keyDown);
        std::vector<PlatformMessage> seen = messagesBeforePaint();
        if (c.character == 0) {
            EXPECT_TRUE(seen.empty()) << "a message came: " << seen[0].message;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, msgChar);
        EXPECT_EQ(seen[0].wParam, c.character);
        EXPECT_EQ(seen[0].lParam, lParam);
        EXPECT_EQ(seen[0].window, window);
    }
    SDL_SetModState(KMOD_NONE);
}

TEST_F(SdlPlatform, SystemKeysAreRoutedAwayFromTheKeyMessages)
{
    const SystemKeyCase cases[] = {
        {"Alt", SDLK_LALT, KMOD_LALT, KMOD_NONE, msgSysKeyDown, msgSysKeyUp, vkMenu},
        {"right Alt", SDLK_RALT, KMOD_RALT, KMOD_NONE, msgSysKeyDown, msgSysKeyUp, vkMenu},
        {"F10", SDLK_F10, KMOD_NONE, KMOD_NONE, msgSysKeyDown, msgSysKeyUp, vkF10},
        {"Alt+Space", SDLK_SPACE, KMOD_LALT, KMOD_LALT, msgSysKeyDown, msgSysKeyUp, vkSpace},
        {"Alt+X", SDLK_x, KMOD_RALT, KMOD_NONE, msgSysKeyDown, msgSysKeyUp, vkX},
        {"Alt+Escape", SDLK_ESCAPE, KMOD_LALT | KMOD_LSHIFT, KMOD_LALT, msgSysKeyDown, msgSysKeyUp, vkEscape},
        {"Up, Alt only at release", SDLK_UP, KMOD_NONE, KMOD_LALT, msgKeyDown, msgKeyUp, vkUp},
        {"Shift+B", SDLK_b, KMOD_LSHIFT, KMOD_LSHIFT, msgKeyDown, msgKeyUp, vkB},
    };
    for (const SystemKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        pushKey(SDL_KEYDOWN, c.key, c.modAtPress);
        pushKey(SDL_KEYDOWN, c.key, c.modAtRelease, 1);
        pushKey(SDL_KEYUP, c.key, c.modAtRelease);
        std::vector<PlatformMessage> seen = messagesBeforePaint();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].message, c.down);
        EXPECT_EQ(seen[1].message, c.down);
        EXPECT_EQ(seen[2].message, c.up);
        for (const PlatformMessage& message : seen) EXPECT_EQ(message.wParam, c.virtualKey);
    }
}

TEST_F(SdlPlatform, PaintComesOnlyWhenNothingElseWaitsAndQuitComesBeforeIt)
{
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    pushMotion(10, 20);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    pushKey(SDL_KEYUP, SDLK_SPACE);
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(platformPeekMessage(), 1);
    std::vector<PlatformMessage> seen = messagesBeforePaint();
    const uint32_t expected[] = {msgKeyDown,     msgMouseMove, msgLButtonDown, msgLButtonUp,
                                 msgRButtonDown, msgRButtonUp, msgKeyUp,       msgClose};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].message, expected[i]) << "message " << i;

    pushKey(SDL_KEYDOWN, SDLK_b);
    platformPostQuitMessage(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(6));  // a paint is due
    PlatformMessage message;
    EXPECT_EQ(nextMessage(&message), 1);
    EXPECT_EQ(message.message, msgKeyDown);
    EXPECT_EQ(nextMessage(&message), 0);
    EXPECT_EQ(message.message, msgQuit);
    EXPECT_EQ(nextMessage(&message), 1);
    EXPECT_EQ(message.message, msgPaint);
    pushKey(SDL_KEYUP, SDLK_b);
    messagesBeforePaint();
}

// The warp is reported as one more move, and the cursor is then where it
// was put.
TEST_F(SdlPlatform, MovingTheCursorToTheLookCentreReportsAMove)
{
    const int targets[][2] = {{123, 45}, {400, 300}, {700, 500}, {400, 300}};
    for (const auto& target : targets) {
        SCOPED_TRACE(testing::Message() << target[0] << ", " << target[1]);
        platformSetCursorPos(target[0], target[1]);
        int moves = 0;
        auto deadline = Clock::now() + std::chrono::seconds(3);
        PlatformMessage message;
        while (moves == 0 && Clock::now() < deadline) {
            ASSERT_EQ(nextMessage(&message), 1);
            if (message.message == msgMouseMove) ++moves;
        }
        EXPECT_EQ(moves, 1);
        int x = -1;
        int y = -1;
        platformGetCursorPos(&x, &y);
        EXPECT_EQ(x, target[0]);
        EXPECT_EQ(y, target[1]);
    }
}

// Far more events than the queue's 256 places: every key-up, button-up and
// the close arrive, in order, and consecutive motion merges into one move.
TEST_F(SdlPlatform, AFloodLosesNoReleaseAndNoClose)
{
    const int rounds = 400;
    for (int i = 0; i < rounds; ++i) {
        SDL_Keycode key = SDLK_a + i % 26;
        pushMotion(i, 1);
        pushMotion(i, 2);
        pushMotion(i, 3);
        pushKey(SDL_KEYDOWN, key);
        pushKey(SDL_KEYDOWN, key, KMOD_NONE, 1);
        pushMotion(i, 4);
        pushKey(SDL_KEYUP, key);
        pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
        pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
        pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    }
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);

    std::vector<PlatformMessage> seen = messagesBeforePaint();
    int keyDowns = 0, keyUps = 0, leftUps = 0, rightUps = 0, moves = 0, closes = 0;
    uintptr_t held = 0;
    for (const PlatformMessage& message : seen) {
        switch (message.message) {
        case msgKeyDown:
            if (!isRepeat(message)) ++keyDowns, held = message.wParam;
            break;
        case msgKeyUp:
            ++keyUps;
            EXPECT_EQ(message.wParam, held) << "a key-up for a key that is not the one held";
            break;
        case msgLButtonUp: ++leftUps; break;
        case msgRButtonUp: ++rightUps; break;
        case msgMouseMove: ++moves; break;
        case msgClose: ++closes; break;
        default: break;
        }
    }
    EXPECT_EQ(keyDowns, rounds);
    EXPECT_EQ(keyUps, rounds);
    EXPECT_EQ(leftUps, rounds);
    EXPECT_EQ(rightUps, rounds);
    EXPECT_EQ(moves, 2 * rounds);  // three merged into one, and one alone
    EXPECT_EQ(closes, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, msgClose);
}

// A paint's start lies between the call that returned it and that call's
// return, so each pair of paints is checked from the earlier call's start to
// the later call's return: never less than 5 ms, whatever the load.
struct PaintTimes {
    std::vector<Clock::time_point> callStart;
    std::vector<Clock::time_point> callEnd;
};

// Takes one message; a paint has its call's times noted.
PlatformMessage takeNoting(PaintTimes& times)
{
    PlatformMessage message;
    Clock::time_point start = Clock::now();
    EXPECT_EQ(platformGetMessage(&message), 1);
    if (message.message == msgPaint) {
        times.callStart.push_back(start);
        times.callEnd.push_back(Clock::now());
    }
    return message;
}

// Takes messages until one that is not a paint.
PlatformMessage takePastPaints(PaintTimes& times)
{
    for (;;) {
        PlatformMessage message = takeNoting(times);
        if (message.message != msgPaint) return message;
    }
}

TEST_F(SdlPlatform, PaintsAreAtLeastFiveMillisecondsApartWhileInputIsNotHeldBack)
{
    PaintTimes times;
    for (int round = 0; round < 40; ++round) {
        PlatformMessage message = takeNoting(times);
        ASSERT_EQ(message.message, msgPaint);
        if (round % 4 == 1) {
            // Input right after a paint comes before the next one.
            pushKey(SDL_KEYDOWN, SDLK_LEFT);
            message = takeNoting(times);
            EXPECT_EQ(message.message, msgKeyDown);
            pushKey(SDL_KEYUP, SDLK_LEFT);
            message = takeNoting(times);
            EXPECT_EQ(message.message, msgKeyUp);
        }
        if (round % 4 == 3) {
            // Input that comes while the call waits for the next paint ends
            // the wait (on a busy machine a paint may fall due first).
            std::thread pusher([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                pushKey(SDL_KEYDOWN, SDLK_RIGHT);
            });
            message = takePastPaints(times);
            pusher.join();
            EXPECT_EQ(message.message, msgKeyDown);
            EXPECT_EQ(message.wParam, vkRight);
            pushKey(SDL_KEYUP, SDLK_RIGHT);
            message = takePastPaints(times);
            EXPECT_EQ(message.message, msgKeyUp);
        }
    }
    ASSERT_GE(times.callStart.size(), 40u);
    for (size_t i = 1; i < times.callStart.size(); ++i) {
        EXPECT_GE(microsecondsSince(times.callStart[i - 1], times.callEnd[i]), 5000) << "paints " << i - 1 << " and " << i;
    }
}

// While minimised the window is offered no paint, and waiting for one
// sleeps; the restore brings the paints back.
TEST_F(SdlPlatform, AMinimisedWindowIsOfferedNoPaintAndTheWaitSleeps)
{
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(platformPeekMessage(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(platformPeekMessage(), 0);

    const auto minimisedFor = std::chrono::milliseconds(500);
    auto start = Clock::now();
    int64_t cpuStart = threadCpuMicroseconds();
    std::thread restorer([minimisedFor] {
        std::this_thread::sleep_for(minimisedFor);
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    });
    PlatformMessage message;
    ASSERT_EQ(platformGetMessage(&message), 1);
    auto end = Clock::now();
    int64_t cpuUsed = threadCpuMicroseconds() - cpuStart;
    restorer.join();
    EXPECT_EQ(message.message, msgPaint);
    int64_t waited = microsecondsSince(start, end);
    EXPECT_GE(waited, 490000) << "a paint was offered while minimised";
    // Spinning uses as much of the wait as the machine gives it (on two
    // busy cores still a third of one or more); sleeping uses next to
    // nothing. 5 % of the wait, however long a busy machine made it, is far
    // above the one and far below the other.
    EXPECT_LT(cpuUsed, waited / 20) << "the wait used " << cpuUsed << " us of CPU in " << waited << " us";

    // Hidden (unmapped) is treated alike, and so are keys while minimised.
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    pushKey(SDL_KEYDOWN, SDLK_s);
    EXPECT_EQ(platformPeekMessage(), 1);
    ASSERT_EQ(platformGetMessage(&message), 1);
    EXPECT_EQ(message.message, msgKeyDown);
    EXPECT_EQ(platformPeekMessage(), 0);
    pushKey(SDL_KEYUP, SDLK_s);
    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    std::vector<PlatformMessage> seen = messagesBeforePaint();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, msgKeyUp);
}

// The ways of being away from the window, each with its way back.
struct Absence {
    const char* name;
    uint8_t leave;
    uint8_t back;
};
const Absence absences[] = {
    {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
    {"unmapped", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
    {"another window has the focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
};

// The millisecond clock stands while the player is away from the window
// and runs on from where it stood when the player is back: half a second
// away reads as the few milliseconds around it. A stall while the window
// can be seen counts in full.
TEST_F(SdlPlatform, TheClockStandsWhileThePlayerIsAway)
{
    for (const Absence& absence : absences) {
        SCOPED_TRACE(absence.name);
        uint32_t before = platformMilliseconds();
        pushWindowEvent(absence.leave);
        EXPECT_EQ(platformPeekMessage(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(platformPeekMessage(), 0) << "a paint was offered while away";
        uint32_t away = platformMilliseconds();
        pushWindowEvent(absence.back);
        messagesBeforePaint();
        uint32_t back = platformMilliseconds();
        EXPECT_LT(away - before, 100u) << "the clock ran while the player was away";
        EXPECT_LT(back - before, 100u) << "the clock ran while the player was away";

        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_GE(platformMilliseconds() - back, 300u) << "a stall while seen must count in full";
    }
}

// Away with the window in sight (another window has the focus), an
// uncovering gets one paint, so that the window shows its last picture
// again, and the clock still stands; then nothing until the player is back.
TEST_F(SdlPlatform, AnUncoveredWindowAwayGetsOnePaintAndTheClockStands)
{
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(platformPeekMessage(), 0);
    uint32_t before = platformMilliseconds();
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PlatformMessage message;
    ASSERT_EQ(nextMessage(&message), 1);
    EXPECT_EQ(message.message, msgPaint);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(platformPeekMessage(), 0) << "more than one paint for one uncovering";
    EXPECT_LT(platformMilliseconds() - before, 50u) << "the clock ran while the player was away";
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    messagesBeforePaint();
}

}  // namespace
