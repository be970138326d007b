// The scaled presentation on a real GL context (Mesa on the test's own
// 1920x1080 Xvfb): the program draws for an 800x600 drawable whatever the
// window's size, the copy at the swap puts the picture into the centred 4:3
// rectangle with black bars, and leaves every piece of GL state it touched
// as it was. Both copies are tried: GL's own, and the X server's that a software
// renderer on X gets. The program's own window on the scaled picture, under
// openbox: away while another window has the focus, Alt+Enter to a window
// and back, the bars after an uncovering.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/platform/probe_window.h"

// Xlib's macros (None, Bool) clash with GoogleTest's names: last.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/platform/window_manager.h"

namespace {

struct FitCase {
    int outputWidth, outputHeight;
    PictureRect expected;
};

TEST(PictureFit, TheLargestCentredFourByThreeRectangle)
{
    const FitCase cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}},
        {800, 600, {0, 0, 800, 600}},
        {1024, 768, {0, 0, 1024, 768}},
        {1366, 768, {171, 0, 1024, 768}},
        {2560, 1080, {560, 0, 1440, 1080}},
        {1080, 1920, {0, 555, 1080, 810}},
        {600, 1000, {0, 275, 600, 450}},
        {801, 601, {0, 0, 801, 601}},
        {1921, 1081, {240, 0, 1441, 1081}},
        {3, 1, {1, 0, 1, 1}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight);
        PictureRect fit = fitPicture(c.outputWidth, c.outputHeight, 800, 600);
        EXPECT_EQ(fit.x, c.expected.x);
        EXPECT_EQ(fit.y, c.expected.y);
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
        // Inside the output, and of the picture's shape to within a pixel.
        EXPECT_GE(fit.x, 0);
        EXPECT_GE(fit.y, 0);
        EXPECT_LE(fit.x + fit.width, c.outputWidth);
        EXPECT_LE(fit.y + fit.height, c.outputHeight);
        EXPECT_NEAR(fit.width * 3.0, fit.height * 4.0, 4.0);
    }
}

// The GL state a program could have set that the copy must not disturb.
struct GlState {
    GLint viewport[4];
    GLint scissorBox[4];
    GLboolean scissorOn;
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    GLint readFramebuffer;
    GLint drawFramebuffer;
    GLint renderbuffer;
    GLint packAlignment;
};

GlState readState()
{
    GlState s = {};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    s.scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &s.renderbuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &s.packAlignment);
    return s;
}

void expectSameState(const GlState& a, const GlState& b)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.viewport[i], b.viewport[i]) << "viewport " << i;
        EXPECT_EQ(a.scissorBox[i], b.scissorBox[i]) << "scissor box " << i;
        EXPECT_EQ(a.clearColour[i], b.clearColour[i]) << "clear colour " << i;
        EXPECT_EQ(a.colourMask[i], b.colourMask[i]) << "colour mask " << i;
    }
    EXPECT_EQ(a.scissorOn, b.scissorOn);
    EXPECT_EQ(a.readFramebuffer, b.readFramebuffer);
    EXPECT_EQ(a.drawFramebuffer, b.drawFramebuffer);
    EXPECT_EQ(a.renderbuffer, b.renderbuffer);
    EXPECT_EQ(a.packAlignment, b.packAlignment);
}

