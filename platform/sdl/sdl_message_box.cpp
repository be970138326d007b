// Error message boxes.
//
// On X11 and Wayland SDL shows a box from a process of its own (its X11
// box, or zenity) and waits for that process, retrying the wait when a signal
// comes; SDL's own SIGTERM and SIGINT handlers only queue a quit event,
// which nobody reads while the box is up. So while a box is up those two
// signals are ours: one ends the box's process at once, the box returns as
// if dismissed, the signal goes on to whoever handled it before (SDL's
// quit event, which the program's loop takes as a close), and every later
// box goes to standard error instead. The program then ends as it would
// after its boxes.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11/x11_display_watch.h"

#include <cstdio>

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#endif

namespace {

// With no display to show a box on, none at all or the one that went away,
// SDL would still try zenity, which says aloud that it cannot open a
// display and then reads as a box shown and dismissed: the text would be
// lost behind a stray warning.
bool boxCanBeShown()
{
    return !displayLost() && ensureVideo() && !x11ServerGone();
}

#if !defined(_WIN32)

const int terminationSignals[] = {SIGTERM, SIGINT};

// Shared with the signal handler and the fork handlers: lock-free atomics.
struct BoxWatch {
    std::atomic<int> up{0};          // a box is being shown
    std::atomic<int> terminatedBy{0};  // the first termination signal that came while one was
    std::atomic<pid_t> process{0};   // the process showing it, once known
    int pidPipe[2] = {-1, -1};       // the box's process says its id here
    struct sigaction before[2];      // the handlers put back after the box
};
BoxWatch watch;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// Async-signal-safe: atomics and kill only.
void onTermination(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    watch.terminatedBy.compare_exchange_strong(none, signal);
    pid_t process = watch.process.load();
    if (process > 0) kill(process, SIGKILL);
    errno = savedErrno;
}

// In the process SDL forks for the box: it says who it is, and ends on
// these signals as any process does.
void forkedChild()
{
    if (!watch.up.load()) return;
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    pid_t self = getpid();
    ssize_t written = write(watch.pidPipe[1], &self, sizeof self);
    (void)written;  // nothing to be done about it in the child
}

// In the program, right after that fork: the child's id, which the child
// writes at once. A termination that came before the id was known ends the
// box's process here.
void forkedParent()
{
    if (!watch.up.load()) return;
    pid_t process = 0;
    ssize_t got;
    do {
        got = read(watch.pidPipe[0], &process, sizeof process);
    } while (got < 0 && errno == EINTR);
    if (got != sizeof process) return;
    watch.process.store(process);
    if (watch.terminatedBy.load() != 0) kill(process, SIGKILL);
}

// Once: the pipe and the fork handlers, which do nothing unless a box is up.
bool watchReady()
{
    static int ready = -1;
    if (ready < 0) {
        ready = pipe2(watch.pidPipe, O_CLOEXEC) == 0 && pthread_atfork(nullptr, forkedParent, forkedChild) == 0;
    }
    return ready == 1;
}

void boxComesUp()
{
    watch.process.store(0);
    watch.up.store(1);
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        sigaction(terminationSignals[i], &action, &watch.before[i]);
        // A signal the process ignores (SIGINT for a background job) stays
        // ignored.
        if (watch.before[i].sa_handler == SIG_IGN) sigaction(terminationSignals[i], &watch.before[i], nullptr);
    }
}

// The handlers are put back; a termination that ended this box is handed
// on to them.
void boxGoesDown(int terminatedBefore)
{
    watch.process.store(0);
    watch.up.store(0);
    for (int i = 0; i < 2; ++i) sigaction(terminationSignals[i], &watch.before[i], nullptr);
    int signal = watch.terminatedBy.load();
    if (signal != 0 && terminatedBefore == 0) raise(signal);
}

int terminationSoFar()
{
    return watch.terminatedBy.load();
}

#else

// Windows shows the box on the program's own thread; no signal comes there.
bool watchReady()
{
    return false;
}
void boxComesUp() {}
void boxGoesDown(int) {}
int terminationSoFar()
{
    return 0;
}

#endif

}  // namespace

// Under native Wayland SDL shows the box with zenity; where no box can be
// shown (no display, or no zenity under Wayland), the text goes to standard
// error instead.
void platformMessageBox(const char* text, const char* caption)
{
    int terminatedBefore = terminationSoFar();
    bool shown = false;
    if (terminatedBefore == 0 && boxCanBeShown()) {
        // Without the pipe or the fork handlers the box is shown as SDL
        // shows it, and a termination waits for its dismissal.
        bool watched = watchReady();
        if (watched) boxComesUp();
        // A termination from here on ends the box, even one that comes
        // before SDL has made its process; one before the box is shown
        // leaves the text to standard error.
        shown = terminationSoFar() == 0 &&
                (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0 ||
                 terminationSoFar() != 0);
        if (watched) boxGoesDown(terminatedBefore);
    }
    if (!shown) std::fprintf(stderr, "%s: %s\n", caption, text);
}
