// The folder the running program's binary lies in (sdl_platform.h). Writes
// no shared record.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstring>

bool programFolder(char* folder, size_t size)
{
    // SDL knows the binary's folder on every system it runs on, without
    // starting any of its subsystems.
    char* found = SDL_GetBasePath();
    if (!found) return false;
    const bool fits = std::strlen(found) < size;
    if (fits) std::strcpy(folder, found);
    SDL_free(found);
    return fits;
}
