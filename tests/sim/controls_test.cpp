#include <gtest/gtest.h>

#include <cmath>

#include "sim_test_state.h"

namespace {

class Controls : public ::testing::Test {
protected:
    void SetUp() override { startScriptedProgram(); }
    void TearDown() override { releaseTestPools(); }

    int shots() { return countLiveParticles(shotPool, shotPoolCapacity, ParticleKind::shot); }
};

}  // namespace

// The first step that sees X held fires at once; after that one shot each
// time more than 0.14 s has been summed: every ninth frame of 16 ms.
TEST_F(Controls, FireKeyFiresAtOnceThenEveryNinthFrame)
{
    frameAt(1000);
    messageAt(1010, msgKeyDown, vkX);
    EXPECT_EQ(shots(), 1) << "the press fires inside its key event";

    std::vector<uint32_t> fired;
    int before = shots();
    for (uint32_t t = 1016; t <= 1016 + 40 * 16; t += 16) {
        frameAt(t);
        if (shots() > before) fired.push_back(t);
        before = shots();
    }
    ASSERT_GE(fired.size(), 3u);
    // 6 ms from the key event to the frame at 1016, then 16 ms a frame:
    // eight more frames make 0.134 s, the ninth 0.150 s.
    EXPECT_EQ(fired[0], 1016u + 9 * 16);
    EXPECT_EQ(fired[1] - fired[0], 9u * 16u);
    EXPECT_EQ(fired[2] - fired[1], 9u * 16u);

    messageAt(2000, msgKeyUp, vkX);
    EXPECT_FLOAT_EQ(controls.fireKeyTimer, 0.14f) << "the timer rests at the threshold while X is up";
    int count = shots();
    messageAt(2001, msgKeyDown, vkX);
    EXPECT_EQ(shots(), count + 1) << "the next press fires at once again";
}

// The first step that sees X held fires, whatever its delta: the timer rests
// at 0.14f, which is above 0.14. A delta of 0 comes from a key event in the
// same millisecond as another key (a chord) or as a frame, and from the very
// first controls step. Later shots need a sum above 0.14 s; a sum of exactly
// 0.14f is above it (reached from a clock near 0, where the float seconds
// are fine enough).
TEST_F(Controls, FireKeyFiresAtOnceWhateverTheDelta)
{
    constexpr uint32_t frame = 0;  // a step that is a frame, not a message
    struct Step {
        uint32_t ms, message, key;
        int shots;  // shots alive after the step
    };
    struct Case {
        const char* what;
        Step steps[5];
    };
    const Case cases[] = {
        {"X 10 ms after a frame", {{1000, frame, 0, 0}, {1010, msgKeyDown, vkX, 1}, {1016, frame, 0, 1}}},
        {"chord: Up, then X in the same ms",
         {{1000, frame, 0, 0}, {1010, msgKeyDown, vkUp, 0}, {1010, msgKeyDown, vkX, 1}, {1016, frame, 0, 1}}},
        {"chord: X, then Up in the same ms",
         {{1000, frame, 0, 0}, {1010, msgKeyDown, vkX, 1}, {1010, msgKeyDown, vkUp, 1}, {1016, frame, 0, 1}}},
        {"chord of three at a frame's time",
         {{1000, frame, 0, 0}, {1016, msgKeyDown, vkLeft, 0}, {1016, msgKeyDown, vkSpace, 0},
          {1016, msgKeyDown, vkX, 1}, {1016, frame, 0, 1}}},
        {"X at the time of the frame just run", {{1000, frame, 0, 0}, {1000, msgKeyDown, vkX, 1}, {1016, frame, 0, 1}}},
        {"X before the frame of its own ms", {{1000, frame, 0, 0}, {1016, msgKeyDown, vkX, 1}, {1016, frame, 0, 1}}},
        {"X before any frame (the first delta is 0)", {{1000, msgKeyDown, vkX, 1}, {1000, frame, 0, 1}}},
        {"X released and pressed again in one ms",
         {{1000, frame, 0, 0}, {1010, msgKeyDown, vkX, 1}, {1010, msgKeyUp, vkX, 1}, {1010, msgKeyDown, vkX, 2}}},
        {"a sum of exactly 0.14f fires",
         {{1, frame, 0, 0}, {1, msgKeyDown, vkX, 1}, {2, frame, 0, 1}, {141, frame, 0, 2}}},
    };
    for (const Case& c : cases) {
        startScriptedProgram();
        for (const Step& step : c.steps) {
            if (step.ms == 0) break;
            if (step.message == frame)
                frameAt(step.ms);
            else
                messageAt(step.ms, step.message, step.key);
            EXPECT_EQ(shots(), step.shots) << c.what << ", after the step at " << step.ms << " ms";
        }
    }
}

