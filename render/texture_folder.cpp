#include "tools/common/texture_files.h"

#include "render/resources.h"

#include <unistd.h>

#include <cstring>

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
