// skavo-flightlog TIMELINE: flies the craft through a timeline of input
// events on the scripted platform with a fixed clock, through the program's
// own start-up steps, windowProc and simulation update, and prints the state
// after every frame as CSV. Nothing is drawn and no display is needed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/display.h"
#include "app/shell.h"
#include "platform/scripted/scripted_platform.h"
#include "render/camera_state.h"
#include "render/cloud_field.h"
#include "sim/controls.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "tools/common/usage.h"
#include "tools/common/replay.h"
#include "tools/common/timeline.h"

namespace {

const char usage[] =
    "usage: skavo-flightlog TIMELINE\n"
    "Flies the craft through the input events of TIMELINE and prints the state\n"
    "after every frame as CSV on standard output. TIMELINE may be a recording\n"
    "made by skavo-record: then every frame is checked against the live run's,\n"
    "and the exit status is 1 when they part, 4 when every frame matched but the\n"
    "recording was cut short (a crash), 2 when the file is refused.\n";

const char csvHeader[] =
    "t_ms,x,y,z,vx,vy,vz,heading,drive,thrust,turnRate,pitch,roll,camMode,camYaw,camPitch,"
    "camDistance,followHeading,cloudsShown,exhaust,smoke,idleGlow,shot,flare\n";

// The program's start-up without the steps that draw (gamma, render state,
// projection), so the generator reaches the first frame in the same state
// as in the program. Returns false when the window could not be made.
bool startUp(const Timeline& timeline)
{
    if (!openReplayWindow(timeline)) return false;
    startSimulation();
    ready = 1;
    return true;
}

void printFrame(uint32_t timeMs)
{
    const CraftState& c = craft;
    std::printf("%u,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,", timeMs,
                c.position.x, c.position.y, c.position.z, c.velocity.x, c.velocity.y, c.velocity.z,
                c.heading, c.drive, c.thrust, c.turnRate, c.pitch, c.roll);
    std::printf("%d,%.9g,%.9g,%.9g,%d,%d,", static_cast<int>(camera.mode), camera.yaw, camera.pitch,
                camera.distance, static_cast<int>(camera.followHeading), controls.cloudsShown);
    std::printf("%d,%d,%d,%d,%d\n", countLiveParticles(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust),
                countLiveParticles(exhaustPool, exhaustPoolCapacity, ParticleKind::smoke),
                countLiveParticles(exhaustPool, exhaustPoolCapacity, ParticleKind::idleGlow),
                countLiveParticles(shotPool, shotPoolCapacity, ParticleKind::shot),
                countLiveParticles(flarePool, flarePoolCapacity, ParticleKind::flare));
}

bool printAfterUpdate(uint32_t frameMs)
{
    printFrame(frameMs);
    return true;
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

    if (!startUp(timeline)) {
        std::fprintf(stderr, "skavo-flightlog: the main window could not be created\n");
        return 1;
    }
    std::fputs(csvHeader, stdout);
    flyTimeline(timeline, printAfterUpdate);
    // Close as the window's close command would, unless Escape already did.
    platformSendMessage(mainWindow, msgClose, 0, 0);
    const int written = std::fflush(stdout) == 0 ? 0 : 1;
    const int replayed = reportReplay("skavo-flightlog", argv[1], timeline);
    return replayed ? replayed : written;
}
