// skavo-texinfo [--solid|--alpha] [--gamma G] FILE…
//
// Loads each file through the program's texture loader on a real GL
// context and prints what GL holds, one line per file:
//   FILE name=N w=W h=H alpha=0|1 levels=L texel0=R,G,B,A
// or "FILE name=0" when the load failed. Exit status 1 when any file
// failed, 2 on a usage error, 3 without a GL context.
#include "render/png_loader.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool createContext()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_Window* window = SDL_CreateWindow("skavo-texinfo", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window && SDL_GL_CreateContext(window);
}

void describe(const char* file, uint32_t name)
{
    if (name == 0) {
        std::printf("%s name=0\n", file);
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

int usage()
{
    std::fprintf(stderr, "usage: skavo-texinfo [--solid|--alpha] [--gamma G] FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int trans = pngAlpha;
    double gamma = 0.6;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--solid") == 0) {
            trans = pngSolid;
        } else if (std::strcmp(argv[first], "--alpha") == 0) {
            trans = pngAlpha;
        } else if (std::strcmp(argv[first], "--gamma") == 0 && first + 1 < argc) {
            char* end = nullptr;
            gamma = std::strtod(argv[++first], &end);
            if (*end != '\0') return usage();
        } else {
            return usage();
        }
    }
    if (first == argc) return usage();
    if (!createContext()) {
        std::fprintf(stderr, "skavo-texinfo: no GL context: %s\n", SDL_GetError());
        return 3;
    }
    pngSetViewingGamma(gamma);
    int failed = 0;
    for (int i = first; i < argc; ++i) {
        const uint32_t name = pngBind(argv[i], pngBuildMipmaps, trans, nullptr, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        describe(argv[i], name);
        failed += name == 0;
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}
