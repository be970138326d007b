// The simulation over long runs and hostile input: nothing allocated once
// start-up is done, and no float state, however extreme, reaching anything
// but float arithmetic (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "render/hud.h"
#include "sim_test_state.h"
#include "tools/common/heap_count.h"

namespace {

class SteadyState : public ::testing::Test {
protected:
    void SetUp() override { startScriptedProgram(); }
    void TearDown() override { releaseTestPools(); }
};

// Every number the HUD shows, however extreme, fits its buffer.
void expectHudNumbersFit()
{
    const float shown[] = {craft.thrust, craft.heading, craft.turnRate, craft.pitch};
    char buffer[hudNumberBufferSize + 64];
    for (float value : shown) ASSERT_LT(std::strlen(formatNumber(buffer, value, 1)), size_t{hudNumberBufferSize});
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
    EXPECT_GT(countLiveParticles(shotPool, shotPoolCapacity, ParticleKind::shot), 0) << "the run did fire";
}

TEST_F(SteadyState, ParticleOperationsAllocateNothing)
{
    uint64_t before = heapAllocationCount();
    for (int i = 0; i < 5000; ++i) {
        craft.thrust = (i % 3) * 2.0f;
        const auto kind = static_cast<ParticleKind>(static_cast<int>(ParticleKind::exhaust) + i % 5);
        spawnParticles(30.0f, 1, kind, exhaustPoolCapacity, exhaustPool);
        updateParticles(exhaustPool, exhaustPoolCapacity, 0.016f);
    }
    EXPECT_EQ(heapAllocationCount(), before);
}

// Infinities, NaN and huge values in every field of the craft, with frames
// long, negative (the clock wrapping) and tiny, and every key held. The
// height stays within ground and ceiling at every step unless it became
// NaN; every value the HUD shows fits its buffer. Then the reset key and a
// quiet flight bring back a craft whose wild value sat in a field the reset
// clears or a step derives anew (heading and turn rate keep theirs: nothing
// in the model resets them).
TEST_F(SteadyState, ExtremeStateStaysInBounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {inf, -inf, nan, 3e38f, -3e38f, 1e-40f};
    const uint32_t clock[] = {1000, 1016, 4294967295u, 5, 40000000, 40000001, 2000000000, 1000};
    const char* names[] = {"x", "y", "z", "vx", "vy", "vz", "heading", "drive", "thrust", "turnRate", "pitch", "roll"};
    for (float value : values) {
        for (int field = 0; field < 12; ++field) {
            SCOPED_TRACE(testing::Message() << names[field] << " = " << value);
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
                if (!std::isnan(craft.position.y)) {
                    ASSERT_GE(craft.position.y, 0.0f) << ms;
                    ASSERT_LE(craft.position.y, 10000.0f) << ms;
                }
                expectHudNumbersFit();
            }

            // Back to a quiet flight: everything released, the reset, then
            // Up alone for 8 s of 16 ms frames.
            for (uint32_t key : {vkSpace, vkLeft, vkUp, vkX, vkHome}) messageAt(1000, msgKeyUp, key);
            messageAt(1000, msgLButtonUp);
            messageAt(1000, msgKeyDown, vkS);
            messageAt(1000, msgKeyUp, vkS);
            if (field == 6 || field == 9) continue;
            messageAt(1000, msgKeyDown, vkUp);
            for (uint32_t ms = 1016; ms <= 9000; ms += 16) frameAt(ms);
            EXPECT_NEAR(craft.drive, -12.0f * (1.0f - 1.1f * 0.016f) / 1.1f, 0.01f);
            EXPECT_NEAR(craft.pitch, 2.0f * craft.drive / (1.0f - 1.1f * 0.016f), 0.05f);
            EXPECT_TRUE(std::isfinite(craft.position.x) && std::isfinite(craft.position.z)) << "the reset cleared the motion";
            EXPECT_TRUE(std::isfinite(craft.velocity.x) && std::isfinite(craft.velocity.z));
            EXPECT_GE(craft.position.y, 0.0f);
            EXPECT_LT(craft.position.y, 1.0f) << "no lift: resting on the ground";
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
