// A timeline played through the program's own shell on the scripted
// platform: the window from the program's start-up, every event through the
// message queue and windowProc as it would arrive, and one simulation update
// per frame as the paint message runs it. skavo-flightlog prints each frame,
// skavo-render draws it.
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/timeline.h"

// Resets the scripted platform with the clock at the timeline's start and
// creates the main window as the program's start-up does. False when the
// window could not be made.
bool openReplayWindow(const Timeline& timeline);

// Called after each frame's update with the frame's clock time; returning
// false stops the flight.
using FrameHook = bool (*)(uint32_t frameMs);

// Frames at start, start + period, … up to end. Before each, the events due
// by its time are delivered in file order, each at its own clock time; then
// the clock is set to the frame time, updateSimulation runs and the hook is
// called. Stops early when the close sequence has run or the hook says so.
// Returns false only when the hook stopped it.
bool flyTimeline(const Timeline& timeline, FrameHook afterUpdate);

// A recording replays through the same two calls: start-up gets the clock
// readings start-up took, and each recorded message is handed to the
// program in order with the readings taken while it was handled (a replay
// that draws nothing leaves the drawing's readings unread). After every
// frame the state is compared with the recorded check, and at the end with
// the recorded full state; the first difference stops the flight.
struct ReplayVerdict {
    uint64_t frames;      // frames replayed and found matching
    bool parted;
    uint64_t partedFrame;  // 1 for the first frame
    int partedLine;        // the recording's line where they part
    std::string why;
};
extern ReplayVerdict replayVerdict;

// What a tool says at the end of a recording's replay, on standard error:
// that it matched at all frames (and whether the file was cut short), or
// where it parted. Returns the exit status: 0, 1 when it parted, or
// replayCutStatus when every frame there was matched but the recording was
// cut short (a crash), so that no script takes it for a whole one.
constexpr int replayCutStatus = 4;
int reportReplay(const char* tool, const char* path, const Timeline& timeline);

// The recording's part of openReplayWindow and flyTimeline.
void startRecordingReplay(const Recording& recording);
bool flyRecording(const Recording& recording, FrameHook afterUpdate);
