// Error message boxes, and their end when the program is terminated. Writes
// its BoxWatch record; reads the termination record (sdl_termination.h).
//
// On X11 and Wayland SDL shows a box from a process of its own (its X11
// box, or zenity) and waits for that process on the calling thread,
// retrying the wait when a signal comes; the program's SIGTERM and SIGINT
// handler (sdl_termination.cpp) only notes a close request, which nobody
// reads while the box is up. So while a box is up those two signals are the
// box's: one ends the box's process at once, the box returns as if
// dismissed, the signal goes on to the handler before (the close request),
// and every later box goes to standard error instead, as does every box
// after a termination that came before it. The program then ends as it
// would after its boxes.
//
// How the box's process is known and ended (Linux):
// - Only a process forked by the box's own thread while the box is up is
//   the box's; a fork from any other thread is left alone, and a signal to
//   such a process (which has the program's handler until it replaces it)
//   does what it does by default, nothing to the program or its box.
// - That process, in the fork handler that runs in it, hands the program a
//   pidfd of itself over a socket pair. The signal handler takes what was
//   handed over and ends each process through its pidfd: a pidfd names one
//   process for good, so one that SDL has already reaped is not mistaken for
//   a new one with the same id.
// - A termination that comes after the fork but before the hand-over: the
//   signal handler records it in memory shared with the box's process
//   before it looks for pidfds, and the process looks at the record after
//   handing itself over, so one of the two sees the other (the socket's
//   queue orders the two looks). The process ends itself when it sees it.
// - No fork handler runs in the program after a fork, and the one before
//   it only counts: nothing blocks inside fork(), which glibc runs its
//   handlers in even when the fork fails and while it holds its fork lock.
// - The box's process ends with the program (PR_SET_PDEATHSIG), so a
//   program killed outright or crashed leaves no box behind.
// - When no process can be made (a process limit, no memory), SDL shows the
//   box in the program's own process. Nothing ends that box from a signal
//   handler but its dismissal: a termination takes effect then.
// - On X11, SDL 2.26 tries its X11 box first and zenity only when that
//   failed. On the same display zenity can do no better (a display that
//   went away, a server refusing clients) and would only say so on standard
//   error: under X11 the box's second process ends at once, as SDL's own
//   does when zenity cannot start, and the text goes to standard error.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_termination.h"
#include "platform/sdl/x11/x11_display_watch.h"

#include <cstdio>

#if defined(__linux__)
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
// glibc 2.36's header declares its functions without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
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

#if defined(__linux__)

const int terminationSignals[] = {SIGTERM, SIGINT};
constexpr int signalCount = 2;

// The exit code of a box's process that ends before showing anything: SDL
// takes it as a box that could not be shown (for zenity: could not start).
constexpr int processNotShown = 129;

// In memory shared with every process forked after it was made.
struct SharedRecord {
    std::atomic<int> terminatedBy{0};  // the first termination signal that came while a box was up
};

// What this file keeps. Read by the signal handler and by the fork
// handlers, in the program and in the box's process: lock-free atomics, and
// plain fields written before `up` is set.
struct BoxWatch {
    SharedRecord* shared = nullptr;
    int handOver[2] = {-1, -1};  // the box's processes send pidfds of themselves on [1]
    std::atomic<int> up{0};                 // a box is being shown
    std::atomic<pthread_t> thread{};        // by this thread
    std::atomic<int> processes{0};          // forks the box's thread asked for during this box
    pid_t program = 0;                      // the box's process's parent
    bool onX11 = false;                     // SDL's video runs on an X server
    bool taken[signalCount] = {};           // the signal is ours while the box is up
    struct sigaction before[signalCount];   // the handlers put back after the box
    int ready = -1;                         // the watch's set-up: -1 not tried yet, 0 failed, 1 made
};
BoxWatch watch;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pthread_t>::is_always_lock_free,
              "the signal and fork handlers may only touch lock-free atomics");

bool onBoxThread()
{
    return watch.up.load() != 0 && pthread_equal(pthread_self(), watch.thread.load());
}

// Takes every pidfd handed over so far and closes it; with `end`, ends its
// process first. Async-signal-safe.
void takeHandedOver(bool end)
{
    for (;;) {
        char byte;
        iovec data = {&byte, 1};
        union {
            cmsghdr header;
            char space[CMSG_SPACE(sizeof(int))];
        } control;
        msghdr message = {};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control.space;
        message.msg_controllen = sizeof control.space;
        ssize_t got = recvmsg(watch.handOver[0], &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;  // nothing more waits
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
            int process;
            std::memcpy(&process, CMSG_DATA(header), sizeof process);
            if (end) pidfd_send_signal(process, SIGKILL, nullptr, 0);
            close(process);
        }
    }
}

