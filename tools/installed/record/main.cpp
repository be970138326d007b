// skavo-record FILE: plays SKAVO exactly as skavo does, with the platform
// layer writing everything it hands the program to FILE (the recording
// layer, platform/recording/). After every frame the state check is
// written, and at the end the full state and a closing line a reader can
// check. When FILE cannot be written, that is said and the flight goes on.
#include <cstdio>

#include "platform/recording/recording_writer.h"
#include "platform/sdl/sdl_platform.h"
#include "tools/common/state_check.h"
#include "tools/common/usage.h"

int programMain(int argc, char** argv);

namespace {

const char usage[] =
    "usage: skavo-record FILE\n"
    "Plays SKAVO as skavo does and records the flight to FILE, which\n"
    "skavo-flightlog and skavo-render replay exactly.\n";

void closeRecording()
{
    recordingClose(describeState);
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = operandsOnly(argc, argv, "skavo-record", usage);
    if (status >= 0) return status;
    if (argc != 2) return refuseUsage("skavo-record", nullptr, usage);
    recordingOpen(argv[1], stateCheck);
    // A lost display ends the process where the layer finds it, maybe inside
    // a frame: the recording is closed there, with the state as it stands.
    whenDisplayLost(closeRecording);
    char* programArgs[] = {argv[0], nullptr};
    const int result = programMain(1, programArgs);
    closeRecording();
    return result;
}
