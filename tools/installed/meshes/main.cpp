// skavo-meshes OUTDIR: writes every built-in mesh as OUTDIR/NAME.obj with
// OUTDIR/NAME.mtl, NAME being its MeshId (terrain.obj, upperHull.obj, …).
// OUTDIR is created when missing.
#include "obj_export.h"
#include "tools/common/folders.h"
#include "tools/common/usage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Makes the output folder, then hands each mesh id in turn to exportMeshObj; the first failure
// ends the run with status 1 and leaves the files already written in place.
const char usage[] =
    "usage: skavo-meshes OUTDIR\n"
    "Writes every built-in mesh as OUTDIR/NAME.obj with its NAME.mtl;\n"
    "OUTDIR is created when missing.\n";

}  // namespace

int main(int argc, char** argv)
{
    const int status = operandsOnly(argc, argv, "skavo-meshes", usage);
    // A negative status means carry on; anything else is the exit status.
    if (status >= 0) return status;
    if (argc != 2) return refuseUsage("skavo-meshes", nullptr, usage);
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    // Tested before the error code, so a plain file at OUTDIR gets this message instead of the
    // system's.
    if (std::filesystem::exists(argv[1]) && !isDirectory(argv[1])) {
        std::fprintf(stderr, "skavo-meshes: %s: not a folder\n", argv[1]);
        return 1;
    }
    if (error) {
        std::fprintf(stderr, "skavo-meshes: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (int id = 0; id < meshCount; ++id) {
        // Cleared per mesh so a failure can't report a stale error; if still 0, the text is "write
        // failed".
        errno = 0;
        if (!exportMeshObj(MeshId(id), argv[1])) {
            std::fprintf(stderr, "skavo-meshes: %s/%s: %s\n", argv[1], meshCatalogue[id].name,
                         errno ? std::strerror(errno) : "write failed");
            return 1;
        }
    }
    return 0;
}
