// The process entry point. Only --help and --version are read from the
// command line; anything else on it is ignored. Writes no shared record.
#include <unistd.h>

#include <cstdio>
#include <cstring>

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

// Whether the data folder found from the program's own place was entered,
// so that what is said of missing textures names the right folder.
bool inDataFolder = false;

// The working directory comes first, as the program has always read its
// textures from there, when it holds all of them. Otherwise (a shortcut
// that names no folder, "Run as administrator" starting in System32, the
// program started by hand elsewhere, a folder holding some stray file
// named like a texture) the first data folder found from the program's own
// place that holds all 69 is entered; failing that, when the working
// directory holds none, the first that holds any. The player is told once
// which it is.
void chooseTextureFolder()
{
    char missing[32];
    const int here = readableTextureFiles(missing);
    if (here == textureFileCount) return;
    char started[4096];
    char folder[4096];
    if (!getcwd(started, sizeof started) || !programFolder(folder, sizeof folder)) return;
    const bool entered = enterTextureFolder(folder, dataFolders, textureFileCount, missing) > 0 ||
                        (here == 0 && enterTextureFolder(folder, dataFolders, 1, missing) > 0);
    if (!entered || !getcwd(folder, sizeof folder)) return;
    inDataFolder = true;
    if (here == 0)
        std::fprintf(stderr, "SKAVO: none of its %d textures are in %s, the folder it was started in; reading them from %s\n",
                     textureFileCount, started, folder);
    else
        std::fprintf(stderr, "SKAVO: %s, the folder it was started in, holds only %d of its %d textures; reading them from %s\n",
                     started, here, textureFileCount, folder);
    std::fflush(stderr);
}

// The textures are read by name from the folder chosen; where some could
// not be loaded, the world is drawn without them. That is said once, so a
// player who started the program itself rather than the launcher learns
// why.
void reportUnloadedTextures()
{
    const int unloaded = unloadedTextureCount();
    if (unloaded == 0) return;
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) std::strcpy(folder, "the working directory");
    if (inDataFolder)
        std::fprintf(stderr, "SKAVO: %d of its %d textures could not be loaded from %s, its data folder, which lacks them\n",
                     unloaded, textureFileCount, folder);
    else
        std::fprintf(stderr,
                     "SKAVO: %d of its %d textures could not be loaded from %s, the folder it was started in; "
                     "start it with the launcher, skavo, or in its data folder\n",
                     unloaded, textureFileCount, folder);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    reachCallersConsole();
    const int answered = answerCommandLine(argc, argv);
    if (answered >= 0) return answered;
    chooseTextureFolder();
    // What start-up has to say goes to the caller's console, which is left
    // before the flight (on Windows; elsewhere the streams stay).
    const bool started = startSkavo(platformInstance());
    if (started) reportUnloadedTextures();
    leaveCallersConsole();
    return started ? runMessageLoop() : 0;
}
