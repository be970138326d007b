// The simulation over long runs and hostile input: nothing allocated once
// start-up is done, and no float state, however extreme, reaching anything
// but float arithmetic (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "sim_test_state.h"
#include "support/alloc_counter.h"

namespace {

class SteadyState : public ::testing::Test {
protected:
    void SetUp() override { startScriptedProgram(); }
    void TearDown() override { releaseTestPools(); }
};

// Every slot that is not free holds one of the five kinds.
void expectPoolsSound()
{
    const struct {
        const Particle* pool;
        int capacity;
    } pools[] = {{exhaustPool, exhaustPoolCapacity}, {shotPool, shotPoolCapacity}, {flarePool, flarePoolCapacity}};
    for (const auto& p : pools) {
        for (int i = 0; i < p.capacity; ++i) {
            if (p.pool[i].life == 0.0f) continue;
            ASSERT_GE(p.pool[i].kind, exhaust) << i;
            ASSERT_LE(p.pool[i].kind, flare) << i;
        }
    }
}

}  // namespace

// Thousands of frames with every control in use: keys held and pressed, both
// buttons, mouse look; the pools fill, empty and refill.
TEST_F(SteadyState, NoAllocationInTheSimulation)
{
    uint64_t before = heapAllocationCount();
    const uint32_t pressKeys[] = {vkV, vkC, vkL, vkS};
    uint32_t t = 1000;
    for (int frame = 0; frame < 6000; ++frame, t += 16) {
        if (frame % 40 == 0) {
            messageAt(t, msgKeyDown, pressKeys[(frame / 40) % 4]);
            messageAt(t, msgKeyUp, pressKeys[(frame / 40) % 4]);
        }
        int phase = (frame / 500) % 4;
        messageAt(t, msgKeyDown, phase == 0 ? vkSpace : phase == 1 ? vkB : vkUp);
        messageAt(t, msgKeyDown, phase % 2 ? vkLeft : vkRight);
        messageAt(t, msgKeyDown, vkX);
        messageAt(t, phase < 2 ? msgLButtonDown : msgLButtonUp);
        messageAt(t, phase % 2 ? msgRButtonDown : msgRButtonUp);
        scripted.cursorX = lookCentreX + (frame % 7) - 3;
        scripted.cursorY = lookCentreY + (frame % 5) - 2;
        windowProc(mainWindow, msgMouseMove, 0, 0);
        frameAt(t);
        if (frame % 500 == 499) {
            for (uint32_t key : {vkSpace, vkB, vkUp, vkLeft, vkRight, vkX}) messageAt(t, msgKeyUp, key);
        }
    }
    EXPECT_EQ(heapAllocationCount(), before);
    EXPECT_GT(countLiveParticles(shotPool, shotPoolCapacity, shot), 0) << "the run did fire";
}

TEST_F(SteadyState, ParticleOperationsAllocateNothing)
{
    uint64_t before = heapAllocationCount();
    for (int i = 0; i < 5000; ++i) {
        craft.thrust = (i % 3) * 2.0f;
        spawnParticles(30.0f, 1, static_cast<ParticleKind>(exhaust + i % 5), exhaustPoolCapacity, exhaustPool);
        updateParticles(exhaustPool, exhaustPoolCapacity, 0.016f);
    }
    EXPECT_EQ(heapAllocationCount(), before);
}

// Infinities, NaN and huge values in every field of the craft, with frames
// long, negative (the clock wrapping) and tiny, and every key held.
TEST_F(SteadyState, ExtremeStateStaysInBounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {inf, -inf, nan, 3e38f, -3e38f, 1e-40f};
    const uint32_t clock[] = {1000, 1016, 4294967295u, 5, 40000000, 40000001, 2000000000};
    for (float value : values) {
        for (int field = 0; field < 12; ++field) {
            startScriptedProgram();
            float* fields[] = {&craft.position.x, &craft.position.y, &craft.position.z, &craft.velocity.x,
                               &craft.velocity.y, &craft.velocity.z, &craft.heading,    &craft.drive,
                               &craft.thrust,     &craft.turnRate,   &craft.pitch,      &craft.roll};
            *fields[field] = value;
            camera.yaw = value;
            camera.pitch = value;
            for (uint32_t key : {vkSpace, vkLeft, vkUp, vkX, vkHome}) messageAt(1000, msgKeyDown, key);
            messageAt(1000, msgLButtonDown);
            for (uint32_t ms : clock) {
                frameAt(ms);
                ASSERT_GE(camera.distance, -200.0f);
                ASSERT_LE(camera.distance, -1.0f);
                expectPoolsSound();
            }
            // A reset brings a wild craft back.
            messageAt(2000000000, msgKeyDown, vkS);
            EXPECT_EQ(craft.position.x, startPosition.x);
            EXPECT_EQ(craft.velocity.y, 0.0f);
        }
    }
}

// Cursor positions at the ends of int turn the camera by huge angles but
// overflow nothing.
TEST_F(SteadyState, ExtremeCursorPositions)
{
    const int positions[][2] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    for (const auto& p : positions) {
        startScriptedProgram();
        scripted.cursorX = p[0];
        scripted.cursorY = p[1];
        windowProc(mainWindow, msgMouseMove, 0, 0);
        double expectedYaw = 206.0 + (static_cast<double>(p[0]) - lookCentreX) * lookScale;
        EXPECT_NEAR(camera.yaw, expectedYaw + (expectedYaw < 0 ? 360.0 : -360.0), std::fabs(expectedYaw) * 1e-6);
        EXPECT_EQ(scripted.cursorX, lookCentreX);
        EXPECT_EQ(scripted.cursorY, lookCentreY);
    }
}
