// Display modes: the list the program chooses from, and the full-screen
// change, which SDL makes when the native window goes full-screen.
// Enumeration, test, change and restore answer alike on every desktop; only
// where the desktop can switch modes (sdl_display_server.cpp) is a real
// change asked of it.
#include "platform/sdl/sdl_backend.h"

FullscreenMode fullscreenMode;

namespace {

DisplayMode fromSdl(const SDL_DisplayMode& mode, uint32_t bitsPerPixel)
{
    return {dmBitsPerPel | dmPelsWidth | dmPelsHeight | dmDisplayFrequency, bitsPerPixel,
            static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), static_cast<uint32_t>(mode.refresh_rate)};
}

bool sameSize(const SDL_DisplayMode& a, const SDL_DisplayMode& b)
{
    return a.w == b.w && a.h == b.h;
}

// Whether SDL lists a mode of this size at 16 bits per pixel (Windows lists
// its own 16-bit modes; X11 never does, unless the display's depth is 16).
bool sixteenBitsListed(const SDL_DisplayMode& size, int count)
{
    SDL_DisplayMode mode;
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && sameSize(mode, size) && SDL_BITSPERPIXEL(mode.format) == 16) {
            return true;
        }
    }
    return false;
}

// SDL's modes in SDL's order; then each resolution that SDL lists at no 16
// bits per pixel once more at 16, since X11 cannot switch depth and such a
// change can change the resolution only.
bool modeByIndex(uint32_t index, DisplayMode* mode)
{
    if (!ensureVideo()) return false;
    int count = SDL_GetNumDisplayModes(0);
    if (count < 0) return false;
    SDL_DisplayMode sdlMode;
    if (index < static_cast<uint32_t>(count)) {
        if (SDL_GetDisplayMode(0, static_cast<int>(index), &sdlMode) != 0) return false;
        *mode = fromSdl(sdlMode, SDL_BITSPERPIXEL(sdlMode.format));
        return true;
    }
    uint32_t wanted = index - static_cast<uint32_t>(count);
    uint32_t distinct = 0;
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(0, i, &sdlMode) != 0) return false;
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) {
            SDL_DisplayMode earlier;
            seen = SDL_GetDisplayMode(0, j, &earlier) == 0 && sameSize(earlier, sdlMode);
        }
        if (seen || sixteenBitsListed(sdlMode, count)) continue;
        if (distinct++ == wanted) {
            *mode = fromSdl(sdlMode, 16);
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
    if (fullscreenMode.sdlIndex < 0 || SDL_GetDisplayMode(0, fullscreenMode.sdlIndex, &closest) != 0) {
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
    SDL_Window* native = theWindow.native;
    if (!native) return;
    if (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(native, 0);
        SDL_SetWindowBordered(native, SDL_TRUE);
        SDL_SetWindowSize(native, theWindow.desc.width, theWindow.desc.height);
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
        if (theWindow.native && (SDL_GetWindowFlags(theWindow.native) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(theWindow.native, 0);
        }
        return dispChangeSuccessful;
    }
    int listed = modeListed(*mode);
    if (listed < 0) return dispChangeBadMode;
    if (flags & cdsTest) return dispChangeSuccessful;
    int sdlCount = SDL_GetNumDisplayModes(0);
    int sdlIndex = listed < sdlCount ? listed : -1;
    fullscreenMode = {1, static_cast<int>(mode->width), static_cast<int>(mode->height), sdlIndex};
    if (theWindow.native && !applyFullscreen(theWindow.native)) return dispChangeFailed;
    return dispChangeSuccessful;
}
