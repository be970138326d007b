// The replay of a recording: the scripted platform answers every clock and
// cursor read with what the live run read, step by step, and the recorded
// messages go to the window procedure in their order. The messages the
// layer made itself in the live run (the character from translation, the
// mouse-move after the cursor was set, the paints and their pacing) are
// among the recorded ones, so nothing of the layer is imitated here.
#include <cinttypes>
#include <cstdio>

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/scripted/scripted_platform.h"
#include "sim/craft.h"
#include "tools/common/replay.h"
#include "tools/common/state_check.h"

ReplayVerdict replayVerdict;

namespace {

struct Feed {
    const Recording* recording;
    uint32_t reading, readingEnd;  // what the step being replayed read
    uint32_t cursor, cursorEnd;
    uint32_t lastMs;
    bool overRead;  // the replay read more than the live run did
};
Feed feed;

uint32_t recordedClock()
{
    if (feed.reading < feed.readingEnd) return feed.lastMs = feed.recording->readings[feed.reading++];
    feed.overRead = true;
    return feed.lastMs;
}

void recordedCursor(int* x, int* y)
{
    if (feed.cursor < feed.cursorEnd) {
        *x = feed.recording->cursor[2 * feed.cursor];
        *y = feed.recording->cursor[2 * feed.cursor + 1];
        ++feed.cursor;
        return;
    }
    feed.overRead = true;
    *x = lookCentreX;
    *y = lookCentreY;
}

void feedStep(const RecordedStep& step)
{
    feed.reading = step.firstReading;
    feed.readingEnd = step.firstReading + step.readingCount;
    feed.cursor = step.firstCursor;
    feed.cursorEnd = step.firstCursor + step.cursorCount;
    feed.lastMs = step.timeMs;
}

bool part(uint64_t frame, int line, const std::string& why)
{
    replayVerdict.parted = true;
    replayVerdict.partedFrame = frame;
    replayVerdict.partedLine = line;
    replayVerdict.why = why;
    return false;
}

}  // namespace

void startRecordingReplay(const Recording& recording)
{
    replayVerdict = ReplayVerdict{};
    feed = Feed{};
    feed.recording = &recording;
    // Start-up's readings are all those before the first message.
    uint32_t end = 0;
    for (const RecordedStep& step : recording.steps) {
        if (step.kind == StepKind::message) break;
        end = step.firstReading + step.readingCount;
        if (step.cursorCount) feed.cursorEnd = step.firstCursor + step.cursorCount;
    }
    feed.readingEnd = end;
    feed.lastMs = recording.steps.empty() ? 0 : recording.steps.front().timeMs;
    scripted.clockHook = recordedClock;
    scripted.cursorHook = recordedCursor;
}

bool flyRecording(const Recording& recording, FrameHook afterUpdate)
{
    uint64_t frame = 0;
    if (feed.overRead) return part(1, recording.steps.empty() ? 0 : recording.steps.front().line,
                                   "start-up read the clock or the cursor more often than in the live run");
    for (const RecordedStep& step : recording.steps) {
        if (step.kind != StepKind::message) continue;
        if (step.message == msgQuit) break;
        feedStep(step);
        if (step.message == msgPaint) {
            ++frame;
            // The paint case's own steps; the hook draws when the tool does.
            if (ready && !quitting) {
                updateSimulation();
                if (!afterUpdate(step.timeMs)) return false;
            }
            if (feed.overRead) return part(frame, step.line, "the frame read the clock or the cursor more often than in the live run");
            const uint32_t check = stateCheck();
            if (check != step.check) {
                char why[96];
                std::snprintf(why, sizeof why, "the state's check is %08" PRIx32 ", the live run's %08" PRIx32, check,
                              step.check);
                return part(frame, step.line, why);
            }
            replayVerdict.frames = frame;
        } else {
            PlatformMessage message = {scriptedWindow(), step.message, step.wParam, step.lParam};
            platformDispatchMessage(&message);
            if (feed.overRead) return part(frame + 1, step.line, "a message read the clock or the cursor more often than in the live run");
        }
    }
    if (!recording.finalState.empty()) {
        char state[1024];
        describeState(state, sizeof state);
        if (recording.finalState != state) {
            // Name the first word that differs.
            std::string mine = state, theirs = recording.finalState;
            size_t at = 0;
            while (at < mine.size() && at < theirs.size() && mine[at] == theirs[at]) ++at;
            size_t begin = mine.rfind(' ', at);
            begin = begin == std::string::npos ? 0 : begin + 1;
            size_t endMine = mine.find(' ', at), endTheirs = theirs.find(' ', at);
            return part(frame + 1, recording.stateLine,
                        "the final state has " + mine.substr(begin, endMine == std::string::npos ? std::string::npos : endMine - begin) +
                            ", the live run " + theirs.substr(begin, endTheirs == std::string::npos ? std::string::npos : endTheirs - begin));
        }
    }
    return true;
}

int reportReplay(const char* tool, const char* path, const Timeline& timeline)
{
    if (!timeline.recorded) return 0;
    const Recording& recording = timeline.recording;
    if (replayVerdict.parted) {
        std::fprintf(stderr, "%s: %s: the replay parts from the live run at frame %" PRIu64 " (line %d): %s\n", tool,
                     path, replayVerdict.partedFrame, replayVerdict.partedLine, replayVerdict.why.c_str());
        return 1;
    }
    if (recording.complete) {
        std::fprintf(stderr, "%s: %s: the replay matches the live run at all %" PRIu64 " frames\n", tool, path,
                     replayVerdict.frames);
        return 0;
    }
    std::string why = recording.closed ? "" : "no closing line";
    if (recording.cutMidLine) why += std::string(why.empty() ? "" : ", ") + "its last line unfinished";
    if (recording.streamCut) why += std::string(why.empty() ? "" : ", ") + "its compressed stream stops before its end";
    std::fprintf(stderr,
                 "%s: %s: the recording was cut short (%s): the replay matches the live run at all %" PRIu64
                 " frames up to its last whole line\n",
                 tool, path, why.c_str(), replayVerdict.frames);
    return replayCutStatus;
}
