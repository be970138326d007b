// The SDL backend's display modes on Windows, where the desktop switches
// modes: run in a 1024x768 desktop of Wine's own (the test prefix gives this
// binary one), so that a switch to 800x600 and back can be seen. The
// program's order: the mode first, then the maximised pop-up over it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "tests/platform/probe_window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
    int width;
    int height;
};

// The screen's size as Windows itself reports it to every program.
Size windowsScreen()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Messages taken for a while: a mode change reaches SDL as window events.
// Only what waits is taken: a minimised window is offered no paint, and
// waiting for one would not end.
void pumpFor(std::chrono::milliseconds span)
{
    auto end = Clock::now() + span;
    PlatformMessage message;
    while (Clock::now() < end) {
        if (platformPeekMessage()) {
            platformGetMessage(&message);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Waits up to 5 s for the screen to have the size given.
bool screenBecomes(Size wanted)
{
    auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
        Size now = windowsScreen();
        if (now.width == wanted.width && now.height == wanted.height) return true;
        pumpFor(std::chrono::milliseconds(20));
    }
    return false;
}

const DisplayMode wanted = {dmBitsPerPel | dmPelsWidth | dmPelsHeight, 16, 800, 600, 0};

TEST(WindowsDisplayModes, TheListOffers800x600AtSixteenBits)
{
    DisplayMode mode;
    bool found = false;
    uint32_t count = 0;
    for (uint32_t index = 0; platformEnumDisplayMode(index, &mode); ++index) {
        ++count;
        found = found || (mode.width == 800 && mode.height == 600 && mode.bitsPerPixel == 16);
    }
    EXPECT_TRUE(found) << "no 800x600 at 16 bits among " << count << " modes";
    EXPECT_EQ(platformChangeDisplayMode(&wanted, cdsTest), dispChangeSuccessful);
    DisplayMode odd = {dmPelsWidth | dmPelsHeight, 0, 801, 599, 0};
    EXPECT_EQ(platformChangeDisplayMode(&odd, cdsTest), dispChangeBadMode);
}

// The full-screen window switches the desktop to 800x600 (a real mode
// change, not a window over the desktop's own mode with the picture scaled
// into it); the restore gives the desktop its 1024x768 back.
TEST(WindowsDisplayModes, TheFullScreenWindowSwitchesTheModeAndTheRestoreSwitchesBack)
{
    Size desktop = windowsScreen();
    ASSERT_EQ(desktop.width, 1024) << "this test runs in a 1024x768 desktop";
    ASSERT_EQ(desktop.height, 768) << "this test runs in a 1024x768 desktop";

    ASSERT_EQ(platformChangeDisplayMode(&wanted, cdsTest), dispChangeSuccessful);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(windowsScreen().width, 1024) << "a test of a mode changed the mode";
    ASSERT_EQ(platformChangeDisplayMode(&wanted, cdsFullscreen), dispChangeSuccessful);

    WindowClassDesc windowClass = {};
    windowClass.windowProc = probeWindowProc;
    windowClass.instance = platformInstance();
    windowClass.className = "probe";
    ASSERT_TRUE(platformRegisterClass(&windowClass));
    WindowDesc desc = {0, "probe", "SKAVO", wsPopup | wsMaximize | wsClipSiblings | wsClipChildren, 0, 0, 800, 600};
    WindowHandle window = platformCreateWindow(&desc);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    platformShowWindow(window, swShowDefault);
    platformSetFocus(window);

    EXPECT_TRUE(screenBecomes({800, 600})) << "the screen stayed " << windowsScreen().width << "x"
                                           << windowsScreen().height << " under the full-screen window";
    SDL_DisplayMode current;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &current), 0) << SDL_GetError();
    EXPECT_EQ(current.w, 800);
    EXPECT_EQ(current.h, 600);

    SDL_Window* native = SDL_GetWindowFromID(1);
    EXPECT_EQ(platformChangeDisplayMode(nullptr, 0), dispChangeSuccessful);
    EXPECT_TRUE(screenBecomes(desktop)) << "the screen stayed " << windowsScreen().width << "x"
                                        << windowsScreen().height << " after the restore; window flags "
                                        << std::hex << (native ? SDL_GetWindowFlags(native) : 0);
    platformDestroyWindow(window);
}

}  // namespace
