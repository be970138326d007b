// Error message boxes.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11/x11_display_watch.h"

#include <cstdio>

namespace {

// With no display to show a box on, none at all or the one that went away,
// SDL would still try zenity, which says aloud that it cannot open a
// display and then reads as a box shown and dismissed: the text would be
// lost behind a stray warning.
bool boxCanBeShown()
{
    return !displayLost() && ensureVideo() && !x11ServerGone();
}

}  // namespace

// Under native Wayland SDL shows the box with zenity; where no box can be
// shown (no display, or no zenity under Wayland), the text goes to standard
// error instead.
void platformMessageBox(const char* text, const char* caption)
{
    if (!boxCanBeShown() || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}
