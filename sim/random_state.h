// The generator's state: starts at 1 and the program never reseeds it.
//   generator  written by sim/random.cpp's nextRandom only (and put back by
//              sim/reset.cpp); render/cloud_field.cpp draws from it through
//              the nextRandom that app/shell.cpp hands it at start-up
#pragma once

#include <cstdint>

struct RandomGenerator {
    uint32_t randomState = 1;
};

extern RandomGenerator generator;
