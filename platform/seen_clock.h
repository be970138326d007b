// The time the player sees: a count of real time that stands still while
// SKAVO cannot be seen, and over a stop of the process, and runs on from
// where it stood afterwards. The platform's millisecond clock reads it
// (sdl_paint_clock.cpp). No system call here: every step is given the real
// time, in microseconds of a monotonic clock, so a test can script any
// absence.
//
// What counts as away:
//  - from standAt(true) to standAt(false): the window was minimised or
//    unmapped, or the layer otherwise offered no paint;
//  - from the last reading before a stop to the continue (continuedAt),
//    whatever stopped the process: only the continue can be seen (SIGSTOP
//    cannot be caught), and nothing read the clock in between.
// Any other pause counts in full, however long: a loop that stalls while
// SKAVO is seen still gets one large delta afterwards. Readings never go
// back.
#pragma once

#include <cstdint>

struct SeenClock {
    int64_t countedUs = 0;      // time seen, up to sinceUs
    int64_t sinceUs = 0;        // real time up to which the count is made
    int64_t lastReadingUs = 0;  // what the latest reading gave
    bool standing = false;      // SKAVO cannot be seen
};

// The time seen up to nowUs, in microseconds.
int64_t readSeenClock(SeenClock& clock, int64_t nowUs);

// From atUs on SKAVO cannot be seen (standing) or can be seen again. A
// moment before the count's own is taken as the count's.
void standSeenClock(SeenClock& clock, bool standing, int64_t atUs);

// The process went on at continuedUs after a stop: the time from the last
// reading up to then is not counted.
void continueSeenClock(SeenClock& clock, int64_t continuedUs);
