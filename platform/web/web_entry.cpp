// What the program's entry point asks of its platform beyond
// platform/platform.h, answered for the browser: there is no console to
// reach, and no program folder to find textures from (they lie in the
// working folder of the page's file system).
#include "platform/sdl/sdl_platform.h"

void reachCallersConsole() {}
void leaveCallersConsole() {}

bool programFolder(char*, size_t)
{
    return false;
}
