// The millisecond clock as the renderer sees it during the benchmark: set by
// the benchmark, never by timing luck. The link wraps the C++ symbol of
// platformMilliseconds, so every call from the project's objects lands here.
#include "platform/recording/recording_writer.h"
#include "bench_scenes.h"

uint32_t benchClockMs = 1000;

extern "C" uint32_t __wrap__Z20platformMillisecondsv()
{
    // Written down as the recording layer does, while --record measures it
    // (nothing is written outside a recorded frame).
    recordReading(benchClockMs);
    return benchClockMs;
}