// A press acts once: auto-repeated key-down messages find the latch set.
TEST_F(Controls, PressKeysToggleOncePerPressUnderAutoRepeat)
{
    const struct {
        uint32_t key;
        const char* what;
    } keys[] = {{vkC, "C"}, {vkL, "L"}, {vkV, "V"}};
    for (const auto& k : keys) {
        startScriptedProgram();
        auto state = [&] {
            if (k.key == vkC) return controls.cloudsShown;
            if (k.key == vkL) return static_cast<int>(camera.followHeading);
            return static_cast<int>(camera.mode);
        };
        int start = state();
        for (int repeat = 0; repeat < 5; ++repeat) messageAt(1000 + repeat * 30, msgKeyDown, k.key);
        frameAt(1200);
        EXPECT_NE(state(), start) << k.what;
        messageAt(1300, msgKeyUp, k.key);
        EXPECT_NE(state(), start) << k.what << ": releasing does not toggle";
        messageAt(1400, msgKeyDown, k.key);
        messageAt(1430, msgKeyDown, k.key);
        EXPECT_EQ(state(), start) << k.what << ": the second press toggles back";
    }
}

// External → cockpit: yaw and pitch 0, distance kept. Cockpit → external:
// behind the craft (yaw −heading), pitch 25, distance −7.
TEST_F(Controls, CameraSwitchValues)
{
    camera.yaw = 120.0f;
    camera.pitch = 40.0f;
    camera.distance = -30.0f;
    craft.heading = 75.0f;
    messageAt(1000, msgKeyDown, vkV);
    EXPECT_EQ(camera.mode, CameraMode::cockpit);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
    EXPECT_EQ(camera.distance, -30.0f);
    messageAt(1000, msgKeyUp, vkV);

    camera.yaw = 33.0f;
    camera.pitch = 300.0f;
    messageAt(1000, msgKeyDown, vkV);
    EXPECT_EQ(camera.mode, CameraMode::external);
    EXPECT_EQ(camera.yaw, -75.0f);
    EXPECT_EQ(camera.pitch, 25.0f);
    EXPECT_EQ(camera.distance, -7.0f);
}

// Home and End move the camera at 8 per second, held within [−200, −1].
TEST_F(Controls, CameraDistanceIsClamped)
{
    struct Case {
        const char* what;
        bool home, end;
        float start, seconds, result;
    };
    const Case cases[] = {
        {"Home from -1.5 for 1 s", true, false, -1.5f, 1.0f, -1.0f},
        {"Home from -20 for 1 s", true, false, -20.0f, 1.0f, -12.0f},
        {"End from -20 for 1 s", false, true, -20.0f, 1.0f, -28.0f},
        {"End from -195 for 1 s", false, true, -195.0f, 1.0f, -200.0f},
        {"both", true, true, -20.0f, 1.0f, -20.0f},
    };
    for (const Case& c : cases) {
        startScriptedProgram();
        camera.mode = CameraMode::cockpit;  // the keys act in either mode
        camera.distance = c.start;
        frameAt(1000);
        keyDown[vkHome] = c.home;
        keyDown[vkEnd] = c.end;
        scripted.clockMs = 1000 + static_cast<uint32_t>(c.seconds * 1000);
        applyControls();
        EXPECT_FLOAT_EQ(camera.distance, c.result) << c.what;
    }
}

// A key-down event credits the interval since the previous step to the key
// just pressed; a key-up event does not credit the interval before it.
TEST_F(Controls, KeyEventsShareTheControlsClock)
{
    frameAt(1000);
    messageAt(1500, msgKeyDown, vkUp);
    EXPECT_FLOAT_EQ(craft.drive, -6.0f);
    messageAt(1750, msgKeyUp, vkUp);
    EXPECT_FLOAT_EQ(craft.drive, -6.0f);
    messageAt(1800, msgKeyDown, vkDown);
    EXPECT_FLOAT_EQ(craft.drive, -6.0f + 12.0f * 0.05f);
}

