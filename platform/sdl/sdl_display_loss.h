// What another party can take from the SDL backend while the program runs:
// its native window (destroyed by a window manager or a script) or the
// whole connection to the display (the server ended or crashed). Writes the
// one display-loss record, which the display watch (x11/) fills and the
// rest of the backend reads: a lost window is offered no paint and owes the
// window procedure one close request. A lost connection ends the process
// where it is found (endWithoutDisplay): nothing may return into Xlib or GL,
// nor wait on the display again.
#pragma once

#include <sys/types.h>

struct DisplayLoss {
    int window;      // the native window was destroyed; the display is still there
    int display;     // the connection to the display is gone, the window with it
    int closeTaken;  // the close request the loss owes has been handed out
    int exitCode;    // the process's exit code when the display is lost (setExitCodeWhenDisplayLost)
    void (*lastWords)();  // run before that exit (whenDisplayLost), in the process that set it only
    pid_t lastWordsBy;
};
extern DisplayLoss displayLoss;

bool nativeWindowLost();  // destroyed, or gone with its display
bool displayLost();
bool lossCloseOwed();  // a loss owes one close request, not yet taken
void takeLossClose();
// Ends the process with the program's exit code for a lost display
// (setExitCodeWhenDisplayLost) once the last words (whenDisplayLost) are
// said, without running anything more that would speak to the lost display
// (the atexit handlers, SDL's shutdown). Called from inside Xlib too.
[[noreturn]] void endWithoutDisplay();
