// Heap allocations made by the benchmark's own code, per frame.
#pragma once

#include <cstdint>

uint64_t ownHeapAllocations();
