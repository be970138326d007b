// The folder the program's binary lies in, named as the C library's file
// calls (chdir, fopen) take names, for the texture folder found from there.
// Writes no shared record.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// SDL names the folder in UTF-8. Windows' C library takes names in the ANSI
// code page, in which the UTF-8 bytes of the "ë" of C:\Users\Zoë name a
// folder that does not exist. False when a letter has no place in that
// code page.
bool asFileName(const char* utf8, char* folder, size_t size)
{
#if defined(_WIN32)
    const UINT codePage = GetACP();
    if (codePage != CP_UTF8) {
        wchar_t wide[4096];
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, 4096) == 0) return false;
        BOOL lost = FALSE;
        const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, -1, folder,
                                                static_cast<int>(size), nullptr, &lost);
        return written > 0 && !lost;
    }
#endif
    if (std::strlen(utf8) >= size) return false;
    std::strcpy(folder, utf8);
    return true;
}

}  // namespace

bool programFolder(char* folder, size_t size)
{
    // SDL knows the binary's folder on every system it runs on, without
    // starting any of its subsystems.
    char* found = SDL_GetBasePath();
    if (!found) return false;
    const bool named = asFileName(found, folder, size);
    SDL_free(found);
    return named;
}
