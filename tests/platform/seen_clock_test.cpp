// The clock of the time the player sees: first the count itself
// (platform/seen_clock.h) with scripted absences, then the platform's
// millisecond clock over a real stop and continue of a process. No display
// is needed; the window's side is in sdl_platform_test. Windows has no
// stop and continue of a process, so there only the count and a stall run.
#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/platform.h"
#include "platform/seen_clock.h"

namespace {

constexpr int64_t ms = 1000;  // microseconds
constexpr int64_t s = 1000 * ms;

// A frame loop's readings: each reading's delta from the one before.
struct Reader {
    SeenClock& clock;
    int64_t previous;
    int64_t delta(int64_t nowUs)
    {
        int64_t reading = readSeenClock(clock, nowUs);
        int64_t d = reading - previous;
        previous = reading;
        return d;
    }
};

TEST(SeenClock, CountsRealTimeWhileSeen)
{
    SeenClock clock;
    EXPECT_EQ(readSeenClock(clock, 0), 0);
    EXPECT_EQ(readSeenClock(clock, 16 * ms), 16 * ms);
    EXPECT_EQ(readSeenClock(clock, 21 * ms), 21 * ms);
    // The same moment again, or one the count has passed, adds nothing.
    EXPECT_EQ(readSeenClock(clock, 21 * ms), 21 * ms);
    EXPECT_EQ(readSeenClock(clock, 20 * ms), 21 * ms);
}

// Minimised 20 s after a frame at 10 s, restored, and the next frame 16 ms
// later: its delta is the time seen since the last frame, not 20 s.
TEST(SeenClock, StandsWhileMinimisedAndRunsOnWhenRestored)
{
    SeenClock clock;
    Reader frames{clock, readSeenClock(clock, 10 * s)};
    standSeenClock(clock, true, 10 * s + 4 * ms);  // minimised 4 ms after the frame
    EXPECT_EQ(frames.delta(15 * s), 4 * ms);       // read while away: it stands
    EXPECT_EQ(frames.delta(20 * s), 0);
    standSeenClock(clock, false, 30 * s + 4 * ms);  // restored
    EXPECT_EQ(frames.delta(30 * s + 16 * ms), 12 * ms);
    EXPECT_EQ(frames.delta(30 * s + 32 * ms), 16 * ms);
    // Saying the same twice changes nothing.
    standSeenClock(clock, false, 30 * s + 40 * ms);
    EXPECT_EQ(frames.delta(30 * s + 48 * ms), 16 * ms);
    standSeenClock(clock, true, 31 * s);
    standSeenClock(clock, true, 35 * s);
    standSeenClock(clock, false, 40 * s);
    EXPECT_EQ(frames.delta(40 * s + 10 * ms), (31 * s - (30 * s + 48 * ms)) + 10 * ms);
}

// A loop that stalls while SKAVO is seen gets one large delta: no clamp.
TEST(SeenClock, AStallWhileSeenCountsInFull)
{
    SeenClock clock;
    Reader frames{clock, readSeenClock(clock, 1 * s)};
    EXPECT_EQ(frames.delta(21 * s), 20 * s);
    EXPECT_EQ(frames.delta(21 * s + 5 * ms), 5 * ms);
}

// Stopped 20 s after a frame and continued: the time from the last reading
// to the continue is not counted, only what follows the continue.
TEST(SeenClock, AStopCountsNothingFromTheLastReadingToTheContinue)
{
    SeenClock clock;
    Reader frames{clock, readSeenClock(clock, 10 * s)};
    EXPECT_EQ(frames.delta(10 * s + 16 * ms), 16 * ms);
    // Stopped some time after that reading (SIGSTOP, unseen), continued at 30 s.
    continueSeenClock(clock, 30 * s);
    EXPECT_EQ(frames.delta(30 * s + 3 * ms), 3 * ms);
    EXPECT_EQ(frames.delta(30 * s + 19 * ms), 16 * ms);
}

// The continue is only learnt at the next reading, after the count has
// been made up to it by other steps: what was counted past the last
// reading is dropped, and no reading goes back.
TEST(SeenClock, AContinueLearntLateDropsOnlyWhatWasNeverRead)
{
    SeenClock clock;
    Reader frames{clock, readSeenClock(clock, 10 * s)};
    standSeenClock(clock, false, 12 * s);  // a look at the events, counted up to 12 s
    continueSeenClock(clock, 11 * s);      // the continue came at 11 s
    EXPECT_EQ(frames.delta(12 * s), 0);
    EXPECT_EQ(frames.delta(12 * s + 16 * ms), 16 * ms);

    // A continue the count has passed by a reading takes nothing from it.
    EXPECT_EQ(frames.delta(13 * s), 984 * ms);
    continueSeenClock(clock, 12 * s + 500 * ms);
    EXPECT_EQ(frames.delta(13 * s + 10 * ms), 10 * ms);
}

// Both at once: minimised, then stopped while away, continued, restored.
TEST(SeenClock, AStopWhileAwayAndAnAbsenceAfterAStop)
{
    SeenClock clock;
    Reader frames{clock, readSeenClock(clock, 10 * s)};
    standSeenClock(clock, true, 10 * s + 2 * ms);
    // From the last reading on nothing counts: the 2 ms before the
    // minimise are part of that too.
    continueSeenClock(clock, 20 * s);
    EXPECT_EQ(frames.delta(25 * s), 0);
    standSeenClock(clock, false, 30 * s);
    EXPECT_EQ(frames.delta(30 * s + 16 * ms), 16 * ms);

    // Stopped while seen, continued, and minimised before the next frame.
    continueSeenClock(clock, 40 * s);
    standSeenClock(clock, true, 40 * s + 1 * ms);
    standSeenClock(clock, false, 50 * s);
    EXPECT_EQ(frames.delta(50 * s + 15 * ms), 1 * ms + 15 * ms);
}

// ------------------------------------------------ the platform's own clock

void sleepFor(int64_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

#if !defined(_WIN32)
// Forks a child that reads platformMilliseconds in a loop (about once a
// millisecond, as a frame loop would, more often) until told to finish, then
// reads it once more and writes the largest step between two readings and
// the whole count read.
// The parent sends `stop` (SIGSTOP or SIGTSTP) 100 ms in, waits until the
// child has stopped, waits stoppedMs more and continues it; 200 ms later it
// tells it to finish.
struct StopResult {
    uint32_t largestStepMs;
    uint32_t totalMs;
    int64_t realMs;
    int64_t stoppedMs;  // at least; the parent saw the child stopped this long
};

StopResult stopAndContinue(int stop, int64_t stoppedMs)
{
    int results[2], finish[2];
    EXPECT_EQ(pipe(results), 0);
    EXPECT_EQ(pipe(finish), 0);
    pid_t child = fork();
    if (child == 0) {
        // A group of its own, as a terminal's job is: the default action of
        // SIGTSTP stops a process only outside an orphaned group.
        setpgid(0, 0);
        signal(SIGTSTP, SIG_DFL);
        fcntl(finish[0], F_SETFL, O_NONBLOCK);
        uint32_t first = platformMilliseconds();
        uint32_t previous = first, largest = 0;
        char byte;
        while (read(finish[0], &byte, 1) != 1) {
            uint32_t now = platformMilliseconds();
            if (now - previous > largest) largest = now - previous;
            previous = now;
            usleep(1000);
        }
        uint32_t last = platformMilliseconds();
        if (last - previous > largest) largest = last - previous;
        uint32_t answer[2] = {largest, last - first};
        _exit(write(results[1], answer, sizeof answer) == sizeof answer ? 0 : 1);
    }
    close(results[1]);
    close(finish[0]);
    auto start = std::chrono::steady_clock::now();
    sleepFor(100);
    kill(child, stop);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status)) << "the child did not stop";
    auto stopped = std::chrono::steady_clock::now();
    sleepFor(stoppedMs);
    kill(child, SIGCONT);
    int64_t stoppedForMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped).count();
    sleepFor(200);
    EXPECT_EQ(write(finish[1], "x", 1), 1);
    uint32_t answer[2] = {0, 0};
    EXPECT_EQ(read(results[0], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(results[0]);
    close(finish[1]);
    int64_t realMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return {answer[0], answer[1], realMs, stoppedForMs};
}

// Stopped for 1.5 s from outside (SIGSTOP cannot be caught; the continue is
// seen) or by Ctrl+Z's signal with its default action: no step between two
// readings comes near the stop, and the clock counts at most the time the
// child was not stopped (however slowly a busy machine ran it meanwhile).
TEST(PlatformClock, StandsOverAStop)
{
    const struct {
        const char* name;
        int signal;
    } stops[] = {{"SIGSTOP", SIGSTOP}, {"SIGTSTP", SIGTSTP}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        StopResult result = stopAndContinue(stop.signal, 1500);
        std::printf("%s 1.5 s: largest step between readings %u ms; %u ms counted of %lld ms real, %lld ms stopped\n",
                    stop.name, result.largestStepMs, result.totalMs, static_cast<long long>(result.realMs),
                    static_cast<long long>(result.stoppedMs));
        EXPECT_LT(result.largestStepMs, 750u);
        EXPECT_LE(result.totalMs, result.realMs - result.stoppedMs);
        // The 200 ms after the continue count, and what ran before the stop.
        EXPECT_GE(result.totalMs, 200u);
    }
}

#endif

// A stall while running is not a stop: it counts in full.
TEST(PlatformClock, AStallCountsInFull)
{
    uint32_t before = platformMilliseconds();
    sleepFor(300);
    uint32_t after = platformMilliseconds();
    EXPECT_GE(after - before, 300u);
}

}  // namespace
