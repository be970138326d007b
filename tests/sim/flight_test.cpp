#include <gtest/gtest.h>

#include <cmath>

#include "sim_test_state.h"

namespace {

class Flight : public ::testing::Test {
protected:
    void SetUp() override { startScriptedProgram(); }
    void TearDown() override { releaseTestPools(); }

    // One physics step of exactly `ms` milliseconds on the state as set.
    void stepBy(uint32_t ms)
    {
        flight.flightClock.previous = static_cast<float>(scripted.clockMs);
        scripted.clockMs += ms;
        stepFlight();
    }

    int live(const Particle* pool, int capacity, ParticleKind kind)
    {
        return countLiveParticles(pool, capacity, kind);
    }
};

}  // namespace

// The first step has a delta of 0: nothing moves, but the emitters run.
TEST_F(Flight, FirstStepMovesNothingButEmits)
{
    frameAt(5000);
    EXPECT_EQ(craft.position.x, startPosition.x);
    EXPECT_EQ(craft.position.y, startPosition.y);
    EXPECT_EQ(craft.position.z, startPosition.z);
    EXPECT_EQ(craft.velocity.y, 0.0f);
    EXPECT_EQ(live(flarePool, flarePoolCapacity, ParticleKind::flare), 1) << "the flare timer starts at 16 s";
    EXPECT_EQ(emitters.flareTimer, 0.0f);
    EXPECT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::idleGlow), 1);
    EXPECT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust), 0);
    EXPECT_EQ(flight.flightClockMs, 5000.0);
}

// Falling at 9 leaves the ground at about 5; the ceiling reverses the same way.
TEST_F(Flight, GroundAndCeilingBounce)
{
    struct Case {
        const char* what;
        float y, vy;
        float endY;
        bool bounced;
    };
    const Case cases[] = {
        {"ground", 0.01f, -9.0f, 0.0f, true},
        {"ceiling", 9999.99f, 9.0f, 10000.0f, true},
        {"mid-air", 500.0f, -9.0f, 0.0f, false},
    };
    const float dt = 0.016f;
    for (const Case& c : cases) {
        startScriptedProgram();
        craft.position.y = c.y;
        craft.velocity.y = c.vy;
        craft.thrust = gravity;  // no net vertical acceleration this step
        stepBy(16);
        float decayed = c.vy * (1.0f - 0.15f * dt);
        if (c.bounced) {
            EXPECT_EQ(craft.position.y, c.endY) << c.what;
            EXPECT_FLOAT_EQ(craft.velocity.y, -decayed / 1.8f) << c.what;
            EXPECT_NEAR(std::fabs(craft.velocity.y), 5.0f, 0.02f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(craft.velocity.y, decayed) << c.what;
            EXPECT_FLOAT_EQ(craft.position.y, c.y + decayed * dt) << c.what;
        }
    }
}

// A craft left alone on the ground makes tiny bounces and stays at or just
// above height 0.
TEST_F(Flight, RestingOnTheGroundStaysNearZero)
{
    for (uint32_t t = 1000; t < 11000; t += 16) {
        frameAt(t);
        ASSERT_GE(craft.position.y, 0.0f);
        ASSERT_LT(craft.position.y, 0.001f);
    }
}

// Net vertical acceleration is thrust − 1.4, taken before the thrust decays.
TEST_F(Flight, LiftAgainstGravity)
{
    const float thrusts[] = {0.0f, 1.4f, 2.8f, 4.48f};
    const float dt = 0.02f;
    for (float thrust : thrusts) {
        startScriptedProgram();
        craft.position.y = 100.0f;
        craft.thrust = thrust;
        stepBy(20);
        EXPECT_FLOAT_EQ(craft.velocity.y, (thrust - 1.4f) * dt * (1.0f - 0.15f * dt)) << thrust;
    }
}

// The lift keys and the right button decide the thrust each frame; the
// exhaust particles' life (|thrust| × 60 / 2.8) shows what the engine saw.
TEST_F(Flight, LiftKeysAndTheRightButton)
{
    struct Case {
        const char* what;
        bool space, b, rightButton;
        float exhaustLife;
    };
    const Case cases[] = {
        {"Space", true, false, false, 60.0f},
        {"B", false, true, false, 96.0f},
        {"Space and B", true, true, false, 60.0f},
        {"right button over B", false, true, true, 60.0f},
        {"right button alone", false, false, true, 60.0f},
    };
    for (const Case& c : cases) {
        startScriptedProgram();
        keyDown[vkSpace] = c.space;
        keyDown[vkB] = c.b;
        liftHeld = c.rightButton;
        frameAt(1000);
        ASSERT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust), 2) << c.what;
        EXPECT_FLOAT_EQ(exhaustPool[1].life, c.exhaustLife) << c.what;
        EXPECT_EQ(exhaustPool[0].kind, ParticleKind::smoke) << c.what << ": smoke takes the first slot";
        EXPECT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::idleGlow), 0) << c.what;
    }
}

