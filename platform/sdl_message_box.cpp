// Error message boxes.
#include "platform/sdl_backend.h"

#include <cstdio>

// Blocks until the user dismisses the box; if SDL cannot show it, stderr gets the message.
void platformMessageBox(const char* text, const char* caption)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}
