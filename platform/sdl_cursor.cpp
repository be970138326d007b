// The cursor, in screen pixels.
#include "platform/sdl_backend.h"

void platformGetCursorPos(int* x, int* y)
{
    SDL_GetGlobalMouseState(x, y);
}

void platformSetCursorPos(int x, int y)
{
    // The server reports the warp as one more motion event.
    SDL_WarpMouseGlobal(x, y);
}

void cursorMovedBy(int dx, int dy)
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_WarpMouseGlobal(x + dx, y + dy);
}

int platformShowCursor(int show)
{
    static int displayCount = 0;
    displayCount += show ? 1 : -1;
    SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}
