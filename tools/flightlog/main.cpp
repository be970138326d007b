// skavo-flightlog TIMELINE: flies the craft through a timeline of input
// events on the scripted platform with a fixed clock, through the program's
// own start-up steps, windowProc and simulation update, and prints the state
// after every frame as CSV. Nothing is drawn and no display is needed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/scripted_platform.h"
#include "render/camera.h"
#include "render/cloud_field.h"
#include "sim/controls.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "tools/common/usage.h"
#include "tools/flightlog/timeline.h"

namespace {

const char usage[] =
    "usage: skavo-flightlog TIMELINE\n"
    "Flies the craft through the input events of TIMELINE and prints the state\n"
    "after every frame as CSV on standard output.\n";

const char csvHeader[] =
    "t_ms,x,y,z,vx,vy,vz,heading,drive,thrust,turnRate,pitch,roll,camMode,camYaw,camPitch,"
    "camDistance,followHeading,cloudsShown,exhaust,smoke,idleGlow,shot,flare\n";

// The program's start-up without the steps that draw (gamma, render state,
// projection), so the generator reaches the first frame in the same state
// as in the program. Returns false when the window could not be made.
bool startUp()
{
    if (!createMainWindow(platformInstance(), displaySettings.title)) return false;
    startSimulation();
    ready = 1;
    return true;
}

// Takes every waiting message through the loop's own steps until the queue
// is dry (the platform then offers a paint, which is left to the frame
// clock). Returns false once the quit message has been taken.
bool dispatchWaiting()
{
    PlatformMessage message;
    while (platformPeekMessage()) {
        if (!platformGetMessage(&message)) return false;
        if (message.message == msgPaint) return true;
        platformTranslateMessage(&message);
        platformDispatchMessage(&message);
    }
    return true;
}

void post(const TimelineEvent& event)
{
    switch (event.kind) {
    case EventKind::keyDown: scriptedPostMessage(msgKeyDown, event.keyCode, 0); break;
    case EventKind::keyUp: scriptedPostMessage(msgKeyUp, event.keyCode, 0); break;
    case EventKind::leftDown: scriptedPostMessage(msgLButtonDown, 0, 0); break;
    case EventKind::leftUp: scriptedPostMessage(msgLButtonUp, 0, 0); break;
    case EventKind::rightDown: scriptedPostMessage(msgRButtonDown, 0, 0); break;
    case EventKind::rightUp: scriptedPostMessage(msgRButtonUp, 0, 0); break;
    case EventKind::move:
        scripted.cursorX = lookCentreX + event.dx;
        scripted.cursorY = lookCentreY + event.dy;
        scriptedPostMessage(msgMouseMove, 0, 0);
        break;
    }
}

void printFrame(uint32_t timeMs)
{
    const CraftState& c = craft;
    std::printf("%u,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,", timeMs,
                c.position.x, c.position.y, c.position.z, c.velocity.x, c.velocity.y, c.velocity.z,
                c.heading, c.drive, c.thrust, c.turnRate, c.pitch, c.roll);
    std::printf("%d,%.9g,%.9g,%.9g,%d,%d,", static_cast<int>(camera.mode), camera.yaw, camera.pitch,
                camera.distance, static_cast<int>(camera.followHeading), cloudsShown);
    std::printf("%d,%d,%d,%d,%d\n", countLiveParticles(exhaustPool, exhaustPoolCapacity, exhaust),
                countLiveParticles(exhaustPool, exhaustPoolCapacity, smoke),
                countLiveParticles(exhaustPool, exhaustPoolCapacity, idleGlow),
                countLiveParticles(shotPool, shotPoolCapacity, shot),
                countLiveParticles(flarePool, flarePoolCapacity, flare));
}

// Frames at start, start + period, … up to end. Before each, the events due
// by its time are delivered in file order, each at its own clock time; then
// the frame runs as the paint case runs it, without drawing. The run stops
// early when the close sequence has posted the quit message.
void fly(const Timeline& timeline)
{
    std::fputs(csvHeader, stdout);
    size_t next = 0;
    for (uint64_t t = timeline.startMs; t <= timeline.endMs; t += timeline.periodMs) {
        uint32_t frameMs = static_cast<uint32_t>(t);
        for (; next < timeline.events.size() && timeline.events[next].timeMs <= frameMs; ++next) {
            scripted.clockMs = timeline.events[next].timeMs;
            post(timeline.events[next]);
            if (!dispatchWaiting()) return;
        }
        scripted.clockMs = frameMs;
        if (!ready || quitting) return;
        updateSimulation();
        printFrame(frameMs);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = operandsOnly(argc, argv, "skavo-flightlog", usage);
    if (status >= 0) return status;
    if (argc != 2) return refuseUsage("skavo-flightlog", nullptr, usage);
    Timeline timeline;
    std::string error;
    if (!readTimeline(argv[1], timeline, error)) {
        std::fprintf(stderr, "skavo-flightlog: %s\n", error.c_str());
        return 2;
    }

    scriptedReset();
    scripted.clockMs = timeline.startMs;
    if (!startUp()) {
        std::fprintf(stderr, "skavo-flightlog: the main window could not be created\n");
        return 1;
    }
    fly(timeline);
    // Close as the window's close command would, unless Escape already did.
    platformSendMessage(mainWindow, msgClose, 0, 0);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
