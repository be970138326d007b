// Every way start-up can fail, on the scripted platform: exactly the boxes
// of that failure in order, the stored display mode given back, nothing of
// start-up after the window step run, and exit code 0.
#include "shell_fixture.h"

namespace {

const char* const noRegister = "Couldn't Register Window Class";
const char* const noMode = "Didn't find good fullscreen mode";
const char* const restart = "Must restart to get Fullscreen in desired Color Depth";
const char* const badMode = "Fullscreen not supported in desired Color Depth";
const char* const testFailed = "Failed to change to desired settings";
const char* const noContext = "Failed to Create OpenGL Rendering Context.";
const char* const noWindow = "Couldn't Create Window";

struct FailureCase {
    const char* name;
    void (*arrange)();
    std::vector<std::string> boxes;
};

void onlyOtherModes()
{
    // 800 x 600 only at other depths, 16 bits only at other sizes.
    scripted.modes[0] = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 32, 800, 600, 60};
    scripted.modes[1] = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 24, 800, 600, 60};
    scripted.modes[2] = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 16, 640, 480, 60};
    scripted.modes[3] = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 16, 800, 480, 60};
    scripted.modes[4] = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 16, 1024, 600, 60};
    scripted.modeCount = 5;
}

const FailureCase failureCases[] = {
    {"ClassNotRegistered", [] { scripted.failures = failRegisterClass; }, {noRegister}},
    {"NoModeAtAll", [] { scripted.modeCount = 0; }, {noMode, noContext, noWindow}},
    {"NoSixteenBitModeOfTheSize", onlyOtherModes, {noMode, noContext, noWindow}},
    {"ModeTestAsksForRestart", [] { scripted.modeTestResult = dispChangeRestart; }, {restart, noContext, noWindow}},
    {"ModeTestReportsBadMode", [] { scripted.modeTestResult = dispChangeBadMode; }, {badMode, noContext, noWindow}},
    {"ModeTestFails", [] { scripted.modeTestResult = dispChangeFailed; }, {testFailed, noContext, noWindow}},
    {"NoDeviceContext", [] { scripted.failures = failGetDC; }, {noContext, noWindow}},
    {"NoPixelFormat", [] { scripted.failures = failChoosePixelFormat; }, {noContext, noWindow}},
    {"PixelFormatNotSet", [] { scripted.failures = failSetPixelFormat; }, {noContext, noWindow}},
    {"NoRenderingContext", [] { scripted.failures = failCreateContext; }, {noContext, noWindow}},
    {"ContextNotMadeCurrent", [] { scripted.failures = failMakeCurrent; }, {noContext, noWindow}},
    {"WindowNotCreated", [] { scripted.failures = failCreateWindow; }, {noWindow}},
};

class StartupFailure : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override { resetShell(); }
};

TEST_P(StartupFailure, ShowsItsBoxesRestoresTheModeAndEndsWithZero)
{
    const FailureCase& failure = GetParam();
    failure.arrange();

    EXPECT_EQ(runSkavo(platformInstance()), 0);

    EXPECT_EQ(boxTexts(), failure.boxes);
    for (int i = 0; i < scripted.boxCount; ++i) EXPECT_STREQ(scripted.boxes[i].caption, "SKAVO");

    // The last display-mode call gives back the stored mode, and no
    // full-screen mode is left in force.
    ASSERT_GT(scripted.modeChangeCount, 0);
    const ScriptedModeChange& last = scripted.modeChanges[scripted.modeChangeCount - 1];
    EXPECT_FALSE(last.hasMode);
    EXPECT_EQ(last.flags, 0u);
    EXPECT_EQ(scripted.fullscreenModeInForce, 0);

    // Nothing after the window step: no scene memory, no frame, no loop.
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(exhaustPool, nullptr);
    EXPECT_EQ(shotPool, nullptr);
    EXPECT_EQ(flarePool, nullptr);
    EXPECT_EQ(cloudField, nullptr);
    EXPECT_EQ(cloudCellList, nullptr);
    EXPECT_EQ(scripted.tally[callSwapBuffers], 0u);
    EXPECT_EQ(scripted.tally[callPeekMessage], 0u);
    EXPECT_EQ(scripted.tally[callShowWindow], 0u);
    EXPECT_EQ(scripted.tally[callShowCursor], 0u);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(scripted.windowAlive, 0);

    // A context that was made but not made current is not left behind.
    EXPECT_EQ(scripted.contextsAlive, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, StartupFailure, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The boxes come before the matching restore and destroy, as the user sees
// them: the mode failure's own restore comes first, then its box.
TEST(StartupFailureOrder, ModeNotFoundRestoresBeforeItsBoxAndAgainAtTheEnd)
{
    resetShell();
    scripted.modeCount = 0;
    runSkavo(platformInstance());

    int firstRestore = scriptedFindCall(callChangeDisplayMode, 0);
    int firstBox = scriptedFindCall(callMessageBox, 0);
    int contextBox = scriptedFindCall(callMessageBox, 1);
    int destroy = scriptedFindCall(callDestroyWindow, 0);
    int windowBox = scriptedFindCall(callMessageBox, 2);
    int finalRestore = scriptedFindCall(callChangeDisplayMode, 1);
    ASSERT_GE(firstRestore, 0);
    EXPECT_LT(firstRestore, firstBox);
    EXPECT_LT(firstBox, contextBox);
    EXPECT_LT(contextBox, destroy);   // the creation case destroys the window
    EXPECT_LT(destroy, windowBox);    // so creation reports no window
    EXPECT_LT(windowBox, finalRestore);
    EXPECT_EQ(scripted.modeChangeCount, 2);
    // No device context was taken for a window whose mode failed.
    EXPECT_EQ(scripted.tally[callGetDC], 0u);
}

}  // namespace
