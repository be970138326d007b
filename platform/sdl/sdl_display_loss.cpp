#include "platform/sdl/sdl_display_loss.h"

#include "platform/sdl/sdl_platform.h"

#include <unistd.h>

#include <cstdio>

DisplayLoss displayLoss;

bool nativeWindowLost()
{
    return displayLoss.window || displayLoss.display;
}

bool displayLost()
{
    return displayLoss.display != 0;
}

bool lossCloseOwed()
{
    return nativeWindowLost() && !displayLoss.closeTaken;
}

void takeLossClose()
{
    displayLoss.closeTaken = 1;
}

// Built with LeakSanitizer, the process still has its leak check, which an
// ordinary exit would have run.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

int exitCodeWithoutDisplay = 0;

}  // namespace

void setExitCodeWhenDisplayLost(int code)
{
    exitCodeWithoutDisplay = code;
}

void endWithoutDisplay()
{
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    std::fflush(nullptr);
    _exit(exitCodeWithoutDisplay);
}
