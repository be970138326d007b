// A flight recorder timeline: the frame clock and the input events to
// deliver, read from a text file with one directive a line.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "tools/common/recording.h"

enum class EventKind { keyDown, keyUp, leftDown, leftUp, rightDown, rightUp, move };

struct TimelineEvent {
    uint32_t timeMs;
    EventKind kind;
    uint32_t keyCode;  // keyDown, keyUp
    int dx, dy;        // move: the cursor's offset from the look centre
    int line;          // where it was written, for messages
};

struct Timeline {
    uint32_t periodMs = 16;
    uint32_t startMs = 1000;
    uint32_t endMs = 0;
    int endLine = 0;  // 0 until an end line is read; it is required
    std::vector<TimelineEvent> events;  // in file order, which is time order
    // A recording of a live run (tools/common/recording.h) is read as a
    // timeline too: then only these are set.
    bool recorded = false;
    Recording recording;
};

// A run is refused beyond this many frames (over four hours at 16 ms), so
// that every timeline that reads well also ends in reasonable time.
constexpr uint64_t maxTimelineFrames = 1000000;

// Reads the file into `timeline`, a hand-written one or a recording. On failure returns false and sets `error`
// to a message naming the file and line. Only a regular file of at most
// maxRecordingFileBytes is read (not a device, a FIFO or a folder), and no
// line may be longer than a recording's longest.
bool readTimeline(const char* path, Timeline& timeline, std::string& error);
// The same from an open stream (read up to that size); `path` names it in
// messages.
bool readTimeline(std::istream& in, const char* path, Timeline& timeline, std::string& error);
// A word of a file as it may be shown in a message: control and non-ASCII
// bytes become \xNN, and very long words are cut.
std::string shownWord(std::string_view word);
// Frames at start, start + period, … up to end.
uint64_t timelineFrameCount(const Timeline& timeline);

// Key names accepted in events, with their virtual-key codes.
struct KeyName {
    const char* name;
    uint32_t code;
};
extern const KeyName timelineKeyNames[];
extern const int timelineKeyNameCount;
