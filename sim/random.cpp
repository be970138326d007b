#include "sim/random.h"

uint32_t randomState = 1;

// Linear congruential step; unsigned arithmetic wraps modulo 2^32 by
// definition, so the state never overflows into undefined behaviour.
int nextRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}
