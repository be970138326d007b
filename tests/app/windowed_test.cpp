// With fullscreen 0 the display mode is never looked up, changed or
// restored at close, the window is an ordinary one, and a start-up failure
// still gives back the stored mode. This program links a windowed settings
// record in place of the program's own.
#include "shell_fixture.h"

const DisplaySettings displaySettings = {0, 800, 600, "SKAVO"};

namespace {

class Windowed : public testing::Test {
protected:
    void SetUp() override { resetShell(); }
};

TEST_F(Windowed, RunsAndClosesWithoutTouchingTheDisplayMode)
{
    prepareForRendering();
    scripted.idleHook = [](uint32_t paints) {
        if (paints == 2) scriptedPostMessage(msgClose, 0, 0);
    };
    EXPECT_EQ(runSkavo(platformInstance()), 0);

    EXPECT_EQ(scripted.tally[callEnumDisplayMode], 0u);
    EXPECT_EQ(scripted.tally[callChangeDisplayMode], 0u);
    EXPECT_EQ(scripted.tally[callSwapBuffers], 2u);
    EXPECT_EQ(scripted.tally[callPostQuitMessage], 1u);
    EXPECT_EQ(scripted.createdWindow.style, 0x00CF0000u | 0x04000000u | 0x02000000u);
    EXPECT_EQ(scripted.createdWindow.width, 800);   // the outer size
    EXPECT_EQ(scripted.createdWindow.height, 600);
    EXPECT_EQ(scripted.cursorDisplayCount, -1);     // hidden here too
}

TEST_F(Windowed, AStartupFailureStillRestoresTheStoredMode)
{
    scripted.failures = failCreateContext;
    EXPECT_EQ(runSkavo(platformInstance()), 0);

    EXPECT_EQ(scripted.tally[callEnumDisplayMode], 0u);
    ASSERT_EQ(scripted.modeChangeCount, 1);
    EXPECT_FALSE(scripted.modeChanges[0].hasMode);
    EXPECT_EQ(scripted.modeChanges[0].flags, 0u);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Failed to Create OpenGL Rendering Context.",
                                                    "Couldn't Create Window"}));
}

}  // namespace
