// Game pads under real SDL on the X display: SDL's own virtual pads, plugged
// in and out while the backend runs, and the key messages and cursor moves
// the backend makes of them. One window serves every test, as in the
// program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/platform/probe_window.h"
#include "tests/support/virtual_game_pad.h"

// After the test framework, whose names Xlib's macros would take.
#if defined(_WIN32)
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

WindowHandle window = nullptr;

// Messages up to the first paint, which is not among them.
std::vector<PlatformMessage> messagesBeforePaint()
{
    std::vector<PlatformMessage> seen;
    PlatformMessage message;
    while (nextMessage(&message) == 1 && message.message != msgPaint) seen.push_back(message);
    return seen;
}

// Every message for this long.
std::vector<PlatformMessage> messagesFor(std::chrono::milliseconds span)
{
    std::vector<PlatformMessage> seen;
    auto end = Clock::now() + span;
    PlatformMessage message;
    while (Clock::now() < end) {
        // Away from the window no paint comes, and get-message would wait.
        if (!platformPeekMessage()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (platformGetMessage(&message) == 1 && message.message != msgPaint) seen.push_back(message);
    }
    return seen;
}

constexpr intptr_t pressBits = 1;
constexpr intptr_t releaseBits = 1 | intptr_t(1) << 30 | intptr_t(1) << 31;
constexpr intptr_t repeatBits = 1 | intptr_t(1) << 30;

bool isKey(const PlatformMessage& message)
{
    return message.message == msgKeyDown || message.message == msgKeyUp;
}

std::vector<PlatformMessage> keyMessages(const std::vector<PlatformMessage>& messages)
{
    std::vector<PlatformMessage> keys;
    for (const PlatformMessage& message : messages) {
        if (isKey(message)) keys.push_back(message);
    }
    return keys;
}

// The keys of the messages, after checking that each is the given message
// with the given bits.
std::set<uintptr_t> keysOf(const std::vector<PlatformMessage>& messages, uint32_t kind, intptr_t bits)
{
    std::set<uintptr_t> keys;
    for (const PlatformMessage& message : messages) {
        EXPECT_EQ(message.message, kind) << "key " << message.wParam;
        EXPECT_EQ(message.lParam, bits) << "key " << message.wParam;
        EXPECT_EQ(message.window, window);
        EXPECT_TRUE(keys.insert(message.wParam).second) << "key " << message.wParam << " twice";
    }
    return keys;
}

void pushKey(uint32_t type, SDL_Keycode key)
{
    SDL_Event event = {};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A pad of SDL's virtual kind, which SDL maps as a standard game
// controller: button n is SDL_GameControllerButton n, axis n is
// SDL_GameControllerAxis n.
struct VirtualPad {
    SDL_Joystick* joystick;
    SDL_JoystickID id;
};

// A control and how far it is moved: buttons 0 or 1; stick axes −32768 to
// 32767; triggers as the game controller reports them, 0 to 32767.
struct Control {
    int button;  // -1 for an axis
    int axis;
    int value;
};

Control button(SDL_GameControllerButton which)
{
    return {which, -1, 1};
}

Control axis(SDL_GameControllerAxis which, double fraction)
{
    return {-1, which, static_cast<int>(std::lround(fraction * (fraction < 0 ? 32768 : 32767)))};
}

bool isTrigger(int which)
{
    return which == SDL_CONTROLLER_AXIS_TRIGGERLEFT || which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

void setControl(const VirtualPad& pad, const Control& control, bool moved)
{
    if (control.button >= 0) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad.joystick, control.button, moved ? 1 : 0), 0) << SDL_GetError();
        return;
    }
    int value = moved ? control.value : 0;
    // A trigger's raw axis spans the whole range, its rest at the bottom.
    if (isTrigger(control.axis)) value = value * 2 - 32768;
    if (value > 32767) value = 32767;
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad.joystick, control.axis, static_cast<Sint16>(value)), 0) << SDL_GetError();
}