// A picture whose top left quarter is green and the rest red, drawn as
// the program draws: through the viewport, with whatever is bound.
void drawPicture()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(-1.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// The window's back buffer, rows from the bottom, RGB.
std::vector<unsigned char> windowPixels(int width, int height)
{
    GLint readBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    auto bindRead = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    bindRead(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    bindRead(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    return pixels;
}

// What the X server shows in the window, in the same layout.
std::vector<unsigned char> shownPixels(SDL_Window* window, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return pixels;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(pixel >> 16);
            p[1] = static_cast<unsigned char>(pixel >> 8);
            p[2] = static_cast<unsigned char>(pixel);
        }
    }
    XDestroyImage(image);
    return pixels;
}

enum Colour { black, red, green, blue, other };  // blue: what was there before

Colour colourAt(const std::vector<unsigned char>& pixels, int width, int x, int yFromTop, int height)
{
    const unsigned char* p = &pixels[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 3];
    auto is = [p](int r, int g, int b) { return std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8; };
    if (is(0, 0, 0)) return black;
    if (is(255, 0, 0)) return red;
    if (is(0, 255, 0)) return green;
    if (is(0, 0, 255)) return blue;
    return other;
}

struct PresentCase {
    const char* name;
    int width, height;  // the window's
    bool framebuffers;  // offered by the driver
    bool softwareCopy;  // the X server's copy may be used (the renderer here is a software one)
};

void PrintTo(const PresentCase& c, std::ostream* out)
{
    *out << c.name;
}

class Presentation : public testing::TestWithParam<PresentCase> {};

// The window is first filled blue, so black bars are the copy's work; the
// program's state is set to values the copy would trip over (a small
// scissor box switched on, a colour mask without green, a clear colour).
TEST_P(Presentation, ScalesThePictureIntoTheCentredRectangleAndLeavesTheStateAsItWas)
{
    const PresentCase& c = GetParam();
    // SDL asks the environment before the driver whether an extension may
    // be used: this is how a driver without framebuffer objects is had.
    if (!c.framebuffers) setenv("GL_ARB_framebuffer_object", "0", 1);
    presentationAllowSoftwareCopy(c.softwareCopy);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, c.width, c.height, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0);

    // Blue on the screen too, for the copy that goes past GL to the server.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glClear(GL_COLOR_BUFFER_BIT);
    presentationStart(window, 800, 600);
    PictureRect rect = fitPicture(c.width, c.height, 800, 600);
    bool scaled = c.width != 800 || c.height != 600;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!scaled || c.framebuffers) {
        // What a drawable of the program's own size has.
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_EQ(viewport[3], 600);
    } else {
        EXPECT_EQ(viewport[0], rect.x);
        EXPECT_EQ(viewport[1], c.height - rect.y - rect.height);
        EXPECT_EQ(viewport[2], rect.width);
        EXPECT_EQ(viewport[3], rect.height);
    }
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 800);
    EXPECT_EQ(box[3], 600);
    GLint drawn = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    EXPECT_EQ(drawn != 0, scaled && c.framebuffers) << "the program draws off-screen exactly when scaled";

    drawPicture();
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 20, 30, 40);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    GlState before = readState();
    // Twice: the server's copy fills the bars only the first time.
    presentationCopy();
    bool presented = presentationCopy();
    GlState after = readState();
    EXPECT_EQ(presented, scaled && c.framebuffers && c.softwareCopy) << "the server's copy presents by itself";
    expectSameState(before, after);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    std::vector<unsigned char> pixels = presented ? shownPixels(window, c.width, c.height) : windowPixels(c.width, c.height);
    auto at = [&](int x, int y) { return colourAt(pixels, c.width, x, y, c.height); };
    int right = rect.x + rect.width;
    int bottom = rect.y + rect.height;
    // Inside the picture, a few pixels from each edge: the green quarter at
    // the top left, red elsewhere.
    EXPECT_EQ(at(rect.x + 2, rect.y + 2), green);
    EXPECT_EQ(at(rect.x + rect.width / 2 - 3, rect.y + rect.height / 2 - 3), green);
    EXPECT_EQ(at(rect.x + rect.width / 2 + 3, rect.y + rect.height / 2 - 3), red);
    EXPECT_EQ(at(rect.x + rect.width / 2 - 3, rect.y + rect.height / 2 + 3), red);
    EXPECT_EQ(at(right - 3, bottom - 3), red);
    EXPECT_EQ(at(right - 3, rect.y + 2), red);
    // Beyond it, bars of black on every side there is room for.
    int bars = 0;
    for (int y = 0; y < c.height; y += 7) {
        for (int x = 0; x < c.width; x += 7) {
            bool outside = x < rect.x || x >= right || y < rect.y || y >= bottom;
            if (!outside) continue;
            ++bars;
            ASSERT_EQ(at(x, y), black) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(bars > 0, rect.width < c.width || rect.height < c.height);

    presentationEnd();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("GL_ARB_framebuffer_object");
    presentationAllowSoftwareCopy(true);
}

INSTANTIATE_TEST_SUITE_P(Windows, Presentation,
                         testing::Values(PresentCase{"wide", 1920, 1080, true, false},
                                         PresentCase{"squarer", 1280, 1024, true, false},
                                         PresentCase{"tall", 600, 1000, true, false},
                                         PresentCase{"own_size", 800, 600, true, false},
                                         PresentCase{"wide_without_framebuffers", 1920, 1080, false, false},
                                         PresentCase{"tall_without_framebuffers", 600, 1000, false, false},
                                         PresentCase{"wide_software_copy", 1920, 1080, true, true},
                                         PresentCase{"squarer_software_copy", 1280, 1024, true, true},
                                         PresentCase{"tall_software_copy", 600, 1000, true, true},
                                         PresentCase{"own_size_software_copy", 800, 600, true, true}),
                         [](const testing::TestParamInfo<PresentCase>& info) { return std::string(info.param.name); });

// The program's own window on the scaled picture: full screen where the
// desktop cannot switch modes, made and drawn through the platform layer as
// the program does, on this 1920x1080 screen under a window manager (without
// one the X window keeps its size when SDL makes it full screen). Another
// client takes the focus, covers the window and presses keys from a
// connection of its own.
using Clock = std::chrono::steady_clock;

struct ScaledWindow {
    WindowHandle handle;
    DeviceContext dc;
    RenderContext rc;
    Display* other;  // the other client
    Window native;   // the window's X window
    pid_t manager;   // the window manager's process
};
ScaledWindow scaled;

intptr_t scaledWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message != msgCreate) return 1;
    scaled.dc = setProbePixelFormat(window);
    if (scaled.dc) scaled.rc = platformCreateContext(scaled.dc);
    if (scaled.rc) platformMakeCurrent(scaled.dc, scaled.rc);
    return 1;
}

