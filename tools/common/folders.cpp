// The folder check of folders.h: whether a path given for a folder names
// one. Writes nothing.
#include "tools/common/folders.h"

#include <sys/stat.h>

bool isDirectory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