VirtualPad attachPad()
{
    int index = attachVirtualGamePad("test pad");
    EXPECT_GE(index, 0) << SDL_GetError();
    VirtualPad pad = {SDL_JoystickOpen(index), -1};
    EXPECT_NE(pad.joystick, nullptr) << SDL_GetError();
    if (!pad.joystick) return pad;
    pad.id = SDL_JoystickInstanceID(pad.joystick);
    setControl(pad, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), false);
    setControl(pad, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), false);
    return pad;
}

void detachPad(VirtualPad& pad)
{
    if (!pad.joystick) return;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == pad.id) SDL_JoystickDetachVirtual(index);
    }
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
}

VirtualPad padBeforeStart = {nullptr, -1};

class SdlGamepad : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One pad is there before the program's window.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) padBeforeStart = attachPad();
        window = openProbeWindow();
    }

    void SetUp() override
    {
        ASSERT_NE(window, nullptr) << "no window on the display (is DISPLAY set?)";
        ASSERT_NE(padBeforeStart.joystick, nullptr) << "no virtual pad: " << SDL_GetError();
        // Focus comes with the window's appearance; SDL hears pads only then.
        auto end = Clock::now() + std::chrono::seconds(5);
        while (SDL_GetKeyboardFocus() == nullptr && Clock::now() < end) messagesBeforePaint();
        ASSERT_NE(SDL_GetKeyboardFocus(), nullptr) << "the window never had the focus";
        messagesBeforePaint();
    }

    void TearDown() override
    {
        for (VirtualPad& pad : plugged) detachPad(pad);
        if (window) messagesBeforePaint();  // without a window no paint ever comes
    }

    VirtualPad plugIn()
    {
        plugged.push_back(attachPad());
        return plugged.back();
    }

    void unplug(const VirtualPad& pad)
    {
        for (VirtualPad& mine : plugged) {
            if (mine.id == pad.id) detachPad(mine);
        }
    }

    std::vector<VirtualPad> plugged;
};

TEST_F(SdlGamepad, APadPluggedInBeforeTheWindowIsTaken)
{
    setControl(padBeforeStart, button(SDL_CONTROLLER_BUTTON_A), true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), std::set<uintptr_t>{vkSpace});
    setControl(padBeforeStart, button(SDL_CONTROLLER_BUTTON_A), false);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), std::set<uintptr_t>{vkSpace});
}

struct TableRow {
    const char* name;
    std::vector<Control> controls;
    std::set<uintptr_t> keys;
};

