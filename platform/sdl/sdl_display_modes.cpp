// Display modes: the list the program chooses from, and the full-screen
// change, which SDL makes when the native window goes full-screen. Writes
// fullscreenMode (sdl_backend.h).
//
// Enumeration, test, change and restore answer alike on every desktop; only
// where the desktop can switch modes (sdl_display_server.cpp) is a real
// change asked of it.
#include "platform/sdl/sdl_backend.h"

FullscreenMode fullscreenMode;

namespace {

// Where the desktop only pretends to change modes, any size can be had by
// scaling the picture, down as well as up: the program's own 800x600 is
// listed there too when SDL lacks it (a 1920x1080 output at scale 2 shows
// X clients a 960x540 screen, and Xwayland pretends no mode larger than
// that).
struct Size {
    int width;
    int height;
};
constexpr Size pretendedSizes[] = {{800, 600}};
constexpr int pretendedCount = static_cast<int>(sizeof pretendedSizes / sizeof pretendedSizes[0]);

DisplayMode fromSdl(const SDL_DisplayMode& mode, uint32_t bitsPerPixel)
{
    return {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, bitsPerPixel,
            static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), static_cast<uint32_t>(mode.refresh_rate)};
}

bool sameSize(const SDL_DisplayMode& a, const SDL_DisplayMode& b)
{
    return a.w == b.w && a.h == b.h;
}

bool sdlListsSize(int width, int height, int sdlCount)
{
    SDL_DisplayMode mode;
    for (int i = 0; i < sdlCount; ++i) {
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
    }
    return false;
}

// The modes before the 16-bit stand-ins: SDL's own, in SDL's order, then
// where the desktop only pretends, each pretended size SDL lacks, at the
// desktop's own format and rate. False past the end.
bool ownMode(int index, SDL_DisplayMode* mode)
{
    int sdlCount = SDL_GetNumDisplayModes(0);
    if (sdlCount < 0 || index < 0) return false;
    if (index < sdlCount) return SDL_GetDisplayMode(0, index, mode) == 0;
    if (desktopSwitchesModes() || SDL_GetDesktopDisplayMode(0, mode) != 0) return false;
    int wanted = index - sdlCount;
    for (int i = 0; i < pretendedCount; ++i) {
        if (sdlListsSize(pretendedSizes[i].width, pretendedSizes[i].height, sdlCount)) continue;
        if (wanted-- == 0) {
            mode->w = pretendedSizes[i].width;
            mode->h = pretendedSizes[i].height;
            return true;
        }
    }
    return false;
}

// Whether a mode of this size is listed at 16 bits per pixel (Windows lists
// its own 16-bit modes; X11 never does, unless the display's depth is 16).
bool sixteenBitsListed(const SDL_DisplayMode& size)
{
    SDL_DisplayMode mode;
    for (int i = 0; ownMode(i, &mode); ++i) {
        if (sameSize(mode, size) && SDL_BITSPERPIXEL(mode.format) == 16) return true;
    }
    return false;
}

// The modes above; then each resolution that they list at no 16 bits per
// pixel once more at 16, since X11 cannot switch depth and such a change
// can change the resolution only.
bool modeByIndex(uint32_t index, DisplayMode* mode)
{
    if (!ensureVideo()) return false;
    SDL_DisplayMode own;
    int ownCount = 0;
    while (ownMode(ownCount, &own)) ++ownCount;
    if (index < static_cast<uint32_t>(ownCount)) {
        if (!ownMode(static_cast<int>(index), &own)) return false;
        *mode = fromSdl(own, SDL_BITSPERPIXEL(own.format));
        return true;
    }
    uint32_t wanted = index - static_cast<uint32_t>(ownCount);
    uint32_t distinct = 0;
    for (int i = 0; i < ownCount; ++i) {
        if (!ownMode(i, &own)) return false;
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) {
            SDL_DisplayMode earlier;
            seen = ownMode(j, &earlier) && sameSize(earlier, own);
        }
        if (seen || sixteenBitsListed(own)) continue;
        if (distinct++ == wanted) {
            *mode = fromSdl(own, 16);
            return true;
        }
    }
    return false;
}

