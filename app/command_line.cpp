// The --help and --version answers, given before any window exists. Writes
// no shared record.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "usage: skavo [--help | --version]\n"
    "Flies a hovering saucer over a valley under the stars, full screen at 800x600.\n"
    "It reads its 69 textures from the folder it is started in or, when that lacks\n"
    "some, from its data folder. Escape quits; the keys are in skavo(6).\n"
    "Any other argument is ignored.\n";

// The flush forces buffered text out now, so a write failing at that point becomes exit status 1.
int print(const char* text)
{
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

// The first recognised argument wins: "skavo x --version --help" prints only the version.
int answerCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return print(usage);
        // Adjacent literals are joined at compile time, so SKAVO_VERSION must expand to a quoted
        // string.
        if (std::strcmp(argv[i], "--version") == 0) return print("skavo " SKAVO_VERSION "\n");
    }
    return -1;
}
