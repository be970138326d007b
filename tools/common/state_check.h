// The state a recording checks after every frame and at its end: the
// simulation's records, the camera and the held inputs, field by field, so
// that no padding byte counts.
#pragma once

#include <cstddef>
#include <cstdint>

// A hash of every field, bit for bit, in 32 bits. That is enough for a
// frame's check: a replay that parts stays parted, so a chance match of one
// frame in four billion is caught at the next, and the end of a recording
// compares every field in full (describeState).
uint32_t stateCheck();
// The same fields as words NAME=HEX, each the bits it holds (a float's
// IEEE bits), so that they are exact and the same text on every build; the
// pools and key tables, which are long, only by their hash.
void describeState(char* text, size_t size);
