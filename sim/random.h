// The one pseudo-random generator: never reseeded, state starts at 1.
#pragma once

#include <cstdint>

extern uint32_t randomState;
int nextRandom();  // 0 … 32767

// One uniform draw in [0, 1], as every caller forms it.
inline float nextUniform()
{
    return static_cast<float>(nextRandom()) / 32767.0f;
}
