// The one way time is measured: each consumer keeps its own previous sample
// and reads the clock itself. A previous sample of exactly 0 is first set to
// the current one, so every first delta is 0. No delta is clamped.
// Declares no record of its own: each DeltaClock is written only by the code
// of the record that holds it (flight, controls, render's sceneClock).
#pragma once

#include <cstdint>

struct DeltaClock {
    float previous = 0.0f;
};

// Seconds since the previous sample, from a reading in seconds.
inline float takeDelta(DeltaClock& clock, float current)
{
    if (clock.previous == 0.0f) clock.previous = current;
    float delta = current - clock.previous;
    clock.previous = current;
    return delta;
}

// Seconds since the previous sample, from a reading in milliseconds kept in
// double precision (the previous sample itself is single precision).
inline float takeDeltaMs(DeltaClock& clock, double currentMs)
{
    if (clock.previous == 0.0f) clock.previous = static_cast<float>(currentMs);
    float delta = static_cast<float>((currentMs - clock.previous) / 1000.0);
    clock.previous = static_cast<float>(currentMs);
    return delta;
}

// The millisecond counter as single-precision seconds, read as unsigned.
inline float secondsFromCounter(uint32_t counter)
{
    return static_cast<float>(counter) / 1000.0f;
}
