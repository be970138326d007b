// SIGTERM and SIGINT, taken before main runs, so that neither is lost at any
// moment of start-up: SDL's own handler, installed only once its video
// starts, queued a quit event that nobody read while a start-up box waited
// for its click, and before it the signal ended the process with no exit
// code of the program's. Writes the termination record.
#include "platform/sdl/sdl_termination.h"

#include "platform/sdl/sdl_platform.h"

#if !defined(_WIN32)
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

namespace {

struct Termination {
    std::atomic<int> signal;  // the first SIGTERM or SIGINT, read by the program's one thread
    int closeTaken;           // the close request it owes has been handed out
    pid_t program;            // the process whose termination this is
};
Termination termination;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch lock-free atomics");

// Async-signal-safe. A process forked from the program that has not yet
// replaced this handler (one about to run another program) ends as a
// signal ends any process: its termination is not the program's.
void onTermination(int signal)
{
    if (getpid() != termination.program) {
        endAsAnyProcess(signal);
        return;
    }
    const int savedErrno = errno;
    int none = 0;
    termination.signal.compare_exchange_strong(none, signal);
    errno = savedErrno;
}

// SDL installs its own handler only over the default one, so it leaves
// these alone.
__attribute__((constructor)) void takeAtStart()
{
    takeTerminationSignals();
}

}  // namespace

void endAsAnyProcess(int signal)
{
    const int savedErrno = errno;
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);  // delivered when the handler returns
    errno = savedErrno;
}

void takeTerminationSignals()
{
    termination.program = getpid();
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction current;
        // A signal the process ignores (SIGINT for a background job) stays
        // ignored.
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = onTermination;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int terminationSignal()
{
    return termination.signal.load();
}

bool terminationCloseOwed()
{
    return termination.signal.load() != 0 && !termination.closeTaken;
}

void takeTerminationClose()
{
    termination.closeTaken = 1;
}

#else

// Windows: SDL's own handling (Ctrl+C in the console as a quit event).
void endAsAnyProcess(int) {}
void takeTerminationSignals() {}
int terminationSignal()
{
    return 0;
}
bool terminationCloseOwed()
{
    return false;
}
void takeTerminationClose() {}

#endif
