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
// "complete FRAMES CHECKSUM", a hash of every byte before that line, and
// nothing after it. A file cut short (a crash) has neither: it replays up to
// its last whole line, and is said to be cut.
//
// Any file may come from a stranger, so the reader holds it to what the
// writer can write: a line of at most recordingLineBytes, a step of at most
// recordingStepReadings clock and recordingStepCursors cursor readings, a
// file of at most maxRecordingFileBytes that unpacks to at most
// maxUnpackRatio times its size. Within those, the memory it takes is a
// small multiple of the text, and nothing is copied line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recording/recording_step.h"

// A file, timeline or recording, is refused beyond this size (a recording
// takes about 3 MB for 10 minutes at 200 frames a second).
constexpr uint64_t maxRecordingFileBytes = uint64_t{256} << 20;
// skavo-record's text packs to about a quarter: a stream that unpacks to
// more than this many times its size plus a megabyte is not one it wrote.
constexpr uint64_t maxUnpackRatio = 16;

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
    bool closed = false;             // ends in a closing line whose checksum matches
    bool complete = false;           // closed, and a compressed one at its stream's end
    bool cutMidLine = false;         // the last line had no end and was left out
    bool streamCut = false;          // the gzip stream stops before its end
};

// The words of a line (its comment cut off), split at blanks without
// copying: the first lineWordCapacity of them, and how many there are.
constexpr size_t lineWordCapacity = 24;
struct LineWords {
    std::string_view word[lineWordCapacity];
    size_t count;
};
LineWords splitLine(std::string_view line);

// skavo-record writes it as a gzip stream, flushed at every frame; its text
// (gzip -dc) reads the same as the file would, and so does a file of the
// text alone.
//
// A gzip stream, by its first bytes.
bool isCompressed(std::string_view content);
// The text of a gzip stream as skavo-record writes it (its own fixed header:
// no name, no time); one cut short gives the text up to its cut, and sets
// `cut`. A complete stream's own check is verified; damaged data, another
// header, bytes after the end or text beyond maxUnpackRatio are refused,
// naming the text's line where the damage shows.
bool inflateRecording(std::string_view packed, const char* path, std::string& text, bool& cut, std::string& error);
// The first directive of a timeline file that is a recording.
bool startsAsRecording(std::string_view text);
// Reads a recording from the whole file's text. On failure returns false and
// sets `error` to a message naming the file and line.
bool readRecording(std::string_view text, const char* path, Recording& recording, std::string& error);