// Takes one waiting message, if any (else sleeps 5 ms); a paint is drawn
// green and swapped. Whether a picture was presented.
bool drawNextPaint()
{
    PlatformMessage message;
    if (!platformPeekMessage()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    }
    platformGetMessage(&message);
    if (message.message != msgPaint) return false;
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return platformSwapBuffers(scaled.dc) != 0;
}

// Takes messages as the shell's loop does, drawing each paint green, until
// the condition holds or 5 s have gone; whether it held.
template <typename Condition>
bool drawUntil(Condition condition)
{
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        drawNextPaint();
    }
    return true;
}

bool drawPaints(int count)
{
    int left = count;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (left > 0 && Clock::now() < deadline) left -= drawNextPaint() ? 1 : 0;
    return left <= 0;
}

Window x11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

bool focused()
{
    return SDL_GetKeyboardFocus() != nullptr;
}

class ScaledPicture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scaled.other = XOpenDisplay(nullptr);
        if (!scaled.other) return;
        scaled.manager = startWindowManager(scaled.other);
        if (scaled.manager <= 0) return;
        pretendDesktopCannotSwitchModes();
        WindowClassDesc windowClass = {};
        windowClass.windowProc = scaledWindowProc;
        windowClass.instance = platformInstance();
        windowClass.className = "probe";
        if (!platformRegisterClass(&windowClass)) return;
        WindowDesc desc = {0, "probe", "probe", wsPopup | wsMaximize, 0, 0, 800, 600};
        scaled.handle = platformCreateWindow(&desc);
        if (!scaled.handle || !scaled.rc) return;
        platformShowWindow(scaled.handle, swShowDefault);
        platformSetFocus(scaled.handle);
        scaled.native = x11WindowOf(SDL_GL_GetCurrentWindow());
    }

    // The window goes, so that it covers none of the other tests' windows.
    static void TearDownTestSuite()
    {
        if (scaled.rc) {
            platformMakeCurrent(scaled.dc, nullptr);
            platformDeleteContext(scaled.rc);
            platformReleaseDC(scaled.handle, scaled.dc);
        }
        if (scaled.handle) platformDestroyWindow(scaled.handle);
        if (scaled.manager > 0 || scaled.manager < -1) {
            pid_t pid = scaled.manager > 0 ? scaled.manager : -scaled.manager;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (scaled.other) XCloseDisplay(scaled.other);
    }

    // The window has the focus and draws.
    void SetUp() override
    {
        ASSERT_NE(scaled.other, nullptr);
        ASSERT_GT(scaled.manager, 0) << "openbox did not start";
        ASSERT_NE(scaled.handle, nullptr) << "no window on the display";
        ASSERT_NE(scaled.native, 0ul);
        XSetInputFocus(scaled.other, scaled.native, RevertToParent, CurrentTime);
        XSync(scaled.other, False);
        ASSERT_TRUE(drawUntil(focused)) << "the window never had the focus";
        ASSERT_TRUE(drawPaints(3));
    }

    // A plain window of the other client's at this place on the screen,
    // mapped; white, so that what it leaves behind shows.
    static Window mapOtherWindow(int x, int y, unsigned width, unsigned height)
    {
        Window window = XCreateSimpleWindow(scaled.other, DefaultRootWindow(scaled.other), x, y, width, height, 0, 0,
                                            WhitePixel(scaled.other, 0));
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        XChangeWindowAttributes(scaled.other, window, CWOverrideRedirect, &attributes);
        XMapRaised(scaled.other, window);
        XSync(scaled.other, False);
        return window;
    }

    // The colour the screen shows at this point of the window.
    static Colour windowColourAt(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(scaled.other, scaled.native, DefaultRootWindow(scaled.other), x, y, &rootX, &rootY, &child);
        XImage* image = XGetImage(scaled.other, DefaultRootWindow(scaled.other), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
        if (!image) return other;
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        std::vector<unsigned char> rgb = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                          static_cast<unsigned char>(pixel)};
        return colourAt(rgb, 1, 0, 0, 1);
    }

    static void pressAltEnter()
    {
        KeyCode alt = XKeysymToKeycode(scaled.other, XK_Alt_L);
        KeyCode enter = XKeysymToKeycode(scaled.other, XK_Return);
        XTestFakeKeyEvent(scaled.other, alt, True, CurrentTime);
        XTestFakeKeyEvent(scaled.other, enter, True, CurrentTime);
        XTestFakeKeyEvent(scaled.other, enter, False, CurrentTime);
        XTestFakeKeyEvent(scaled.other, alt, False, CurrentTime);
        XSync(scaled.other, False);
    }

    static bool fullScreen()
    {
        return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
    }
};

