// A start-up that succeeds, and what it asks of the platform: the mode it
// looks for and how, the window class, window and pixel format, and the
// order of the steps. The later steps need a real GL context, since they
// load textures and compile display lists.
#include <GL/gl.h>
#include <GL/glu.h>

#include "render/png_loader.h"
#include "render/resources.h"
#include "shell_fixture.h"
#include "sim/random.h"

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

// The generator from its definition, in 64-bit arithmetic.
struct ReferenceRandom {
    uint64_t state = 1;
    int next()
    {
        state = (state * 214013u + 2531011u) % 4294967296u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// What the real start-up has done by the time the loop takes its first
// message, read by the idle hook before the first frame.
struct BeforeFirstFrame {
    bool seen = false;
    uint32_t randomState = 0;
    CloudPuff firstPuff = {};
    GLfloat projection[16] = {};
    std::vector<unsigned char> texels;  // level 0 of the first named texture
};
BeforeFirstFrame beforeFirstFrame;

std::vector<unsigned char> levelZero(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 4);
    if (!texels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// The first named texture loaded anew with the given viewing gamma, as
// start-up loads it.
std::vector<unsigned char> reloadedWithGamma(double gamma)
{
    const TextureFile& file = namedTextureFiles[0];
    pngSetViewingGamma(gamma);
    GLuint name = pngBind(file.fileName, pngMipmapBuild, file.trans, nullptr,
                          file.wrap == wrapRepeat ? GL_REPEAT : GL_CLAMP, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    std::vector<unsigned char> texels = name ? levelZero(name) : std::vector<unsigned char>{};
    glDeleteTextures(1, &name);
    return texels;
}

// The steps between the window and the loop, observed in a real start-up:
// the viewing gamma 0.6 is set before the textures load, the cloud field
// takes the generator's first 205,800 results and nothing draws from it
// before the first frame, and the projection of the external view is the
// one in force when the loop starts. Everything the steps set is first set
// otherwise here, so a step out of order or missing shows.
TEST_F(Startup, StepsBetweenTheWindowAndTheLoop)
{
    prepareForRendering();
    pngSetViewingGamma(1.0);
    generator = RandomGenerator{};  // where the generator starts in every run
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    beforeFirstFrame = BeforeFirstFrame{};
    scripted.idleHook = [](uint32_t paints) {
        if (paints != 0) return;
        BeforeFirstFrame& seen = beforeFirstFrame;
        seen.seen = true;
        seen.randomState = generator.randomState;
        if (cloudField) seen.firstPuff = cloudField[0];
        glGetFloatv(GL_PROJECTION_MATRIX, seen.projection);
        const int slot = namedTextureFiles[0].slot;
        seen.texels = levelZero(slot == environmentSlot ? environmentTexture : textureTable[slot]);
        scriptedPostMessage(msgClose, 0, 0);
    };
    EXPECT_EQ(runSkavo(platformInstance()), 0);
    const BeforeFirstFrame& seen = beforeFirstFrame;
    ASSERT_TRUE(seen.seen);

    ReferenceRandom reference;
    const float x = static_cast<float>((reference.next() / 32767.0 - 0.5) * 120.0);
    const float y = static_cast<float>((reference.next() / 32767.0 - 0.5) * 20.0);
    const float z = static_cast<float>((reference.next() / 32767.0 - 0.5) * 120.0);
    const float scale = static_cast<float>(reference.next() / 32767.0 * 60.0 + 220.0);
    EXPECT_EQ(seen.firstPuff.x, x) << "record 0 holds results 1 to 4";
    EXPECT_EQ(seen.firstPuff.y, y);
    EXPECT_EQ(seen.firstPuff.z, z);
    EXPECT_EQ(seen.firstPuff.scale, scale);
    for (int i = 4; i < 205800; ++i) reference.next();
    EXPECT_EQ(seen.randomState, static_cast<uint32_t>(reference.state))
        << "the generator is not just past result 205,800 when the loop starts";

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 800.0 / 600.0, 0.65, 10000.0);
    GLfloat external[16];
    glGetFloatv(GL_PROJECTION_MATRIX, external);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(seen.projection[i], external[i]) << "projection element " << i;

    ASSERT_FALSE(seen.texels.empty());
    // Compared whole, not byte by byte, to keep a failure short.
    EXPECT_TRUE(reloadedWithGamma(1.0) != reloadedWithGamma(0.6)) << "the texture shows no gamma at all";
    EXPECT_TRUE(seen.texels == reloadedWithGamma(0.6)) << "the textures were loaded before the gamma was set";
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
