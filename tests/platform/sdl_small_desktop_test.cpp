// A desktop smaller than the program's 800x600 that cannot switch modes
// (Xwayland on a 1920x1080 output at scale 2 shows X clients a 960x540
// screen): the program finds its 16-bit 800x600 mode there as it does on a
// large one, goes full screen in it, and the picture is scaled down into the
// centred 720x540 rectangle, black bars beside it; through the X server's
// copy and through GL's. Alt+Enter then gives a 720x540 window, which fits
// the screen at the picture's shape, where 800x600 would not. Run on a 960x540 Xvfb of its own, under openbox, as
// the program's start-up does it: the mode first, then the maximised pop-up.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/platform/probe_window.h"

// Xlib's macros (None, Bool) clash with GoogleTest's names: last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/platform/window_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Desktop {
    Display* look;  // a connection of the test's own, for looking at the screen
    pid_t manager;
    int registered;
};
Desktop desktop;

struct SmallWindow {
    DeviceContext dc;
    RenderContext rc;
};
SmallWindow small;

intptr_t smallWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message != msgCreate) return 1;
    small.dc = setProbePixelFormat(window);
    if (small.dc) small.rc = platformCreateContext(small.dc);
    if (small.rc) platformMakeCurrent(small.dc, small.rc);
    return 1;
}

// The lowest-numbered mode of 16 bits per pixel at 800x600, with only those
// fields asked for, as the program looks for it.
bool findProgramMode(DisplayMode* found)
{
    DisplayMode mode;
    for (uint32_t index = 0; platformEnumDisplayMode(index, &mode); ++index) {
        if (mode.bitsPerPixel == 16 && mode.width == 800 && mode.height == 600) {
            *found = mode;
            found->fields = dmBitsPerPel | dmPelsWidth | dmPelsHeight;
            return true;
        }
    }
    return false;
}

// A picture whose top left quarter is green and the rest red, drawn for
// the program's 800x600 drawable, swapped.
bool drawOnePaint()
{
    PlatformMessage message;
    if (!platformPeekMessage()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    }
    platformGetMessage(&message);
    if (message.message != msgPaint) return false;
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 300, 400, 300);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return platformSwapBuffers(small.dc) != 0;
}

// The screen's colour at (x, y) as 0xRRGGBB.
unsigned long shownAt(int x, int y)
{
    XImage* image = XGetImage(desktop.look, DefaultRootWindow(desktop.look), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

struct Point {
    int x, y;
    unsigned long colour;
};

// The picture at 720x540 from (120, 0): its green quarter ends at (480, 270).
constexpr Point expectedPoints[] = {
    {2, 270, 0x000000},   {117, 270, 0x000000}, {843, 270, 0x000000}, {957, 270, 0x000000},
    {123, 3, 0x00FF00},   {476, 266, 0x00FF00}, {484, 266, 0xFF0000}, {476, 274, 0xFF0000},
    {123, 536, 0xFF0000}, {836, 3, 0xFF0000},   {836, 536, 0xFF0000},
};

class SmallDesktop : public testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite()
    {
        desktop.look = XOpenDisplay(nullptr);
        if (!desktop.look) return;
        desktop.manager = startWindowManager(desktop.look);
        pretendDesktopCannotSwitchModes();
        WindowClassDesc windowClass = {};
        windowClass.windowProc = smallWindowProc;
        windowClass.instance = platformInstance();
        windowClass.className = "probe";
        desktop.registered = platformRegisterClass(&windowClass);
    }

    static void TearDownTestSuite()
    {
        if (desktop.manager > 0 || desktop.manager < -1) {
            pid_t pid = desktop.manager > 0 ? desktop.manager : -desktop.manager;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (desktop.look) XCloseDisplay(desktop.look);
    }
};

TEST_P(SmallDesktop, FindsTheModeAndScalesThePictureDownAtFourByThree)
{
    ASSERT_NE(desktop.look, nullptr);
    ASSERT_EQ(DisplayWidth(desktop.look, 0), 960);
    ASSERT_EQ(DisplayHeight(desktop.look, 0), 540);
    ASSERT_GT(desktop.manager, 0) << "openbox did not start";
    ASSERT_TRUE(desktop.registered);
    presentationAllowSoftwareCopy(GetParam());

    DisplayMode mode;
    ASSERT_TRUE(findProgramMode(&mode)) << "no 16-bit 800x600 mode listed";
    EXPECT_EQ(platformChangeDisplayMode(&mode, cdsTest), dispChangeSuccessful);
    ASSERT_EQ(platformChangeDisplayMode(&mode, cdsFullscreen), dispChangeSuccessful);
    small = SmallWindow{};
    WindowDesc desc = {0, "probe", "probe", wsPopup | wsMaximize, 0, 0, 800, 600};
    WindowHandle window = platformCreateWindow(&desc);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(small.rc, nullptr);
    platformShowWindow(window, swShowDefault);
    platformSetFocus(window);

    // Drawn until the window covers the screen and a few pictures more.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    int after = 0;
    while (after < 3 && Clock::now() < deadline) {
        bool drawn = drawOnePaint();
        if (drawn && shownAt(300, 3) == 0x00FF00 && shownAt(600, 536) == 0xFF0000) ++after;
    }
    XSync(desktop.look, False);
    for (const Point& point : expectedPoints) {
        EXPECT_EQ(shownAt(point.x, point.y), point.colour)
            << std::hex << "at " << std::dec << point.x << ", " << point.y;
    }

    // Alt+Enter: a window that fits the screen, at the picture's 4:3.
    SDL_Window* native = SDL_GL_GetCurrentWindow();
    ASSERT_NE(native, nullptr);
    SDL_Event altEnter = {};
    altEnter.type = SDL_KEYDOWN;
    altEnter.key.state = SDL_PRESSED;
    altEnter.key.windowID = SDL_GetWindowID(native);
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&altEnter), 1);
    int width = 0, height = 0;
    deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        drawOnePaint();
        SDL_GetWindowSize(native, &width, &height);
        if (!(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) && width == 720 && height == 540) break;
    }
    EXPECT_FALSE(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) << "Alt+Enter left full screen on";
    EXPECT_EQ(width, 720) << "the window after Alt+Enter is " << width << "x" << height;
    EXPECT_EQ(height, 540) << "the window after Alt+Enter is " << width << "x" << height;

    platformChangeDisplayMode(nullptr, 0);
    platformMakeCurrent(small.dc, nullptr);
    platformDeleteContext(small.rc);
    platformReleaseDC(window, small.dc);
    platformDestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Copies, SmallDesktop, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ServersCopy" : "GlCopy");
                         });

}  // namespace
