// SIGTERM and SIGINT for the SDL backend, taken from the process's start
// (sdl_termination.cpp): the first one that comes is the program's close
// request, which the message queue hands out once, and a start-up message
// box gives way to it, up or still to come (sdl_message_box.cpp).
#pragma once

int terminationSignal();      // the first SIGTERM or SIGINT that came; 0 until then
bool terminationCloseOwed();  // a termination owes its one close request, not yet taken
void takeTerminationClose();
// In a signal handler of a process that is not the program (forked from it
// and not yet running another): the signal does what it does by default,
// once the handler returns. Async-signal-safe.
void endAsAnyProcess(int signal);
