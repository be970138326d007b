// Counts heap allocations made by the project's own code: operator new and
// the malloc family as called from objects linked into the test binary
// (the link wraps malloc, calloc and realloc). Allocations inside shared
// libraries such as the GL driver are not counted.
#pragma once

#include <cstdint>

uint64_t heapAllocationCount();