// In the box's process: a pidfd of itself to the program. Async-signal-safe.
void handSelfOver()
{
    int self = pidfd_open(getpid(), 0);
    if (self < 0) return;  // the box is shown, and waits for its dismissal
    char byte = 0;
    iovec data = {&byte, 1};
    union {
        cmsghdr header;
        char space[CMSG_SPACE(sizeof(int))];
    } control;
    std::memset(&control, 0, sizeof control);
    msghdr message = {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.space;
    message.msg_controllen = sizeof control.space;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &self, sizeof self);
    ssize_t sent;
    do {
        sent = sendmsg(watch.handOver[1], &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    close(self);
}

// Async-signal-safe: atomics and system calls only. The termination is
// recorded before the look for the box's processes (see above). A process
// forked by another thread while the box was up has this handler too, until
// it replaces it: there the signal does what it does by default, and
// nothing to the program or its box.
void onTermination(int signal)
{
    if (getpid() != watch.program) {
        endAsAnyProcess(signal);
        return;
    }
    const int savedErrno = errno;
    int none = 0;
    watch.shared->terminatedBy.compare_exchange_strong(none, signal);
    takeHandedOver(true);
    errno = savedErrno;
}

// Before every fork, in the forking thread: counts the box's processes.
void processAsked()
{
    if (onBoxThread()) watch.processes.fetch_add(1);
}

// After every fork, in the new process, a copy of one thread of a
// multithreaded program: async-signal-safe calls only.
void processStarts()
{
    if (!onBoxThread()) return;
    // Gone with the program, whatever ends it; one that is gone already
    // (the parent changed before the request took hold) is not waited for.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != watch.program) _exit(processNotShown);
    // These signals end the box's process as they end any process.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int i = 0; i < signalCount; ++i) {
        if (watch.taken[i]) sigaction(terminationSignals[i], &standard, nullptr);
    }
    if (watch.onX11 && watch.processes.load() > 1) _exit(processNotShown);  // zenity after SDL's X11 box
    handSelfOver();
    if (watch.shared->terminatedBy.load() != 0) _exit(processNotShown);
}

// Once: the shared record, the socket pair and the fork handlers. Without
// them (a kernel before pidfds, Linux 5.3), the box is shown as SDL shows
// it, and a termination waits for its dismissal.
bool watchReady()
{
    if (watch.ready >= 0) return watch.ready == 1;
    watch.ready = 0;
    int probe = pidfd_open(getpid(), 0);
    if (probe < 0) return false;
    close(probe);
    void* page = mmap(nullptr, sizeof(SharedRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, watch.handOver) != 0) {
        munmap(page, sizeof(SharedRecord));
        return false;
    }
    watch.shared = new (page) SharedRecord;
    if (pthread_atfork(processAsked, nullptr, processStarts) != 0) return false;
    watch.ready = 1;
    return true;
}

// Whether the program was terminated, before the box (its own handler,
// sdl_termination.cpp) or while one was up.
int terminationSoFar()
{
    if (int signal = terminationSignal()) return signal;
    return watch.shared ? watch.shared->terminatedBy.load() : 0;
}

void boxComesUp()
{
    watch.thread.store(pthread_self());
    watch.program = getpid();
    const char* driver = SDL_GetCurrentVideoDriver();
    watch.onX11 = driver && std::strcmp(driver, "x11") == 0;
    watch.processes.store(0);
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < signalCount; ++i) {
        sigaction(terminationSignals[i], &action, &watch.before[i]);
        // A signal the process ignores (SIGINT for a background job) stays
        // ignored.
        watch.taken[i] = watch.before[i].sa_handler != SIG_IGN;
        if (!watch.taken[i]) sigaction(terminationSignals[i], &watch.before[i], nullptr);
    }
    watch.up.store(1);
}

// The handlers are put back; a termination that ended this box is handed
// on to them. SDL has waited for the box's processes: what they handed over
// names processes that are gone.
void boxGoesDown(int terminatedBefore)
{
    watch.up.store(0);
    for (int i = 0; i < signalCount; ++i) {
        if (watch.taken[i]) sigaction(terminationSignals[i], &watch.before[i], nullptr);
    }
    takeHandedOver(false);
    int signal = terminationSoFar();
    if (signal != 0 && terminatedBefore == 0) raise(signal);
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
