// The millisecond clock as the renderer sees it during the benchmark: set by
// the benchmark, never by timing luck. The link wraps the C++ symbol of
// platformMilliseconds, so every call from the project's objects lands here.
#include "tools/bench/bench_scenes.h"

uint32_t benchClockMs = 1000;

extern "C" uint32_t __wrap__Z20platformMillisecondsv()
{
    return benchClockMs;
}