// Each row moved on a pad plugged in while the program runs: its keys go
// down, with nothing else, and come up again when the controls rest.
TEST_F(SdlGamepad, EveryPadControlIsTheKeyItStandsFor)
{
    VirtualPad pad = plugIn();
    EXPECT_TRUE(keyMessages(messagesBeforePaint()).empty()) << "plugging in pressed a key";
    const TableRow rows[] = {
        {"D-pad up", {button(SDL_CONTROLLER_BUTTON_DPAD_UP)}, {vkUp}},
        {"D-pad down", {button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, {vkDown}},
        {"D-pad left", {button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, {vkLeft}},
        {"D-pad right", {button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, {vkRight}},
        {"left stick up", {axis(SDL_CONTROLLER_AXIS_LEFTY, -1)}, {vkUp}},
        {"left stick down", {axis(SDL_CONTROLLER_AXIS_LEFTY, 1)}, {vkDown}},
        {"left stick left", {axis(SDL_CONTROLLER_AXIS_LEFTX, -1)}, {vkLeft}},
        {"left stick right", {axis(SDL_CONTROLLER_AXIS_LEFTX, 1)}, {vkRight}},
        {"left stick right past half way", {axis(SDL_CONTROLLER_AXIS_LEFTX, 0.55)}, {vkRight}},
        {"left stick up-left", {axis(SDL_CONTROLLER_AXIS_LEFTX, -0.8), axis(SDL_CONTROLLER_AXIS_LEFTY, -0.8)}, {vkUp, vkLeft}},
        {"left stick short of half way", {axis(SDL_CONTROLLER_AXIS_LEFTX, -0.45), axis(SDL_CONTROLLER_AXIS_LEFTY, 0.45)}, {}},
        {"A", {button(SDL_CONTROLLER_BUTTON_A)}, {vkSpace}},
        {"B", {button(SDL_CONTROLLER_BUTTON_B)}, {vkB}},
        {"X", {button(SDL_CONTROLLER_BUTTON_X)}, {vkX}},
        {"right trigger", {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1)}, {vkX}},
        {"right trigger past half way", {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.55)}, {vkX}},
        {"right trigger short of half way", {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45)}, {}},
        {"X and right trigger", {button(SDL_CONTROLLER_BUTTON_X), axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1)}, {vkX}},
        {"Y", {button(SDL_CONTROLLER_BUTTON_Y)}, {vkV}},
        {"left shoulder", {button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}, {vkHome}},
        {"right shoulder", {button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}, {vkEnd}},
        {"left stick pressed", {button(SDL_CONTROLLER_BUTTON_LEFTSTICK)}, {vkL}},
        {"Back", {button(SDL_CONTROLLER_BUTTON_BACK)}, {vkC}},
        {"Start", {button(SDL_CONTROLLER_BUTTON_START)}, {vkS}},
        {"Start and Back", {button(SDL_CONTROLLER_BUTTON_START), button(SDL_CONTROLLER_BUTTON_BACK)}, {vkS, vkC, vkEscape}},
        {"guide", {button(SDL_CONTROLLER_BUTTON_GUIDE)}, {}},
        {"right stick pressed", {button(SDL_CONTROLLER_BUTTON_RIGHTSTICK)}, {}},
        {"left trigger", {axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1)}, {}},
        {"right stick", {axis(SDL_CONTROLLER_AXIS_RIGHTX, 1), axis(SDL_CONTROLLER_AXIS_RIGHTY, 1)}, {}},
    };
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (const Control& control : row.controls) setControl(pad, control, true);
        EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), row.keys);
        for (const Control& control : row.controls) setControl(pad, control, false);
        EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), row.keys);
    }
}

// Back let go while Start is held ends the quit chord, and Start stays.
TEST_F(SdlGamepad, StartAndBackAreEscapeOnlyWhileBothAreHeld)
{
    VirtualPad pad = plugIn();
    setControl(pad, button(SDL_CONTROLLER_BUTTON_START), true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), std::set<uintptr_t>{vkS});
    setControl(pad, button(SDL_CONTROLLER_BUTTON_BACK), true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), (std::set<uintptr_t>{vkC, vkEscape}));
    setControl(pad, button(SDL_CONTROLLER_BUTTON_BACK), false);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), (std::set<uintptr_t>{vkC, vkEscape}));
    setControl(pad, button(SDL_CONTROLLER_BUTTON_START), false);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), std::set<uintptr_t>{vkS});
}

// A stick that went past half way lets go only nearer the rest, so one
// held at half way cannot chatter.
TEST_F(SdlGamepad, AStickHeldNearHalfWayDoesNotChatter)
{
    VirtualPad pad = plugIn();
    const double path[] = {0.52, 0.48, 0.51, 0.45, 0.52, 0.3, 0.52, 0.49, 0};
    std::vector<uint32_t> seen;
    for (double at : path) {
        setControl(pad, axis(SDL_CONTROLLER_AXIS_LEFTX, at), true);
        for (const PlatformMessage& message : keyMessages(messagesBeforePaint())) {
            EXPECT_EQ(message.wParam, vkRight);
            seen.push_back(message.message);
        }
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{msgKeyDown, msgKeyUp, msgKeyDown, msgKeyUp}));
}

struct SharedKeyCase {
    const char* name;
    bool padFirst;  // the pad takes the key first
    bool padLetsGoFirst;
};

