// Time: how far apart paints begin, and the millisecond clock, which counts
// only the time the player sees (platform/seen_clock.h). Writes no shared
// record.
#include <time.h>

#if !defined(_WIN32)
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

#include "platform/paint_spacing.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/seen_clock.h"

namespace {

// Microseconds of CLOCK_MONOTONIC, which a signal handler may read too.
int64_t monotonicUs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// What this file keeps. Only the program's one thread reads and moves the
// clocks; the SIGCONT handler only leaves word of a continue, in the two
// atomics.
struct PaintClock {
    int64_t layerStartUs = monotonicUs();  // the moment every time here counts from
    int64_t lastBeganUs;  // of the latest paint
    int painted;          // whether any paint has begun yet
    SeenClock seen;       // the millisecond clock
    int64_t eventsTakenFromUs;  // when the latest look at the window's events began
#if !defined(_WIN32)
    // Word of the latest continue, from the SIGCONT handler: the time, then
    // a count that tells the thread a new one came.
    std::atomic<int64_t> continuedAtUs{0};
    std::atomic<uint32_t> continues{0};
    uint32_t continuesTaken;
    bool watchingContinues;  // SIGCONT's handler was set, or found taken
#endif
};
PaintClock paintClock;

int64_t microsecondsNow()
{
    return monotonicUs() - paintClock.layerStartUs;
}

#if defined(_WIN32)

// Windows has no stop and continue signals: only time away stops the clock.
int64_t nowAfterContinues()
{
    return microsecondsNow();
}

#else

static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free,
              "the SIGCONT handler may only touch lock-free atomics");

// Async-signal-safe: clock_gettime and lock-free atomic stores only.
void onContinue(int)
{
    const int savedErrno = errno;
    paintClock.continuedAtUs.store(microsecondsNow(), std::memory_order_relaxed);
    paintClock.continues.fetch_add(1, std::memory_order_release);
    errno = savedErrno;
}

// A stop (SIGSTOP, or SIGTSTP with its default action) is seen when the
// process goes on: SIGCONT's handler is set once, before the first reading,
// unless someone else handles SIGCONT already. SA_RESTART restarts the
// calls that can be; the waits that cannot (poll, nanosleep) return EINTR,
// which SDL's, Xlib's and the C++ library's waits retry.
void watchForContinues()
{
    if (paintClock.watchingContinues) return;
    paintClock.watchingContinues = true;
    struct sigaction current;
    if (sigaction(SIGCONT, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action = {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGCONT, &action, nullptr) != 0) {
        // Then a stop counts as any other pause, in full: said once.
        std::fprintf(stderr, "cannot watch for SIGCONT (%s): a stop of the process will count as time seen\n",
                     std::strerror(errno));
    }
}

// The real time now, with any continue since the last look applied to the
// clock. The time is taken first: a continue that comes after it is seen
// here with a later time, so that counting up to `now` adds nothing, or at
// the next look.
int64_t nowAfterContinues()
{
    watchForContinues();
    int64_t now = microsecondsNow();
    uint32_t seen = paintClock.continues.load(std::memory_order_acquire);
    if (seen != paintClock.continuesTaken) {
        paintClock.continuesTaken = seen;
        continueSeenClock(paintClock.seen, paintClock.continuedAtUs.load(std::memory_order_relaxed));
    }
    return now;
}

#endif

}  // namespace

void notePaintBegins()
{
    paintClock.lastBeganUs = microsecondsNow();
    paintClock.painted = 1;
}

int64_t paintDueInUs()
{
    if (!paintClock.painted) return 0;
    int64_t left = paintClock.lastBeganUs + paintSpacingUs - microsecondsNow();
    return left > 0 ? left : 0;
}

void noteEventsTaken()
{
    paintClock.eventsTakenFromUs = microsecondsNow();
}

// Hiding is done by the time its events are read (SDL gives the desktop its
// mode back while it handles the focus loss), so the clock stands from the
// start of that look; it runs again from the moment the window is back.
void noteWindowSeen(bool seen)
{
    if (paintClock.seen.standing == !seen) return;
    int64_t now = nowAfterContinues();
    standSeenClock(paintClock.seen, !seen, seen ? now : paintClock.eventsTakenFromUs);
}

int64_t seenMicroseconds()
{
    return readSeenClock(paintClock.seen, nowAfterContinues());
}

uint32_t platformMilliseconds()
{
    int64_t ms = seenMicroseconds() / 1000;
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));  // wraps at 2^32, as the system counter does
}
