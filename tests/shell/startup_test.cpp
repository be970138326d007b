// A start-up that succeeds, and what it asks of the platform: the mode it
// looks for and how, the window class, window and pixel format, and the
// order of the steps. The later steps need a real GL context, since they
// load textures and compile display lists.
#include "shell_fixture.h"

namespace {

class Startup : public testing::Test {
protected:
    void SetUp() override { resetShell(); }
};

DisplayMode mode(uint32_t bits, uint32_t width, uint32_t height, uint32_t frequency)
{
    return {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, bits, width, height, frequency};
}

// Stop start-up right after the mode step, without GL: the context fails.
void stopAfterTheModeStep()
{
    scripted.failures = failCreateContext;
}

TEST_F(Startup, TakesTheLowestNumberedModeAndAsksOnlyForDepthAndSize)
{
    scripted.modes[0] = mode(32, 800, 600, 60);
    scripted.modes[1] = mode(16, 800, 600, 75);
    scripted.modes[2] = mode(16, 800, 600, 60);
    scripted.modes[3] = mode(16, 800, 600, 85);
    scripted.modeCount = 4;
    stopAfterTheModeStep();
    runSkavo(platformInstance());

    // The search stops at the first match.
    EXPECT_EQ(scripted.tally[callEnumDisplayMode], 2u);
    ASSERT_GE(scripted.modeChangeCount, 2);
    const ScriptedModeChange& test = scripted.modeChanges[0];
    const ScriptedModeChange& change = scripted.modeChanges[1];
    EXPECT_EQ(test.flags, cdsTest);
    EXPECT_EQ(change.flags, cdsFullscreen);
    for (const ScriptedModeChange* asked : {&test, &change}) {
        ASSERT_TRUE(asked->hasMode);
        EXPECT_EQ(asked->mode.fields, dmBitsPerPel | dmPelsWidth | dmPelsHeight);
        EXPECT_EQ(asked->mode.bitsPerPixel, 16u);
        EXPECT_EQ(asked->mode.width, 800u);
        EXPECT_EQ(asked->mode.height, 600u);
        EXPECT_EQ(asked->mode.frequency, 75u);  // the record found, not requested
    }
}

TEST_F(Startup, AnUnknownModeTestResultGoesOnInTheCurrentMode)
{
    for (int32_t result : {2, 7, -3, -100}) {
        resetShell();
        scripted.modeTestResult = result;
        stopAfterTheModeStep();
        runSkavo(platformInstance());
        SCOPED_TRACE(result);
        // No box about the mode; the start-up went on to the context.
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Failed to Create OpenGL Rendering Context.",
                                                        "Couldn't Create Window"}));
        EXPECT_EQ(scripted.tally[callCreateContext], 1u);
        // Tested, never changed: the test, then the final restore.
        ASSERT_EQ(scripted.modeChangeCount, 2);
        EXPECT_EQ(scripted.modeChanges[0].flags, cdsTest);
        EXPECT_FALSE(scripted.modeChanges[1].hasMode);
    }
}

TEST_F(Startup, RegistersTheClassAndAsksForTheWindowAndFormatAsTabled)
{
    stopAfterTheModeStep();
    runSkavo(platformInstance());

    const WindowClassDesc& windowClass = scripted.registeredClass;
    EXPECT_EQ(windowClass.style, 0u);
    EXPECT_EQ(windowClass.windowProc, &windowProc);
    EXPECT_EQ(windowClass.classExtra, 0);
    EXPECT_EQ(windowClass.windowExtra, 0);
    EXPECT_EQ(windowClass.instance, platformInstance());
    EXPECT_STREQ(windowClass.iconName, "demo");
    EXPECT_EQ(windowClass.cursor, 32512);
    EXPECT_EQ(windowClass.background, 6);
    EXPECT_STREQ(windowClass.menuName, "SKAVO");
    EXPECT_STREQ(windowClass.className, "SKAVO");

    const WindowDesc& window = scripted.createdWindow;
    EXPECT_EQ(window.extendedStyle, 0u);
    EXPECT_STREQ(window.className, "SKAVO");
    EXPECT_STREQ(window.windowName, "SKAVO");
    EXPECT_EQ(window.style, 0x80000000u | 0x01000000u | 0x04000000u | 0x02000000u);
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 600);

    PixelFormatRequest expected = {};
    expected.size = 40;
    expected.version = 1;
    expected.flags = 0x25;
    expected.colorBits = 16;
    expected.alphaBits = 16;
    expected.depthBits = 24;
    expected.stencilBits = 8;
    const PixelFormatRequest& asked = scripted.pixelFormat;
    EXPECT_EQ(std::memcmp(&asked, &expected, sizeof expected), 0)
        << "flags " << asked.flags << ", colour " << int(asked.colorBits) << ", alpha " << int(asked.alphaBits)
        << ", depth " << int(asked.depthBits) << ", stencil " << int(asked.stencilBits);
}

// The idle hook of a run that closes after its first frame.
void closeAfterOneFrame(uint32_t paints)
{
    if (paints == 1) scriptedPostMessage(msgClose, 0, 0);
}

TEST_F(Startup, RunsItsStepsInOrderAndShowsTheWindowWithTheCursorHidden)
{
    prepareForRendering();
    scripted.idleHook = closeAfterOneFrame;
    EXPECT_EQ(runSkavo(platformInstance()), 0);

    const PlatformCall order[] = {callRegisterClass, callCreateWindow, callEnumDisplayMode, callChangeDisplayMode,
                                  callGetDC, callChoosePixelFormat, callSetPixelFormat, callCreateContext,
                                  callMakeCurrent, callShowWindow, callUpdateWindow, callSetFocus,
                                  callShowCursor, callDispatchMessage};
    int previous = -1;
    for (PlatformCall call : order) {
        int at = scriptedFindCall(call, 0);
        EXPECT_GT(at, previous) << "call kind " << int(call);
        previous = at;
    }
    EXPECT_EQ(scripted.calls[scriptedFindCall(callShowWindow, 0)].a, swShowDefault);
    EXPECT_EQ(scripted.calls[scriptedFindCall(callShowCursor, 0)].a, 0);
    EXPECT_EQ(scripted.tally[callShowCursor], 1u);  // nothing shows it again
    EXPECT_EQ(scripted.cursorDisplayCount, -1);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(ready, 1);
}

// Start-up hands the cloud pass a list of 41 cells, every coordinate 0. Read
// while the program runs (the close sequence frees it).
TEST_F(Startup, AllocatesTheCloudCellListZeroed)
{
    prepareForRendering();
    static int nonZero = -1;
    scripted.idleHook = [](uint32_t paints) {
        if (paints != 0) return;
        ASSERT_NE(cloudCellList, nullptr);
        nonZero = 0;
        for (int i = 0; i < cloudCellListLength; ++i) {  // a short block is caught by the sanitizer build
            const CellEntry& cell = cloudCellList[i];
            if (cell.x != 0.0f || cell.y != 0.0f || cell.z != 0.0f) ++nonZero;
        }
        scriptedPostMessage(msgClose, 0, 0);
    };
    runSkavo(platformInstance());
    EXPECT_EQ(nonZero, 0);
}

}  // namespace
