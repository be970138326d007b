// The one pseudo-random generator, shared by the particles and the cloud
// field. Writes generator.
#include "sim/random.h"

RandomGenerator generator;

// Linear congruential step; unsigned arithmetic wraps modulo 2^32 by
// definition, so the state never overflows into undefined behaviour.
int nextRandom()
{
    generator.randomState = generator.randomState * 214013u + 2531011u;
    return static_cast<int>((generator.randomState >> 16) & 0x7FFFu);
}
