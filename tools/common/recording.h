// A flight recording as skavo-record writes it: a timeline whose first
// directive is "recording 1", then one line a step of the live run:
//
//   MS KIND [c=D,D,...] [m=X:Y,...] [h=HASH]
//
// KIND is startup (readings of start-up outside any message), create and
// update (the layer's own deliveries in start-up), paint (one frame), quit,
// or "msg 0xNUMBER WPARAM LPARAM" for any other message, as the layer
// handed it up. MS is the clock's first reading in the step (or the one
// before it); c= lists every clock reading in order, each as its step from
// the one before (the first from MS); m= the cursor positions read, in
// order; h= the state check after the frame (8 hexadecimal digits). The file ends in
// "state NAME=HEX ..." (the full state after the last step) and
// "complete FRAMES CHECKSUM", a hash of every byte before that line. A file
// cut short (a crash) has neither: it replays up to its last whole line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recording/recording_step.h"

struct RecordedStep {
    StepKind kind;
    uint32_t timeMs;
    uint32_t message;  // for message steps: msgPaint, msgQuit or the number given
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t firstReading, readingCount;  // in Recording::readings
    uint32_t firstCursor, cursorCount;    // pairs in Recording::cursor
    bool hasCheck;
    uint32_t check;
    int line;
};

struct Recording {
    std::vector<RecordedStep> steps;
    std::vector<uint32_t> readings;  // absolute clock values
    std::vector<int> cursor;         // x, y, x, y, ...
    uint64_t frames = 0;             // paint steps
    std::string finalState;          // empty when the file was cut short
    int stateLine = 0;
    bool complete = false;           // ends in a closing line whose checksum matches
    bool cutMidLine = false;         // the last line had no end and was left out
};

// skavo-record writes it as a gzip stream, flushed at every frame; its text
// (gzip -dc) reads the same as the file would, and so does a file of the
// text alone.
//
// A gzip stream, by its first bytes.
bool isCompressed(const std::string& content);
// The text of a gzip stream; one cut short gives the text up to its cut.
// Damaged data is refused, naming the text's line where the damage shows.
bool inflateRecording(const std::string& packed, const char* path, std::string& text, std::string& error);
// The first directive of a timeline file that is a recording.
bool startsAsRecording(const std::string& text);
// Reads a recording from the whole file's text. On failure returns false and
// sets `error` to a message naming the file and line.
bool readRecording(const std::string& text, const char* path, Recording& recording, std::string& error);
