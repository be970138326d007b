// The generator's state: starts at 1 and the program never reseeds it.
#pragma once

#include <cstdint>

struct RandomGenerator {
    uint32_t randomState = 1;
};

extern RandomGenerator generator;
