// libFuzzer target for the flight recorder's timeline reader, recordings
// included. Each input is a timeline file. Besides the sanitizers' own findings, the reader must keep
// its promises: a timeline it accepts is one the recorder can fly to its end
// (events in time order, end not before start, a bounded number of frames,
// values within their limits, steps within the writer's), and a refused one gets a printable message
// that names the file and, for a fault on a line, a line the file has.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/recording/recording_writer.h"
#include "tools/common/timeline.h"

namespace {

const char inputName[] = "input.timeline";

void fail(const char* why, const std::string& detail)
{
    std::fprintf(stderr, "skavo-fuzz-timeline: %s: %s\n", why, detail.c_str());
    std::abort();
}

// Lines as the reader counts them: a last line without a newline counts.
long lineCount(const char* data, size_t size)
{
    long lines = 0;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\n') ++lines;
    if (size > 0 && data[size - 1] != '\n') ++lines;
    return lines;
}

// A recording accepted: steps in file order, each with readings and cursor
// positions the replay can reach, and its frames counted.
void checkRecording(const Recording& recording, long lines)
{
    int previousLine = 0;
    uint64_t paints = 0;
    for (const RecordedStep& step : recording.steps) {
        if (step.line <= previousLine || step.line > lines) fail("step line out of order", std::to_string(step.line));
        if (uint64_t{step.firstReading} + step.readingCount > recording.readings.size())
            fail("readings beyond the list", std::to_string(step.line));
        if (2 * (uint64_t{step.firstCursor} + step.cursorCount) > recording.cursor.size())
            fail("cursor reads beyond the list", std::to_string(step.line));
        if (step.kind == StepKind::message && step.message == 0x000F) {
            if (!step.hasCheck) fail("a paint without its check", std::to_string(step.line));
            ++paints;
        }
        previousLine = step.line;
    }
    if (paints != recording.frames) fail("frames miscounted", std::to_string(paints));
    if (recording.complete && recording.finalState.empty()) fail("complete without its state", "");
    if (recording.complete && (!recording.closed || recording.streamCut)) fail("complete, yet cut", "");
    for (const RecordedStep& step : recording.steps)
        if (step.readingCount > recordingStepReadings || step.cursorCount > recordingStepCursors)
            fail("a step beyond the writer's limits", std::to_string(step.line));
}

void checkAccepted(const Timeline& timeline, long lines)
{
    if (timeline.recorded) {
        checkRecording(timeline.recording, lines);
        return;
    }
    if (timeline.periodMs < 1) fail("accepted a period of 0", "");
    if (timeline.endLine < 1 || timeline.endLine > lines) fail("end line outside the file", std::to_string(timeline.endLine));
    if (timeline.endMs < timeline.startMs) fail("accepted an end before the start", "");
    if (timelineFrameCount(timeline) > maxTimelineFrames) fail("accepted too many frames", "");
    uint32_t previous = 0;
    int previousLine = 0;
    for (const TimelineEvent& event : timeline.events) {
        if (event.timeMs < previous) fail("events out of time order", std::to_string(event.line));
        if (event.line <= previousLine || event.line > lines) fail("event line out of order", std::to_string(event.line));
        if (event.keyCode > 0xFFFF) fail("key code beyond 0xFFFF", std::to_string(event.keyCode));
        if (event.dx < -1000000 || event.dx > 1000000 || event.dy < -1000000 || event.dy > 1000000)
            fail("offset beyond a million pixels", std::to_string(event.line));
        previous = event.timeMs;
        previousLine = event.line;
    }
}

// "input.timeline:N: what" with N a line of the file, or a whole-file
// message "input.timeline: what"; printable ASCII, and short.
void checkRefused(const std::string& error, long lines, bool compressed)
{
    const std::string prefix = std::string(inputName) + ":";
    if (error.compare(0, prefix.size(), prefix) != 0) fail("message without the file name", error);
    if (error.size() > 400) fail("message too long", error);
    for (char c : error)
        if (c < 0x20 || c > 0x7E) fail("unprintable byte in the message", error);
    size_t at = prefix.size();
    if (error[at] == ' ') {
        if (error.find("no 'end MS' line") == std::string::npos && error.find("no 'recording 1' line") == std::string::npos &&
            !(compressed && (error.find("compressed") != std::string::npos || error.find("unpacks") != std::string::npos)))
            fail("message names no line", error);
        return;
    }
    char* end = nullptr;
    long line = std::strtol(error.c_str() + at, &end, 10);
    if (end == error.c_str() + at || *end != ':' || line < 1 || line > lines)
        fail("message names a line the file does not have", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    Timeline timeline;
    std::string error;
    long lines = lineCount(bytes.data(), bytes.size());
    // A gzip stream's lines are those of its text, up to where it breaks off
    // (a line past the last newline, where damage may show).
    const bool compressed = isCompressed(bytes);
    if (compressed) {
        std::string text, ignored;
        bool cut = false;
        inflateRecording(bytes, inputName, text, cut, ignored);
        lines = lineCount(text.data(), text.size()) + 1;
    }
    if (readTimeline(in, inputName, timeline, error))
        checkAccepted(timeline, lines);
    else
        checkRefused(error, lines, compressed);
    return 0;
}