// The keyboard's X and the pad's X are one key: down once, and up only when
// neither holds it. A second holder's press reads as a key already down.
TEST_F(SdlGamepad, KeyboardAndPadHoldingTheSameKeyAreOneKey)
{
    VirtualPad pad = plugIn();
    const SharedKeyCase cases[] = {
        {"keyboard, pad, keyboard up, pad up", false, false},
        {"keyboard, pad, pad up, keyboard up", false, true},
        {"pad, keyboard, pad up, keyboard up", true, true},
        {"pad, keyboard, keyboard up, pad up", true, false},
    };
    auto padX = [&](bool held) { setControl(pad, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1), held); };
    auto keyboardX = [](bool held) { pushKey(held ? SDL_KEYDOWN : SDL_KEYUP, SDLK_x); };
    for (const SharedKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.padFirst) padX(true); else keyboardX(true);
        std::vector<PlatformMessage> first = keyMessages(messagesBeforePaint());
        EXPECT_EQ(keysOf(first, msgKeyDown, pressBits), std::set<uintptr_t>{vkX});

        if (c.padFirst) keyboardX(true); else padX(true);
        std::vector<PlatformMessage> second = keyMessages(messagesBeforePaint());
        if (c.padFirst) {
            // The keyboard's own press is heard, as one of a key already down.
            EXPECT_EQ(keysOf(second, msgKeyDown, repeatBits), std::set<uintptr_t>{vkX});
        } else {
            EXPECT_TRUE(second.empty());
        }

        if (c.padLetsGoFirst) padX(false); else keyboardX(false);
        EXPECT_TRUE(keyMessages(messagesBeforePaint()).empty()) << "the key came up while still held";

        if (c.padLetsGoFirst) keyboardX(false); else padX(false);
        EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), std::set<uintptr_t>{vkX});
    }
}

// Unplugged while holding drive, turn, lift, fire and the camera: every key
// it held comes up at once, except one the keyboard still holds.
TEST_F(SdlGamepad, UnpluggingReleasesEverythingThePadHeld)
{
    VirtualPad pad = plugIn();
    const Control held[] = {
        button(SDL_CONTROLLER_BUTTON_A),           button(SDL_CONTROLLER_BUTTON_X),
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1), axis(SDL_CONTROLLER_AXIS_LEFTX, -1),
        button(SDL_CONTROLLER_BUTTON_DPAD_UP),     button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
        button(SDL_CONTROLLER_BUTTON_B),
    };
    pushKey(SDL_KEYDOWN, SDLK_b);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), std::set<uintptr_t>{vkB});
    for (const Control& control : held) setControl(pad, control, true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits),
              (std::set<uintptr_t>{vkSpace, vkX, vkLeft, vkUp, vkHome}));

    unplug(pad);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits),
              (std::set<uintptr_t>{vkSpace, vkX, vkLeft, vkUp, vkHome}));
    // Nothing stays behind: no repeats of what it held.
    EXPECT_TRUE(keyMessages(messagesFor(std::chrono::milliseconds(800))).empty());
    pushKey(SDL_KEYUP, SDLK_b);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), std::set<uintptr_t>{vkB});
}

// Two pads play at once; a key both hold comes up with the last of them,
// and unplugging one leaves the other's keys held.
TEST_F(SdlGamepad, TwoPadsWorkTogether)
{
    VirtualPad one = plugIn();
    VirtualPad two = plugIn();
    setControl(one, button(SDL_CONTROLLER_BUTTON_A), true);
    setControl(two, button(SDL_CONTROLLER_BUTTON_A), true);
    setControl(one, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), true);
    setControl(two, axis(SDL_CONTROLLER_AXIS_LEFTX, 1), true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits),
              (std::set<uintptr_t>{vkSpace, vkLeft, vkRight}));

    setControl(one, button(SDL_CONTROLLER_BUTTON_A), false);
    EXPECT_TRUE(keyMessages(messagesBeforePaint()).empty()) << "Space came up while the second pad holds it";

    setControl(one, button(SDL_CONTROLLER_BUTTON_A), true);
    messagesBeforePaint();
    unplug(two);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits), std::set<uintptr_t>{vkRight});

    setControl(one, button(SDL_CONTROLLER_BUTTON_X), true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), std::set<uintptr_t>{vkX});
    unplug(one);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyUp, releaseBits),
              (std::set<uintptr_t>{vkSpace, vkLeft, vkX}));
}