TEST_F(Flight, EngineEmissionFollowsTheSignOfThrust)
{
    struct Case {
        float thrust;
        int smokeCount, exhaustCount, glowCount;
    };
    const Case cases[] = {{2.8f, 1, 2, 0}, {0.0f, 0, 0, 1}, {-3.0f, 0, 0, 0}, {NAN, 0, 0, 0}};
    for (const Case& c : cases) {
        startScriptedProgram();
        craft.thrust = c.thrust;
        stepBy(16);
        EXPECT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::smoke), c.smokeCount) << c.thrust;
        EXPECT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust), c.exhaustCount) << c.thrust;
        EXPECT_EQ(live(exhaustPool, exhaustPoolCapacity, ParticleKind::idleGlow), c.glowCount) << c.thrust;
    }
}

// Holding Up settles the drive where −12 per second balances the decay of
// 1.1 per second: before its decay about −10.9, so pitch settles near −21.8.
TEST_F(Flight, UpHeldSettlesDriveAndPitch)
{
    messageAt(1000, msgKeyDown, vkUp);
    for (uint32_t t = 1000; t <= 11000; t += 16) frameAt(t);
    EXPECT_NEAR(craft.pitch, -21.8f, 0.05f);
    EXPECT_NEAR(craft.pitch / 2.0f, -10.9f, 0.03f);
    EXPECT_LT(craft.drive, -10.5f);
    EXPECT_GT(craft.drive, -10.9f);
    // Forward at heading 0 is −z.
    EXPECT_LT(craft.velocity.z, -20.0f);
    EXPECT_NEAR(craft.velocity.x, 0.0f, 1e-3f);
}

// Left raises the turn rate against its decay and reaches 80 after about
// 1.0 s; there it holds while the key is held, then decays once released.
TEST_F(Flight, LeftReachesAndHoldsTheTurnLimit)
{
    messageAt(1000, msgKeyDown, vkLeft);
    uint32_t reached = 0;
    for (uint32_t t = 1000; t <= 3000; t += 16) {
        frameAt(t);
        if (!reached && craft.turnRate == 80.0f) reached = t;
        if (reached) {
            ASSERT_EQ(craft.turnRate, 80.0f) << "at " << t;
        }
    }
    ASSERT_NE(reached, 0u);
    EXPECT_NEAR((reached - 1000) / 1000.0, 1.0, 0.1);

    // Released: decays by (1 − 1.45 × dt) each step until the magnitude it
    // had before the step is below 0.5, and that step sets it to 0.
    messageAt(3000, msgKeyUp, vkLeft);
    uint32_t t = 3016;
    for (; t < 10000 && craft.turnRate != 0.0f; t += 16) {
        float before = craft.turnRate;
        frameAt(t);
        if (std::fabs(before) < 0.5f) {
            ASSERT_EQ(craft.turnRate, 0.0f) << "at " << t;
        } else {
            ASSERT_FLOAT_EQ(craft.turnRate, before * (1.0f - 1.45f * 0.016f)) << "at " << t;
        }
    }
    EXPECT_EQ(craft.turnRate, 0.0f);
    EXPECT_NEAR((t - 3016) / 1000.0, std::log(160.0) / 1.45, 0.05) << "80 decays to 0.5 in about 3.5 s";
}

