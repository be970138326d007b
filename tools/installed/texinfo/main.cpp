// What the program's texture loader makes of PNG files, one line each on
// standard output; writes no file.
//
// skavo-texinfo [--solid|--alpha] [--gamma G] FILE…
//
// Loads each file through the program's texture loader on a real GL
// context and prints what GL holds, one line per file:
//   FILE name=N w=W h=H alpha=0|1 levels=L texel0=R,G,B,A
// or "FILE name=0 (WHY)" when the load failed, WHY being the loader's
// reason ("a directory" for one). Exit status 1 when any file failed, 2 on a usage error, 3 without
// a GL context.
#include "render/png_loader.h"
#include "render/resources.h"
#include "render/texture_folder.h"
#include "tools/common/folders.h"
#include "tools/common/usage.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char usage[] =
    "usage: skavo-texinfo [--solid|--alpha] [--gamma G] FILE...\n"
    "Loads each PNG FILE through the program's texture loader and prints what\n"
    "GL holds: texture name, size, alpha, mipmap levels and the first texel.\n"
    "--solid drops the file's alpha, --alpha keeps it (the default); --gamma\n"
    "sets the viewing gamma, from 0.01 to 100 (0.6, as in the program).\n";

// Viewing gammas far outside these make the loader's gamma table meaningless
// (beyond about 20000 or below 0.0001, libpng refuses the file).
const double minGamma = 0.01;
const double maxGamma = 100.0;

// Only a context is needed, not a window anyone sees. Without a display SDL
// would try Wayland first, whose library prints an error about its runtime
// folder, before it settles on the off-screen driver (EGL on Mesa); asking
// for that driver at once keeps the output clean. A driver the user chose
// is kept.
bool createContext()
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Window* window = SDL_CreateWindow("skavo-texinfo", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window && SDL_GL_CreateContext(window);
}

void describe(const char* file, uint32_t name)
{
    if (name == 0) {
        std::printf("%s name=0 (%s)\n", file, pngLastError());
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0, height = 0, alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    int levels = 0;
    for (GLint w = width; w > 0 && levels < 32; ++levels)
        glGetTexLevelParameteriv(GL_TEXTURE_2D, levels + 1, GL_TEXTURE_WIDTH, &w);
    unsigned char* texels = static_cast<unsigned char*>(std::malloc(size_t(width) * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    std::printf("%s name=%u w=%d h=%d alpha=%d levels=%d texel0=%d,%d,%d,%d\n", file, name, width, height,
                alphaBits > 0 ? 1 : 0, levels, texels[0], texels[1], texels[2], texels[3]);
    std::free(texels);
}

}  // namespace

int main(int argc, char** argv)
{
    int trans = pngTransAlpha;
    double gamma = 0.6;
    const int end = optionsEnd(argc, argv);
    for (int i = 1; i < end; ++i)
        if (isHelpOption(argv[i])) return showUsage(usage);
    // The options come first: the first operand ends them, as "--" does.
    int first = 1;
    for (; first < end && isOption(argv[first]); ++first) {
        if (std::strcmp(argv[first], "--solid") == 0) {
            trans = pngTransSolid;
        } else if (std::strcmp(argv[first], "--alpha") == 0) {
            trans = pngTransAlpha;
        } else if (std::strcmp(argv[first], "--gamma") == 0) {
            if (first + 1 == end) return refuseArgument("skavo-texinfo", "--gamma needs a value", usage);
            const char* value = argv[++first];
            if (!parseDecimalNumber(value, minGamma, maxGamma, gamma)) {
                char message[160];
                std::snprintf(message, sizeof message, "--gamma '%.60s': expected a number from %g to %g", value,
                              minGamma, maxGamma);
                return refuseArgument("skavo-texinfo", message, usage);
            }
        } else {
            return refuseUsage("skavo-texinfo", argv[first], usage);
        }
    }
    if (first == end && end < argc) ++first;
    if (first == argc) return refuseUsage("skavo-texinfo", nullptr, usage);
    if (!createContext()) {
        std::fprintf(stderr, "skavo-texinfo: no GL context: %s\n", SDL_GetError());
        return 3;
    }
    pngSetViewingGamma(gamma);
    int failed = 0;
    bool missing = false;
    for (int i = first; i < argc; ++i) {
        // The loader would only find it unreadable.
        if (isDirectory(argv[i])) {
            std::printf("%s name=0 (a directory)\n", argv[i]);
            ++failed;
            continue;
        }
        const uint32_t name = pngBind(argv[i], pngMipmapBuild, trans, nullptr, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        describe(argv[i], name);
        failed += name == 0;
        missing = missing || std::strcmp(pngLastError(), "missing") == 0;
    }
    // The program's textures are usually named as it reads them, from the
    // working directory: a missing file there most likely means the wrong folder.
    char firstMissing[32];
    if (missing && readableTextureFiles(firstMissing) == 0)
        std::fprintf(stderr, "skavo-texinfo: the working directory holds none of the program's %d textures\n",
                     textureFileCount);
    std::fflush(stdout);
    return failed ? 1 : 0;
}
