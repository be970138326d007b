#include "sim/random.h"

uint32_t randomState = 1;
int nextRandom() { return 0; }