// Values below a threshold become 0 in one step; at the threshold they decay.
TEST_F(Flight, DecayThresholds)
{
    const float dt = 0.1f;
    struct Case {
        const char* what;
        float drive, thrust, turnRate;
        float endDrive, endThrust, endTurnRate;
    };
    const Case cases[] = {
        {"just under", 0.049f, 0.149f, 0.49f, 0.0f, 0.0f, 0.0f},
        {"at the threshold", 0.05f, 0.15f, 0.5f, 0.05f * (1 - 1.1f * dt), 0.15f * (1 - 2.5f * dt),
         0.5f * (1 - 1.45f * dt)},
        {"negative, just under", -0.049f, -0.149f, -0.49f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        startScriptedProgram();
        craft.position.y = 100.0f;
        craft.drive = c.drive;
        craft.thrust = c.thrust;
        craft.turnRate = c.turnRate;
        stepBy(100);
        EXPECT_FLOAT_EQ(craft.drive, c.endDrive) << c.what;
        EXPECT_FLOAT_EQ(craft.thrust, c.endThrust) << c.what;
        EXPECT_FLOAT_EQ(craft.turnRate, c.endTurnRate) << c.what;
    }
}

// A long frame makes the decay factors negative; they are applied as
// computed, so the values change sign, and the negative thrust then emits
// nothing.
TEST_F(Flight, LongFrameFlipsSigns)
{
    craft.position.y = 100.0f;
    craft.drive = 10.0f;
    craft.thrust = 4.0f;
    craft.turnRate = 50.0f;
    stepBy(2000);
    EXPECT_FLOAT_EQ(craft.drive, 10.0f * (1.0f - 2.2f));
    EXPECT_FLOAT_EQ(craft.thrust, 4.0f * (1.0f - 5.0f));
    EXPECT_FLOAT_EQ(craft.turnRate, 50.0f * (1.0f - 2.9f));
    EXPECT_FLOAT_EQ(craft.roll, craft.turnRate / 10.0f);
    EXPECT_FLOAT_EQ(craft.pitch, 20.0f) << "pitch shows the drive before its decay";

    // The flare timer was spent by the first step, so a step with negative
    // thrust spawns nothing at all and takes no random draw.
    uint32_t stateBefore = generator.randomState;
    stepBy(16);
    EXPECT_EQ(generator.randomState, stateBefore);
}

// The heading wraps once per step: exactly 360 stays, 370 becomes 10,
// −10 becomes 350, and 725 only comes down to 365.
TEST_F(Flight, HeadingWrapsOnce)
{
    const float cases[][2] = {{360.0f, 360.0f}, {370.0f, 10.0f}, {-10.0f, 350.0f}, {0.0f, 0.0f},
                              {725.0f, 365.0f}, {-370.0f, -10.0f}};
    for (const auto& c : cases) {
        startScriptedProgram();
        craft.heading = c[0];
        stepBy(16);
        EXPECT_FLOAT_EQ(craft.heading, c[1]) << c[0];
    }
}

// Horizontal drive follows the heading: at heading 90 a positive drive
// pushes along +x.
TEST_F(Flight, DriveFollowsTheHeading)
{
    craft.position.y = 100.0f;
    craft.heading = 90.0f;
    craft.drive = 5.0f;
    stepBy(100);
    EXPECT_NEAR(craft.velocity.x, 5.0f * 0.1f * (1.0f - 0.045f), 1e-5f);
    EXPECT_NEAR(craft.velocity.z, 0.0f, 1e-5f);
    EXPECT_NEAR(craft.position.x, startPosition.x + craft.velocity.x * 0.1f, 1e-4f);
}

// A flare leaves on the first step and then about every 7 s: the launching
// step adds no time and the test comes before the addition.
TEST_F(Flight, SkyFlareTiming)
{
    int flares = 0;
    uint32_t launches[3] = {};
    for (uint32_t t = 1000; t <= 16000 && flares < 3; t += 16) {
        int before = live(flarePool, flarePoolCapacity, ParticleKind::flare);
        frameAt(t);
        if (live(flarePool, flarePoolCapacity, ParticleKind::flare) > before) launches[flares++] = t;
    }
    ASSERT_EQ(flares, 3);
    EXPECT_EQ(launches[0], 1000u);
    // 7 s is 437.5 steps of 16 ms: 438 steps add time, one more launches.
    EXPECT_EQ(launches[1] - launches[0], 439u * 16u);
    EXPECT_EQ(launches[2] - launches[1], 439u * 16u);
}

// Auto-fire sums the frame delta while the left button is held and fires
// once the sum is above 0.1 s; releasing resets the sum.
TEST_F(Flight, AutoFireWithTheLeftButton)
{
    frameAt(1000);
    messageAt(1000, msgLButtonDown);
    int shots = 0;
    uint32_t firstShot = 0;
    for (uint32_t t = 1016; t <= 2000; t += 16) {
        frameAt(t);
        int now = live(shotPool, shotPoolCapacity, ParticleKind::shot);
        if (now > shots && !firstShot) firstShot = t;
        shots = now;
    }
    EXPECT_EQ(firstShot, 1000u + 7u * 16u) << "0.112 s is the first sum above 0.1 s";
    EXPECT_EQ(shots, 8) << "one shot every seven frames of 16 ms";
    messageAt(2000, msgLButtonUp);
    frameAt(2016);
    EXPECT_EQ(flight.autoFireTimer, 0.0f);
}

// A sum of exactly 0.1f is above 0.1 and fires. Such a sum comes from a
// clock near 0, where float seconds are fine enough: 0.002f + 0.098f.
TEST_F(Flight, AutoFireAtASumOfExactly0_1f)
{
    frameAt(1);
    messageAt(1, msgLButtonDown);
    frameAt(3);
    ASSERT_EQ(live(shotPool, shotPoolCapacity, ParticleKind::shot), 0);
    frameAt(101);
    EXPECT_EQ(flight.autoFireTimer, 0.0f) << "the sum was reset by a shot";
    EXPECT_EQ(live(shotPool, shotPoolCapacity, ParticleKind::shot), 1);
}

// The physics step reads the turn keys: at the limit the turn rate holds
// only while one of them is held.
TEST_F(Flight, TurnLimitHoldsOnlyWithATurnKey)
{
    const struct {
        uint32_t key;
        bool holds;
    } cases[] = {{vkLeft, true}, {vkRight, true}, {vkUp, false}, {0, false}};
    for (const auto& c : cases) {
        startScriptedProgram();
        craft.turnRate = -80.0f;
        if (c.key) keyDown[c.key] = 1;
        stepBy(16);
        if (c.holds) {
            EXPECT_EQ(craft.turnRate, -80.0f) << c.key;
        } else {
            EXPECT_FLOAT_EQ(craft.turnRate, -80.0f * (1.0f - 1.45f * 0.016f)) << c.key;
        }
        EXPECT_FLOAT_EQ(craft.roll, craft.turnRate / 10.0f);
    }
}
