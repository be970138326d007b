// A timeline played through the program's own shell on the scripted
// platform: the window from the program's start-up, every event through the
// message queue and windowProc as it would arrive, and one simulation update
// per frame as the paint message runs it. skavo-flightlog prints each frame,
// skavo-render draws it.
#pragma once

#include <cstdint>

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
