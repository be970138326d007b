// The one pseudo-random generator.
#pragma once

#include "sim/random_state.h"

int nextRandom();  // 0 … 32767

// One uniform draw in [0, 1], as every caller forms it.
inline float nextUniform()
{
    return static_cast<float>(nextRandom()) / 32767.0f;
}