// Turning is clamped to ±80 by the controls; the craft keeps turning after
// S, which resets only position and motion.
TEST_F(Controls, ResetDuringATurnKeepsTheTurn)
{
    messageAt(1000, msgKeyDown, vkLeft);
    messageAt(1000, msgKeyDown, vkSpace);
    messageAt(1000, msgKeyDown, vkUp);
    for (uint32_t t = 1000; t <= 3000; t += 16) frameAt(t);
    ASSERT_EQ(craft.turnRate, 80.0f);
    float heading = craft.heading;
    int exhaustAlive = countLiveParticles(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust);
    ASSERT_GT(exhaustAlive, 0);

    messageAt(3000, msgKeyDown, vkS);
    EXPECT_EQ(craft.position.x, startPosition.x);
    EXPECT_EQ(craft.position.y, startPosition.y);
    EXPECT_EQ(craft.position.z, startPosition.z);
    EXPECT_EQ(craft.velocity.x, 0.0f);
    EXPECT_EQ(craft.velocity.y, 0.0f);
    EXPECT_EQ(craft.velocity.z, 0.0f);
    EXPECT_EQ(craft.thrust, 0.0f) << "the reset comes after the lift keys in the step";
    EXPECT_FLOAT_EQ(craft.drive, 0.0f);
    EXPECT_EQ(craft.turnRate, 80.0f);
    EXPECT_EQ(craft.heading, heading);
    EXPECT_EQ(countLiveParticles(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust), exhaustAlive);

    frameAt(3016);
    EXPECT_NE(craft.heading, heading) << "still turning";
}

// In the external view with follow on, the camera yaw turns with the craft.
TEST_F(Controls, HeadingFollow)
{
    struct Case {
        const char* what;
        CameraMode mode;
        int follow;
        bool turns;
    };
    const Case cases[] = {
        {"external, follow", CameraMode::external, 1, true},
        {"external, no follow", CameraMode::external, 0, false},
        {"cockpit, follow", CameraMode::cockpit, 1, false},
    };
    for (const Case& c : cases) {
        startScriptedProgram();
        camera.mode = c.mode;
        camera.followHeading = static_cast<uint8_t>(c.follow);
        camera.yaw = 100.0f;
        craft.turnRate = 40.0f;
        frameAt(1000);
        scripted.clockMs = 1500;
        applyControls();
        EXPECT_FLOAT_EQ(camera.yaw, c.turns ? 100.0f - 40.0f * 0.5f : 100.0f) << c.what;
    }
}

// Escape closes from inside its key event; the rest of that step still runs,
// and no later step does anything.
TEST_F(Controls, EscapeClosesAtOnce)
{
    frameAt(1000);
    keyDown[vkV] = 1;  // a press seen in the same step as Escape
    messageAt(1100, msgKeyDown, vkEscape);
    EXPECT_EQ(quitting, 1);
    EXPECT_EQ(shotPool, nullptr) << "the close sequence released the pools";
    EXPECT_EQ(camera.mode, CameraMode::cockpit) << "the steps after the close request still ran";

    float drive = craft.drive;
    float previous = controls.controlsClock.previous;
    messageAt(1200, msgKeyDown, vkUp);
    messageAt(1300, msgKeyDown, vkX);
    frameAt(1400);
    EXPECT_EQ(craft.drive, drive);
    EXPECT_EQ(controls.controlsClock.previous, previous) << "a step after closing takes no delta";
    EXPECT_EQ(scripted.tally[callPostQuitMessage], 1u);
}

// Keys without a binding change nothing but still run the step. Each key
// is pressed 5 ms after the step before and held 5 ms, so a key acting like
// a held binding would be credited time; none may close the program.
TEST_F(Controls, UnboundKeysChangeNothing)
{
    frameAt(1000);
    CraftState before = craft;
    CameraState cameraBefore = camera;
    float previous = controls.controlsClock.previous;
    uint32_t t = 1000;
    for (uint32_t key = 0; key < 256; ++key) {
        bool bound = key == vkEscape || key == vkSpace || key == vkEnd || key == vkHome ||
                     (key >= vkLeft && key <= vkDown) || key == vkB || key == vkC || key == vkL ||
                     key == vkS || key == vkV || key == vkX;
        if (bound) continue;
        messageAt(t += 5, msgKeyDown, key);
        messageAt(t += 5, msgKeyDown, key);  // an auto-repeat
        messageAt(t += 5, msgKeyUp, key);
    }
    EXPECT_EQ(quitting, 0);
    EXPECT_EQ(scripted.tally[callPostQuitMessage], 0u);
    ASSERT_NE(shotPool, nullptr);
    EXPECT_NE(controls.controlsClock.previous, previous) << "the steps ran and took their deltas";
    EXPECT_EQ(std::memcmp(&before, &craft, sizeof craft), 0);
    EXPECT_EQ(std::memcmp(&cameraBefore, &camera, sizeof camera), 0);
    EXPECT_EQ(controls.cloudsShown, 0);
    EXPECT_EQ(shots(), 0);
}
