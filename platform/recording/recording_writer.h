// Writes a flight recording as it goes: one line a step, where a step is a
// message the layer handed up with the clock and cursor readings taken
// while it was handled (tools/common/recording.h reads the format), the
// text compressed into a gzip stream. Each frame's line, with its state
// check, is flushed through the compressor to the file, so a file cut short
// still replays up to its last whole frame. The recording layer over the SDL
// backend (recording_platform.cpp) feeds it; a benchmark may too.
#pragma once

#include <cstddef>
#include <cstdint>

// What one step may hold, at most: the clock read far more often than any
// frame reads it (two readings for the update, one for the scene and one
// for each shot and flare drawn), the cursor, and the line that says it. A
// step that reads more stops the recording rather than writing it wrong,
// and the reader refuses a file whose steps go beyond these.
constexpr int recordingStepReadings = 4096;
constexpr int recordingStepCursors = 256;
constexpr size_t recordingLineBytes = 64 * 1024;

// The state after a frame, as the tool checks it (a hash of the records).
using RecordingFrameCheck = uint32_t (*)();
// The full state at the end, written into text as the words of one line.
using RecordingFinalState = void (*)(char* text, size_t size);

// Starts writing to path; said on standard error and false when it cannot
// be created (the program then runs unrecorded). Allocates nothing: the
// file is a plain descriptor and the compressor works in a block of its own.
bool recordingOpen(const char* path, RecordingFrameCheck check);
// Writes the last step, the final state and the closing line, and closes
// the file. Does nothing when recording has stopped.
void recordingClose(RecordingFinalState finalState);
bool recordingActive();

// The steps. A message ends the step before it; the layer's own deliveries
// during start-up (the creation message, the first paint) are steps too,
// and what is read after one of them belongs to start-up again.
enum class RecordedDelivery { create, update };
void recordStepEnds();  // before the layer waits for the next message
void recordMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
void recordDeliveryBegins(RecordedDelivery delivery);
void recordDeliveryEnds();
void recordReading(uint32_t ms);
void recordCursor(int x, int y);

// What was written: frames and bytes, for the benchmark.
struct RecordingTally {
    uint64_t frames;
    uint64_t bytes;        // of text
    uint64_t packedBytes;  // in the file
};
RecordingTally recordingTally();