// The number of the first listed mode that matches; -1 for none.
int modeListed(const DisplayMode& wanted)
{
    DisplayMode mode;
    for (uint32_t index = 0; modeByIndex(index, &mode); ++index) {
        bool match = (!(wanted.fields & dmBitsPerPel) || mode.bitsPerPixel == wanted.bitsPerPixel) &&
                     (!(wanted.fields & dmPelsWidth) || mode.width == wanted.width) &&
                     (!(wanted.fields & dmPelsHeight) || mode.height == wanted.height);
        if (match) return static_cast<int>(index);
    }
    return -1;
}

// SDL's first mode of the size and depth in force, found afresh each time:
// SDL's list may have changed since the mode was chosen (a monitor plugged
// in, or the desktop's modes read again). False when SDL has none such (a
// 16-bit stand-in, or a mode that went).
bool sdlModeInForce(SDL_DisplayMode* found)
{
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(0, i, found) == 0 && found->w == fullscreenMode.width &&
            found->h == fullscreenMode.height &&
            static_cast<int>(SDL_BITSPERPIXEL(found->format)) == fullscreenMode.bitsPerPixel) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool realModeChange()
{
    return fullscreenMode.inForce && desktopSwitchesModes();
}

bool applyFullscreen(SDL_Window* native)
{
    // Where the desktop cannot switch, the window covers the output at the
    // desktop's own mode and the picture is scaled into it at each swap.
    if (!realModeChange()) return SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    // One of SDL's own modes is asked for as it is, depth included; a
    // stand-in for its resolution at the desktop's depth.
    SDL_DisplayMode closest;
    if (!sdlModeInForce(&closest)) {
        SDL_DisplayMode want = {};
        want.w = fullscreenMode.width;
        want.h = fullscreenMode.height;
        if (!SDL_GetClosestDisplayMode(0, &want, &closest)) return false;
    }
    return SDL_SetWindowDisplayMode(native, &closest) == 0 && SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN) == 0;
}

// Alt+Enter: full screen, in the mode in force, or a window of the
// program's size on the desktop's own mode, and back.
void switchFullscreenOrWindow()
{
    SDL_Window* native = nativeOnDisplay(&theWindow);
    if (!native) return;
    if (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(native, 0);
        SDL_SetWindowBordered(native, SDL_TRUE);
        // The window's own size where the desktop's usable area holds it,
        // else the largest of the picture's shape that fits there (720x540
        // on a 960x540 screen).
        int width = theWindow.desc.width;
        int height = theWindow.desc.height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(native), &usable) == 0 &&
            (usable.w < width || usable.h < height)) {
            PictureRect fitted = fitPicture(usable.w, usable.h, width, height);
            width = fitted.width;
            height = fitted.height;
        }
        SDL_SetWindowSize(native, width, height);
        SDL_SetWindowPosition(native, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        SDL_SetWindowBordered(native, SDL_FALSE);
        applyFullscreen(native);
    }
}

int platformEnumDisplayMode(uint32_t index, DisplayMode* mode)
{
    return modeByIndex(index, mode) ? 1 : 0;
}

int32_t platformChangeDisplayMode(const DisplayMode* mode, uint32_t flags)
{
    if (!mode) {
        // Restore the stored mode: SDL gives the desktop mode back when the
        // window leaves full-screen.
        fullscreenMode.inForce = 0;
        SDL_Window* native = nativeOnDisplay(&theWindow);
        if (native && (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(native, 0);
        }
        return dispChangeSuccessful;
    }
    int listed = modeListed(*mode);
    if (listed < 0) return dispChangeBadMode;
    if (flags & cdsTest) return dispChangeSuccessful;
    DisplayMode chosen;
    if (!modeByIndex(static_cast<uint32_t>(listed), &chosen)) return dispChangeFailed;
    fullscreenMode = {1, static_cast<int>(chosen.width), static_cast<int>(chosen.height),
                      static_cast<int>(chosen.bitsPerPixel)};
    SDL_Window* native = nativeOnDisplay(&theWindow);
    if (native && !applyFullscreen(native)) return dispChangeFailed;
    return dispChangeSuccessful;
}
