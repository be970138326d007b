// Counts heap allocations made by the project's own code, for the benchmark
// and for the tests that hold the frame to none: operator new and the malloc
// family as called from code linked into the executable (the link wraps
// malloc, calloc and realloc), and operator new as called from the C++
// library on behalf of that code (a std::string growing). Allocations inside
// other shared libraries, such as the GL driver, are not counted, nor what
// the C library allocates inside its own calls (fopen's buffer).
#pragma once

#include <cstdint>

uint64_t heapAllocationCount();
