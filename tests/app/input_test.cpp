#include <gtest/gtest.h>

#include "tests/sim/sim_test_state.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override { startScriptedProgram(); }
    void TearDown() override { releaseTestPools(); }

    // The cursor as the platform would report it, then the move message.
    void moveCursor(int dx, int dy)
    {
        scripted.cursorX = lookCentreX + dx;
        scripted.cursorY = lookCentreY + dy;
        windowProc(mainWindow, msgMouseMove, 0, 0);
    }

    // Delivers what waits in the queue, as the loop would, up to the paint.
    void dispatchWaiting()
    {
        PlatformMessage message;
        while (platformPeekMessage() && platformGetMessage(&message) && message.message != msgPaint)
            platformDispatchMessage(&message);
    }
};

}  // namespace

// 0.18° per pixel; each angle wraps once, so exactly 360 and 0 stay.
TEST_F(Input, MouseLookTurnsAndWraps)
{
    struct Case {
        float yaw, pitch;
        int dx, dy;
        float endYaw, endPitch;
    };
    const Case cases[] = {
        {206.0f, 25.0f, 10, 0, 207.8f, 25.0f},
        {359.0f, 25.0f, 10, 0, 0.8f, 25.0f},
        {351.0f, 25.0f, 50, 0, 360.0f, 25.0f},
        {10.0f, 1.0f, 0, -10, 10.0f, 359.2f},
        {9.0f, 25.0f, -50, 0, 0.0f, 25.0f},
        {5.0f, 350.0f, -100, 100, 347.0f, 8.0f},
        {100.0f, 100.0f, 4000, 0, 460.0f, 100.0f},  // a huge jump wraps once only
    };
    for (const Case& c : cases) {
        startScriptedProgram();
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        moveCursor(c.dx, c.dy);
        EXPECT_NEAR(camera.yaw, c.endYaw, 1e-4f) << c.yaw << " + " << c.dx << " px";
        EXPECT_NEAR(camera.pitch, c.endPitch, 1e-4f) << c.pitch << " + " << c.dy << " px";
    }
}

// The cursor goes back to the look centre; the platform reports that as one
// more move, which finds the cursor centred and changes nothing.
TEST_F(Input, CursorIsPinnedToTheLookCentre)
{
    moveCursor(10, -3);
    EXPECT_FLOAT_EQ(camera.yaw, 207.8f);
    EXPECT_EQ(scripted.cursorX, lookCentreX);
    EXPECT_EQ(scripted.cursorY, lookCentreY);
    EXPECT_EQ(scripted.tally[callSetCursorPos], 1u);

    CameraState before = camera;
    dispatchWaiting();
    EXPECT_EQ(scripted.tally[callGetCursorPos], 2u) << "the re-centring move was delivered";
    EXPECT_EQ(scripted.tally[callSetCursorPos], 1u) << "a centred cursor is not moved again";
    EXPECT_EQ(std::memcmp(&before, &camera, sizeof camera), 0);
}

TEST_F(Input, MouseLookOffStillPinsTheCursor)
{
    camera.mouseLook = 0;
    moveCursor(-40, 25);
    EXPECT_EQ(camera.yaw, 206.0f);
    EXPECT_EQ(camera.pitch, 25.0f);
    EXPECT_EQ(scripted.cursorX, lookCentreX);
    EXPECT_EQ(scripted.cursorY, lookCentreY);
}

// The buttons set their own flags and never run the controls step.
TEST_F(Input, ButtonsSetOnlyTheirFlags)
{
    uint32_t clockReads = scripted.tally[callMilliseconds];
    messageAt(1000, msgLButtonDown);
    messageAt(1000, msgRButtonDown);
    EXPECT_EQ(fireHeld, 1);
    EXPECT_EQ(liftHeld, 1);
    messageAt(1000, msgLButtonUp);
    EXPECT_EQ(fireHeld, 0);
    EXPECT_EQ(liftHeld, 1);
    messageAt(1000, msgRButtonUp);
    EXPECT_EQ(liftHeld, 0);
    EXPECT_EQ(scripted.tally[callMilliseconds], clockReads);
    EXPECT_EQ(controls.controlsClock.previous, 0.0f);
}

// Every key message runs the controls step, repeats and unbound keys too.
TEST_F(Input, EveryKeyMessageRunsTheControlsStep)
{
    const uint32_t keys[] = {vkUp, vkUp, vkUp, 0x91, vkF1};
    uint32_t t = 1000;
    for (uint32_t key : keys) {
        t += 10;
        messageAt(t, msgKeyDown, key);
        EXPECT_EQ(controls.controlsClock.previous, t / 1000.0f) << key;
    }
    EXPECT_EQ(keyDown[vkUp], 1);
    EXPECT_EQ(keyDown[0x91], 1);
    messageAt(t + 10, msgKeyUp, vkUp);
    EXPECT_EQ(keyDown[vkUp], 0);
    EXPECT_EQ(controls.controlsClock.previous, (t + 10) / 1000.0f);
}

// Codes beyond the table come only from other input layers and are ignored
// whole: no entry written, no controls step.
TEST_F(Input, KeyCodesAbove255AreIgnored)
{
    const uintptr_t codes[] = {256, 0x100 + vkUp, 0xFFFF, UINTPTR_MAX};
    for (uintptr_t code : codes) {
        EXPECT_EQ(windowProc(mainWindow, msgKeyDown, code, 0), 1);
        EXPECT_EQ(windowProc(mainWindow, msgKeyUp, code, 0), 1);
    }
    for (int key = 0; key < keyCount; ++key) ASSERT_EQ(keyDown[key], 0) << key;
    EXPECT_EQ(controls.controlsClock.previous, 0.0f);
    messageAt(1000, msgKeyDown, 255);
    EXPECT_EQ(keyDown[255], 1);
}

// Other input messages belong to the default handling.
TEST_F(Input, OtherMessagesAreNotInputCases)
{
    const uint32_t others[] = {msgChar, msgSysKeyDown, msgSysKeyUp, msgMButtonDown, msgMButtonUp,
                               msgLButtonDoubleClick, msgPaint};
    for (uint32_t message : others) EXPECT_EQ(handleInputMessage(message, vkUp, 0), 0) << message;
    EXPECT_EQ(keyDown[vkUp], 0);
    EXPECT_EQ(fireHeld, 0);
}
