// Counts heap allocations made by the project's own code, for the benchmark
// and for the tests that hold the frame to none: operator new and the malloc
// family as called from code linked into the executable (the link wraps
// malloc, calloc and realloc). Allocations inside shared libraries such as
// the GL driver are not counted.
#pragma once

#include <cstdint>

uint64_t heapAllocationCount();