// Another window takes the focus: the clock stands and no paint is offered
// for as long as it has it; given back, the paints come again and the clock
// runs on from where it stood.
TEST_F(ScaledPicture, FocusLostStandsTheClockAndOffersNoPaintUntilItComesBack)
{
    Window taker = mapOtherWindow(1700, 900, 100, 100);  // beside the window, uncovering nothing
    XSetInputFocus(scaled.other, taker, RevertToParent, CurrentTime);
    XSync(scaled.other, False);
    ASSERT_TRUE(drawUntil([] { return !focused(); })) << "the focus never left";
    uint32_t standing = platformMilliseconds();
    int offered = 0;
    auto awayUntil = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < awayUntil) {
        offered += platformPeekMessage();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    uint32_t stood = platformMilliseconds();
    EXPECT_EQ(offered, 0) << "paints were offered while another window had the focus";
    EXPECT_LT(stood - standing, 100u) << "the clock ran while another window had the focus";

    auto asked = Clock::now();
    XSetInputFocus(scaled.other, scaled.native, RevertToParent, CurrentTime);
    XSync(scaled.other, False);
    ASSERT_TRUE(drawUntil(focused)) << "the focus never came back";
    ASSERT_TRUE(drawPaints(1)) << "no paint after the focus came back";
    auto resumedFor = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    EXPECT_LE(platformMilliseconds() - stood, static_cast<uint32_t>(resumedFor) + 20u)
        << "the clock did not run on from where it stood";
    XDestroyWindow(scaled.other, taker);
    XSync(scaled.other, False);
}

// Alt+Enter, pressed as the player presses it, makes a window of the
// program's size with the picture as drawn and no bars, and again the
// scaled picture between black bars; uncovered, the bars are black again.
// (2, 300) lies in the left bar and (400, 300) in the picture whether the
// full-screen window covers the screen or stays where it was.
TEST_F(ScaledPicture, AltEnterMakesAWindowAndBackAndAnUncoveringRefillsTheBars)
{
    ASSERT_TRUE(fullScreen());
    EXPECT_EQ(windowColourAt(2, 300), black);
    EXPECT_EQ(windowColourAt(400, 300), green);

    pressAltEnter();
    ASSERT_TRUE(drawUntil([] { return !fullScreen(); })) << "Alt+Enter made no window";
    int width = 0, height = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    ASSERT_TRUE(drawUntil(focused));
    ASSERT_TRUE(drawPaints(3));
    EXPECT_EQ(windowColourAt(2, 300), green) << "the window shows bars";
    EXPECT_EQ(windowColourAt(400, 300), green);

    pressAltEnter();
    ASSERT_TRUE(drawUntil(fullScreen)) << "Alt+Enter did not go back to full screen";
    ASSERT_TRUE(drawPaints(3));
    EXPECT_EQ(windowColourAt(2, 300), black);
    EXPECT_EQ(windowColourAt(400, 300), green);

    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(scaled.other, scaled.native, DefaultRootWindow(scaled.other), 0, 0, &x, &y, &child);
    Window cover = mapOtherWindow(x, y, 500, 500);
    EXPECT_EQ(windowColourAt(2, 300), other) << "the cover does not cover";
    XUnmapWindow(scaled.other, cover);
    XSync(scaled.other, False);
    ASSERT_TRUE(drawPaints(3));
    EXPECT_EQ(windowColourAt(2, 300), black) << "the bar was not refilled after the uncovering";
    EXPECT_EQ(windowColourAt(400, 300), green);
    XDestroyWindow(scaled.other, cover);
    XSync(scaled.other, False);
}

}  // namespace
