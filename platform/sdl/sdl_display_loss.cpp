// The display-loss record (sdl_display_loss.h) and the process's end when the
// display is gone. Writes displayLoss.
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

void setExitCodeWhenDisplayLost(int code)
{
    displayLoss.exitCode = code;
}

void whenDisplayLost(void (*lastWords)())
{
    displayLoss.lastWords = lastWords;
    displayLoss.lastWordsBy = getpid();
}

// A process forked from the program (the message box's) shares its open
// files but not its state: the last words are the program's alone.
void endWithoutDisplay()
{
    void (*lastWords)() = displayLoss.lastWords;
    displayLoss.lastWords = nullptr;  // said once, whatever breaks while they are said
    if (lastWords && displayLoss.lastWordsBy == getpid()) lastWords();
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    std::fflush(nullptr);
    _exit(displayLoss.exitCode);
}
