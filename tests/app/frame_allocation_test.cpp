// Nothing is allocated per frame: after start-up, thousands of paint
// messages, with keys, buttons and mouse movement between them, make no
// heap allocation in our code. Runs the real shell on the scripted platform
// with a real GL context.
#include <GL/gl.h>

#include "render/camera_state.h"
#include "shell_fixture.h"
#include "sim/controls.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "tools/common/heap_count.h"

namespace {

// The GL driver compiles its shaders in C++ the first time it meets a state
// combination, and those allocations land in the same counter. So one whole
// cycle of the flying below runs before counting starts; the counted cycles
// repeat it exactly.
constexpr uint32_t cycleFrames = 200;
constexpr uint32_t warmUpFrames = 2 * cycleFrames;
constexpr uint32_t measuredFrames = 10 * cycleFrames;

uint64_t allocationsAtStart;
uint64_t allocationsAtEnd;

// Measured cycles in which the input was seen to act: lifting, turning,
// firing, engine particles and clouds in the external view while the keys
// and buttons were held, then the cockpit view with the fire control off.
uint32_t cyclesFlown;
uint32_t cyclesInCockpit;

void checkInputArrived(uint32_t paints)
{
    if (paints < warmUpFrames || paints >= warmUpFrames + measuredFrames) return;
    const uint32_t frame = paints % cycleFrames;
    if (frame == cycleFrames / 2 - 1) {
        // The frames before these messages had everything held.
        if (craft.thrust > 2.6f && craft.turnRate == 80.0f && fireHeld && liftHeld && keyDown[vkX] &&
            countLiveParticles(shotPool, shotPoolCapacity, ParticleKind::shot) > 0 &&
            countLiveParticles(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust) > 0 && controls.cloudsShown &&
            camera.mode == CameraMode::external)
            ++cyclesFlown;
    }
    if (frame == cycleFrames * 3 / 4 - 1) {
        if (camera.mode == CameraMode::cockpit && !fireHeld && !liftHeld && !keyDown[vkSpace] && !keyDown[vkX])
            ++cyclesInCockpit;
    }
}

// One cycle: lift, fire with key and both buttons, turn; then the cockpit
// view without lift or fire, then the external view again; the mouse moves
// throughout. Clouds are on from the first frame.
void flyOneCycle(uint32_t frame)
{
    if (frame == 0) {
        scriptedPostMessage(msgKeyDown, vkSpace, 1);
        scriptedPostMessage(msgKeyDown, vkX, 1);
        scriptedPostMessage(msgKeyDown, vkLeft, 1);
        scriptedPostMessage(msgLButtonDown, 0, 0);
        scriptedPostMessage(msgRButtonDown, 0, 0);
    }
    if (frame == cycleFrames / 2) {
        scriptedPostMessage(msgKeyUp, vkSpace, 1);
        scriptedPostMessage(msgKeyUp, vkX, 1);
        scriptedPostMessage(msgKeyUp, vkLeft, 1);
        scriptedPostMessage(msgLButtonUp, 0, 0);
        scriptedPostMessage(msgRButtonUp, 0, 0);
        scriptedPostMessage(msgKeyDown, vkV, 1);
        scriptedPostMessage(msgKeyUp, vkV, 1);
    }
    if (frame == cycleFrames * 3 / 4) {
        scriptedPostMessage(msgKeyDown, vkV, 1);
        scriptedPostMessage(msgKeyUp, vkV, 1);
    }
    if (frame % 25 == 0) {
        scripted.cursorX = 400 + static_cast<int>(frame % 7);
        scripted.cursorY = 300 - static_cast<int>(frame % 5);
        scriptedPostMessage(msgMouseMove, 0, 0);
    }
}

void flyAndMeasure(uint32_t paints)
{
    if (paints == 0) {
        scriptedPostMessage(msgKeyDown, vkC, 1);
        scriptedPostMessage(msgKeyUp, vkC, 1);
    }
    if (paints == warmUpFrames) allocationsAtStart = heapAllocationCount();
    if (paints == warmUpFrames + measuredFrames) {
        allocationsAtEnd = heapAllocationCount();
        scriptedPostMessage(msgClose, 0, 0);
        return;
    }
    checkInputArrived(paints);
    flyOneCycle(paints % cycleFrames);
    scripted.clockMs += 16;  // a steady 60 frames per second of game time
}

TEST(FrameAllocation, ThousandsOfFramesAllocateNothing)
{
    resetShell();
    prepareForRendering();
    // Our code runs the same at any size; a small viewport keeps the
    // software rasteriser quick. Start-up never sets one.
    glViewport(0, 0, 80, 60);
    scripted.idleHook = flyAndMeasure;
    EXPECT_EQ(runSkavo(platformInstance()), 0);

    ASSERT_EQ(scripted.tally[callSwapBuffers], warmUpFrames + measuredFrames);
    EXPECT_EQ(allocationsAtEnd - allocationsAtStart, 0u);
    // The run really flew and fired in every measured cycle: the pools were
    // in use and the views switched.
    EXPECT_EQ(cyclesFlown, measuredFrames / cycleFrames);
    EXPECT_EQ(cyclesInCockpit, measuredFrames / cycleFrames);
    EXPECT_GT(scripted.tally[callSetCursorPos], 0u);
}

}  // namespace
