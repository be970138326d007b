// Preloaded into the real program by the game-pad end-to-end test
// (LD_PRELOAD), this gives it a pad of SDL's virtual kind, worked by lines
// that the test appends to the file named by SKAVO_VIRTUAL_PAD:
//   plug                     a pad is plugged in
//   unplug                   and pulled out again
//   button NAME 0|1          a button by SDL's name (a, x, back, start ...)
//   axis NAME VALUE          an axis by SDL's name (rightx ...), -32768 to 32767
// The lines are read whenever the program pumps SDL's events, on its own
// thread, just before SDL looks at its devices. Nothing of this is in the
// program itself.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/virtual_game_pad.h"

namespace {

struct Script {
    int fd = -1;
    char line[256];
    size_t length = 0;
    SDL_Joystick* pad = nullptr;
};
Script script;

void plug()
{
    if (script.pad) return;
    int index = attachVirtualGamePad("virtual pad");
    if (index < 0 || !(script.pad = SDL_JoystickOpen(index))) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
        return;
    }
    // A trigger rests at the bottom of its raw range.
    SDL_JoystickSetVirtualAxis(script.pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(script.pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
}

void unplug()
{
    if (!script.pad) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(script.pad);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
    SDL_JoystickClose(script.pad);
    script.pad = nullptr;
}

// A virtual pad's button n is SDL_GameControllerButton n, and its axis n
// SDL_GameControllerAxis n.
void run(const char* line)
{
    char verb[16] = "";
    char name[32] = "";
    int value = 0;
    int fields = std::sscanf(line, "%15s %31s %d", verb, name, &value);
    if (std::strcmp(verb, "plug") == 0) {
        plug();
    } else if (std::strcmp(verb, "unplug") == 0) {
        unplug();
    } else if (fields == 3 && script.pad && std::strcmp(verb, "button") == 0) {
        SDL_JoystickSetVirtualButton(script.pad, SDL_GameControllerGetButtonFromString(name), value ? 1 : 0);
    } else if (fields == 3 && script.pad && std::strcmp(verb, "axis") == 0) {
        SDL_JoystickSetVirtualAxis(script.pad, SDL_GameControllerGetAxisFromString(name), static_cast<Sint16>(value));
    } else {
        std::fprintf(stderr, "virtual pad: cannot do '%s'\n", line);
    }
}

void readScript()
{
    if (script.fd < 0) {
        const char* path = std::getenv("SKAVO_VIRTUAL_PAD");
        if (!path || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        script.fd = open(path, O_RDONLY | O_CLOEXEC);
        if (script.fd < 0) return;
    }
    char c;
    while (read(script.fd, &c, 1) == 1) {
        if (c != '\n') {
            if (script.length + 1 < sizeof script.line) script.line[script.length++] = c;
            continue;
        }
        script.line[script.length] = '\0';
        script.length = 0;
        run(script.line);
    }
}

}  // namespace

extern "C" void SDL_PumpEvents(void)
{
    static auto pump = reinterpret_cast<void (*)(void)>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
    readScript();
    pump();
}
