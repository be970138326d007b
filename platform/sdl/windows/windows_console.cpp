// On Windows, the console of the process that started the program, for what
// it writes there (sdl_platform.h); nothing elsewhere. Writes no shared record.
#include "platform/sdl/sdl_platform.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>

namespace {

// What this file keeps: whether the program attached to its caller's
// console.
struct CallersConsole {
    int attached;
};
CallersConsole callersConsole;

// A file, a pipe or a device such as NUL that the caller handed over; not
// a console, and not nothing at all.
bool chosenByCaller(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    DWORD mode = 0;
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || (type == FILE_TYPE_CHAR && !GetConsoleMode(handle, &mode));
}

void reopen(FILE* stream)
{
    if (std::freopen("CONOUT$", "w", stream)) std::setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace

// A GUI program gets no console of its own: what it writes goes nowhere
// unless the caller redirected it. Typed at a prompt, it writes into that
// console instead. A console handle counts only once attached, which is
// why the streams are looked at after attaching.
void reachCallersConsole()
{
    if (chosenByCaller(STD_OUTPUT_HANDLE) && chosenByCaller(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    callersConsole.attached = 1;
    if (!chosenByCaller(STD_OUTPUT_HANDLE)) reopen(stdout);
    if (!chosenByCaller(STD_ERROR_HANDLE)) reopen(stderr);
}

// The prompt came back at once (a console does not wait for a GUI program):
// attached on, the program would get that console's Ctrl+C and its closing.
void leaveCallersConsole()
{
    if (!callersConsole.attached) return;
    std::fflush(stdout);
    std::fflush(stderr);
    FreeConsole();
    callersConsole.attached = 0;
}

#else

// Elsewhere a program's standard streams are its caller's.
void reachCallersConsole() {}
void leaveCallersConsole() {}

#endif