int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Held, a pad's key repeats as a keyboard's does on the X server's default
// schedule (660 ms, then 25 a second); released, the repeats stop. Timed on
// the layer's clock, which the schedule runs on, with the test's own looks
// at the queue noted: a busy machine delays a repeat until the next look
// (or skips one behind a slow look), never brings one early.
TEST_F(SdlGamepad, AHeldControlRepeatsLikeAKey)
{
    VirtualPad pad = plugIn();
    uint32_t beforePress = platformMilliseconds();
    setControl(pad, button(SDL_CONTROLLER_BUTTON_Y), true);
    auto start = Clock::now();
    uint32_t pressedAt = 0;
    std::vector<uint32_t> repeatsAt;  // layer milliseconds when taken
    uint32_t lastLook = beforePress;
    uint32_t largestGap = 0;  // between two looks
    PlatformMessage message;
    int presses = 0;
    while (millisecondsSince(start) < 1500) {
        int got = nextMessage(&message);
        uint32_t now = platformMilliseconds();
        if (now - lastLook > largestGap) largestGap = now - lastLook;
        lastLook = now;
        if (got != 1 || !isKey(message)) continue;
        EXPECT_EQ(message.message, msgKeyDown);
        EXPECT_EQ(message.wParam, vkV);
        if (message.lParam == pressBits) {
            ++presses;
            pressedAt = now;
        } else {
            EXPECT_EQ(message.lParam, repeatBits);
            repeatsAt.push_back(now);
        }
    }
    uint32_t end = platformMilliseconds();
    EXPECT_EQ(presses, 1);
    ASSERT_GE(repeatsAt.size(), 3u) << "fewer than three repeats in 1.5 s";
    std::vector<uint32_t> spacings;
    for (size_t i = 1; i < repeatsAt.size(); ++i) spacings.push_back(repeatsAt[i] - repeatsAt[i - 1]);
    std::sort(spacings.begin(), spacings.end());
    uint32_t median = spacings[spacings.size() / 2];
    std::printf("first repeat %u ms after the press, %zu repeats, median spacing %u ms, largest gap between looks %u ms\n",
                repeatsAt.front() - pressedAt, repeatsAt.size(), median, largestGap);
    // Never early: 660 ms after the press at least, which came after
    // beforePress; late by no more than the look that took it.
    EXPECT_GE(repeatsAt.front() - beforePress, 660u);
    EXPECT_LE(repeatsAt.front() - pressedAt, 660u + largestGap + 2);
    // 25 a second: a late look shortens one spacing and lengthens the next.
    EXPECT_GE(median, 36u);
    EXPECT_LE(median, 44u);
    EXPECT_LE(repeatsAt.size(), 1 + (end - beforePress - 660) / 40) << "more repeats than the schedule has";
    // They go on to the end of the hold.
    EXPECT_GE(repeatsAt.back() + 40 + largestGap + 2, end);

    setControl(pad, button(SDL_CONTROLLER_BUTTON_Y), false);
    std::vector<PlatformMessage> after = keyMessages(messagesFor(std::chrono::milliseconds(300)));
    EXPECT_EQ(keysOf(after, msgKeyUp, releaseBits), std::set<uintptr_t>{vkV});
}

// The right stick's motion as the program's mouse look sees it: the cursor
// put back at the centre after each move, and the distance added up.
struct Travel {
    double x;
    double y;
    int moves;
    int largestMove;      // pixels along either axis
    uint32_t largestGap;  // layer milliseconds between two looks at the queue
};

Travel lookFor(std::chrono::milliseconds span)
{
    Travel travel = {0, 0, 0, 0, 0};
    auto end = Clock::now() + span;
    PlatformMessage message;
    uint32_t lastLook = platformMilliseconds();
    while (Clock::now() < end) {
        int got = nextMessage(&message);
        uint32_t now = platformMilliseconds();
        travel.largestGap = std::max(travel.largestGap, now - lastLook);
        lastLook = now;
        if (got != 1 || message.message != msgMouseMove) continue;
        int x = 0;
        int y = 0;
        platformGetCursorPos(&x, &y);
        if (x == 400 && y == 300) continue;
        travel.x += x - 400;
        travel.y += y - 300;
        ++travel.moves;
        travel.largestMove = std::max({travel.largestMove, std::abs(x - 400), std::abs(y - 300)});
        platformSetCursorPos(400, 300);
    }
    return travel;
}

