// The one pseudo-random generator: never reseeded, state starts at 1.
#pragma once

#include <cstdint>

extern uint32_t randomState;
int nextRandom();  // 0 … 32767
