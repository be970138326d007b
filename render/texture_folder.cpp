// Which folder the textures are read from: counts the readable files and
// changes the working directory to the data folder. Writes no shared record.
#include "render/texture_folder.h"

#include "render/resources.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

int checkFile(const char* name, char* firstMissing)
{
    if (access(name, R_OK) == 0) return 1;
    if (firstMissing[0] == '\0') std::strncpy(firstMissing, name, 31);
    return 0;
}

}  // namespace

int readableTextureFiles(char* firstMissing)
{
    firstMissing[0] = '\0';
    firstMissing[31] = '\0';
    int readable = 0;
    for (const TextureFile& file : namedTextureFiles) readable += checkFile(file.fileName, firstMissing);
    char name[16];
    for (int code = glyphFirstCode; code <= glyphLastCode; ++code) {
        glyphFileName(name, code);
        readable += checkFile(name, firstMissing);
    }
    return readable;
}

int enterTextureFolder(const char* programFolder, const char* const* folders, int atLeast, char* firstMissing)
{
    char here[4096];
    if (!getcwd(here, sizeof here)) return 0;
    for (const char* const* folder = folders; *folder; ++folder) {
        const std::string path = std::string(programFolder) + *folder;
        if (chdir(path.c_str()) != 0) continue;
        const int readable = readableTextureFiles(firstMissing);
        if (readable > 0 && readable >= atLeast) return readable;
    }
    // A failed return leaves the program where it was started.
    if (chdir(here) != 0) return 0;
    readableTextureFiles(firstMissing);
    return 0;
}