struct StickCase {
    const char* name;
    double x;
    double y;
    double speedX;  // pixels a second
    double speedY;
};

// Full deflection is 1000 pixels a second whatever the direction; a small
// dead zone gives nothing; past it the speed grows from nothing, and slow
// speeds of under a pixel per move still add up. The stick is held still,
// so no event comes from it while it moves the cursor. Timed on the layer's
// clock: the stick counts from the look that takes its move to the look
// that takes its return, and each of those looks lies between the two
// readings around it.
TEST_F(SdlGamepad, TheRightStickLooksAroundAtItsRate)
{
    VirtualPad pad = plugIn();
    platformSetCursorPos(400, 300);
    lookFor(std::chrono::milliseconds(100));
    const double deadZone = 8689.0 / 32767.0;
    auto beyond = [&](double at) { return 1000 * (at - deadZone) / (1 - deadZone); };
    const StickCase cases[] = {
        {"full right", 1, 0, 1000, 0},
        {"full up", 0, -1, 0, -1000},
        {"full down-left", -0.7071, 0.7071, -707.1, 707.1},
        {"half left", -0.5, 0, -beyond(0.5), 0},
        {"just past the dead zone, down", 0, 0.32, 0, beyond(0.32)},
        {"inside the dead zone", 0.18, -0.18, 0, 0},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t beforeSet = platformMilliseconds();
        setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTX, c.x), true);
        setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTY, c.y), true);
        platformPeekMessage();
        uint32_t afterSet = platformMilliseconds();
        Travel held = lookFor(std::chrono::milliseconds(700));
        uint32_t beforeReset = platformMilliseconds();
        setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), false);
        setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTY, 0), false);
        platformPeekMessage();
        uint32_t afterReset = platformMilliseconds();
        Travel rest = lookFor(std::chrono::milliseconds(100));  // what was still under way
        double shortest = (beforeReset - afterSet) / 1000.0;
        double longest = (afterReset - beforeSet) / 1000.0;
        auto within = [&](double moved, double speed) {
            double low = std::fmin(speed * shortest, speed * longest);
            double high = std::fmax(speed * shortest, speed * longest);
            // The clock reads whole milliseconds; a fraction of a pixel is
            // forgotten at rest, on each axis.
            double slack = std::fabs(speed) * 0.002 + 2;
            return moved >= low - slack && moved <= high + slack;
        };
        EXPECT_PRED2(within, held.x + rest.x, c.speedX) << shortest << " to " << longest << " s";
        EXPECT_PRED2(within, held.y + rest.y, c.speedY) << shortest << " to " << longest << " s";
        if (c.speedX != 0 || c.speedY != 0) {
            // Steadily, not in a few jumps: no move is larger than the time
            // since the look before it owes (with the 8 ms between moves).
            double fastest = std::fmax(std::fabs(c.speedX), std::fabs(c.speedY));
            EXPECT_LE(held.largestMove, fastest * (held.largestGap + 8) / 1000 + 2)
                << "largest gap between looks " << held.largestGap << " ms";
            EXPECT_GE(held.moves, 2);
        } else {
            EXPECT_EQ(held.moves, 0);
        }
    }
}

