// What another party can take from the SDL backend while the program runs:
// its native window (destroyed by a window manager or a script) or the
// whole connection to the display (the server ended or crashed). Either
// loss is kept in this one record, which the display watch (x11/) fills
// and the rest of the backend reads: a lost window is offered no paint and
// owes the window procedure one close request. After a lost connection
// nothing may wait on the display again, so the process ends, once the
// close sequence has run, without SDL's shutdown.
#pragma once

struct DisplayLoss {
    int window;      // the native window was destroyed; the display is still there
    int display;     // the connection to the display is gone, the window with it
    int closeTaken;  // the close request the loss owes has been handed out
};
extern DisplayLoss displayLoss;

bool nativeWindowLost();  // destroyed, or gone with its display
bool displayLost();
bool lossCloseOwed();  // a loss owes one close request, not yet taken
void takeLossClose();
// Ends the process with the program's exit code for a lost display
// (setExitCodeWhenDisplayLost) without running anything more that would
// speak to the lost display (the atexit handlers that follow).
[[noreturn]] void endWithoutDisplay();
