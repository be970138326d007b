// skavo-record FILE: plays SKAVO exactly as skavo does, with the platform
// layer writing everything it hands the program to FILE (the recording
// layer, platform/recording/). After every frame the state check is
// written, and at the end the full state and a closing line a reader can
// check. When FILE cannot be written, that is said and the flight goes on.
#include <cstdio>

#include "platform/recording/recording_writer.h"
#include "tools/common/state_check.h"
#include "tools/common/usage.h"

int programMain(int argc, char** argv);

namespace {

const char usage[] =
    "usage: skavo-record FILE\n"
    "Plays SKAVO as skavo does and records the flight to FILE, which\n"
    "skavo-flightlog and skavo-render replay exactly.\n";

}  // namespace

int main(int argc, char** argv)
{
    const int status = operandsOnly(argc, argv, "skavo-record", usage);
    if (status >= 0) return status;
    if (argc != 2) return refuseUsage("skavo-record", nullptr, usage);
    recordingOpen(argv[1], stateCheck);
    char* programArgs[] = {argv[0], nullptr};
    const int result = programMain(1, programArgs);
    recordingClose(describeState);
    return result;
}