#if !defined(_WIN32)
// Stopped for a second from outside (SIGSTOP, as a debugger or Ctrl+Z
// would) with the right stick held at full right: the camera turns only for
// the time the layer's clock counts, which leaves the stop out, and does
// not jump when the process goes on.
TEST_F(SdlGamepad, AStopWithTheStickHeldMovesNothing)
{
    VirtualPad pad = plugIn();
    platformSetCursorPos(400, 300);
    lookFor(std::chrono::milliseconds(100));
    const int64_t stoppedMs = 1000;
    uint32_t seenBefore = platformMilliseconds();
    auto start = Clock::now();
    setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTX, 1), true);
    platformPeekMessage();
    uint32_t seenAfterSet = platformMilliseconds();
    pid_t stopper = fork();
    if (stopper == 0) {
        // Only what a forked child of a threaded process may call.
        pid_t parent = getppid();
        usleep(300000);
        kill(parent, SIGSTOP);
        usleep(static_cast<useconds_t>(stoppedMs * 1000));
        kill(parent, SIGCONT);
        _exit(0);
    }
    ASSERT_GT(stopper, 0);
    Travel held = lookFor(std::chrono::milliseconds(stoppedMs + 700));
    uint32_t seenBeforeReset = platformMilliseconds();
    setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), false);
    platformPeekMessage();
    uint32_t seenAfterReset = platformMilliseconds();
    int64_t realMs = millisecondsSince(start);
    Travel rest = lookFor(std::chrono::milliseconds(100));
    int status = 0;
    ASSERT_EQ(waitpid(stopper, &status, 0), stopper);
    double x = held.x + rest.x;
    std::printf("stopped %lld ms of %lld ms: %.0f pixels turned in %u to %u ms seen\n",
                static_cast<long long>(stoppedMs), static_cast<long long>(realMs), x,
                seenBeforeReset - seenAfterSet, seenAfterReset - seenBefore);
    ASSERT_GE(realMs - (seenAfterReset - seenBefore), stoppedMs - 50) << "the process was not stopped";
    // The stick counts from the look that took its move to the one that
    // took its return, both within the readings around them.
    EXPECT_GE(x, 1000.0 * (seenBeforeReset - seenAfterSet) / 1000 * 0.97 - 3);
    EXPECT_LE(x, 1000.0 * (seenAfterReset - seenBefore) / 1000 * 1.03 + 3);
    EXPECT_EQ(held.y + rest.y, 0);
}
#endif

// The keyboard focus given to no window, as the desktop does when the
// player turns to something else.
void takeTheFocusAway()
{
#if defined(_WIN32)
    // A window of another kind comes to the front and takes the keyboard.
    static HWND elsewhere = CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(elsewhere, nullptr);
    SetForegroundWindow(elsewhere);
    SetFocus(elsewhere);
#else
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
#endif
}

// The focus leaves the window while the right stick and A are held: the
// cursor stays where it is and A does not repeat; back in focus, both go on.
TEST_F(SdlGamepad, OnlyTheFocusedWindowIsMovedAndRepeated)
{
    VirtualPad pad = plugIn();
    setControl(pad, button(SDL_CONTROLLER_BUTTON_A), true);
    setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTX, 1), true);
    EXPECT_EQ(keysOf(keyMessages(messagesBeforePaint()), msgKeyDown, pressBits), std::set<uintptr_t>{vkSpace});
    takeTheFocusAway();
    auto end = Clock::now() + std::chrono::seconds(5);
    while (SDL_GetKeyboardFocus() != nullptr && Clock::now() < end) messagesFor(std::chrono::milliseconds(20));
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr) << "the window kept the focus";
    platformSetCursorPos(400, 300);
    std::vector<PlatformMessage> away = messagesFor(std::chrono::milliseconds(1000));
    int x = 0;
    int y = 0;
    platformGetCursorPos(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_TRUE(keyMessages(away).empty()) << "A repeated without the focus";

    platformSetFocus(window);
    end = Clock::now() + std::chrono::seconds(5);
    while (SDL_GetKeyboardFocus() == nullptr && Clock::now() < end) messagesFor(std::chrono::milliseconds(20));
    ASSERT_NE(SDL_GetKeyboardFocus(), nullptr) << "the focus did not come back";
    platformSetCursorPos(400, 300);
    Travel back = lookFor(std::chrono::milliseconds(300));
    EXPECT_GE(back.x, 100) << "the stick no longer looks around";
    setControl(pad, axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), false);
    // The repeat delay counts only time the player saw, so the first repeat
    // may still be up to its whole delay away.
    std::vector<PlatformMessage> repeats = keyMessages(messagesFor(std::chrono::milliseconds(1000)));
    EXPECT_FALSE(repeats.empty()) << "A no longer repeats";
    for (const PlatformMessage& message : repeats) {
        EXPECT_EQ(message.message, msgKeyDown);
        EXPECT_EQ(message.wParam, vkSpace);
        EXPECT_EQ(message.lParam, repeatBits);
    }
}

}  // namespace
