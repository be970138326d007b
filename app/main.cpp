// The process entry point. Only --help and --version are read from the
// command line; anything else on it is ignored. Writes no shared record.
#include <unistd.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/shell.h"
#include "platform/sdl/sdl_platform.h"
#include "render/resources.h"
#include "render/texture_folder.h"

namespace {

// Where the textures lie from the program's own folder: installed, from the
// Debian package and in the build tree on Linux; beside skavo.exe and in the
// build tree on Windows. Relative, so an installed program never points into
// the tree that built it.
const char* const dataFolders[] = {SKAVO_DATA_FOLDERS, nullptr};

// The working directory comes first, as the program has always read its
// textures from there; without a single one there (a shortcut that names
// no folder, "Run as administrator" starting in System32, the program
// started by hand elsewhere), the data folder found from the program's own
// place is entered, and the player told once which it is.
void chooseTextureFolder()
{
    char missing[32];
    if (readableTextureFiles(missing) > 0) return;
    char started[4096];
    char folder[4096];
    if (!getcwd(started, sizeof started) || !programFolder(folder, sizeof folder)) return;
    if (enterTextureFolder(folder, dataFolders, missing) == 0 || !getcwd(folder, sizeof folder)) return;
    std::fprintf(stderr, "SKAVO: none of its %d textures are in %s, the folder it was started in; reading them from %s\n",
                 textureFileCount, started, folder);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    reachCallersConsole();
    const int answered = answerCommandLine(argc, argv);
    if (answered >= 0) return answered;
    chooseTextureFolder();
    leaveCallersConsole();
    return runSkavo(platformInstance());
}
