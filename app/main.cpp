// The process entry point. There is no command line to read.
#include "app/shell.h"
#include "platform/sdl/sdl_platform.h"

int main()
{
    // A display that goes away ends SKAVO as a close does.
    exitCodeWhenDisplayLost(0);
    return runSkavo(platformInstance());
}
