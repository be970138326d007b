// Frame counting shared by the two loops of the benchmark.
#pragma once

#include <cstdint>

struct BenchRun {
    uint64_t startNs;     // at the first frame
    uint64_t lastNs;      // at the latest frame
    uint64_t frames;      // counted after the first
    uint64_t durationNs;  // how long to run
    uint64_t cpuStartNs;  // process CPU time (all threads) at the first frame
    uint64_t cpuLastNs;   // and at the latest
};

extern BenchRun shellRun;

uint64_t nowNs();
// Counts one presented frame; true when the run's time is up.
bool countFrame(BenchRun& run);
double framesPerSecond(const BenchRun& run);
// Process CPU time per frame, microseconds: the loop's own cost, less
// disturbed than the frame rate when other programs share the machine.
double cpuMicrosecondsPerFrame(const BenchRun& run);
