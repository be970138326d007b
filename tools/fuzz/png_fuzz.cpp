// libFuzzer target for the texture loader. Each input becomes the contents
// of a texture file and goes through pngBind twice, as the program loads its
// textures: solid and with alpha, both with a full mipmap chain, on a real GL
// context (a hidden window; DISPLAY must be set, Xvfb will do).
//
// Besides the sanitizers' own findings, a texture the loader accepts must
// keep its promises: the file's size within the limits, a power-of-two
// texture with every mipmap level present, no GL error; and a refused file
// leaves no texture bound.
#include <GL/gl.h>
#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render/png_loader.h"

namespace {

// The input lives in an in-memory file, opened by name through /proc, so
// that the loader reads it exactly as it reads a file on disk.
int inputFile = -1;
char inputPath[64];

void fail(const char* why)
{
    std::fprintf(stderr, "skavo-fuzz-png: %s\n", why);
    std::abort();
}

bool isPowerOfTwo(GLint n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

void checkAccepted(GLuint name, const PngInfo& info, int trans)
{
    if (info.width == 0 || info.height == 0 || info.width > pngMaxSide || info.height > pngMaxSide ||
        uint64_t(info.width) * info.height > pngMaxPixels)
        fail("accepted a file outside the size limits");
    if (trans == pngSolid && info.alpha) fail("kept alpha on a solid texture");

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (GLuint(bound) != name) fail("the new texture is not the bound one");
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height)) fail("level 0 is not a power of two");
    // The chain ends at 1 x 1: the level past the longest side's log is there.
    GLint level = 0;
    for (GLint side = width > height ? width : height; side > 1; side >>= 1) ++level;
    GLint last = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &last);
    if (last != 1) fail("the mipmap chain does not reach 1 x 1");
}

void loadOnce(int trans)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    PngInfo info = {};
    const GLuint name = pngBind(inputPath, pngBuildMipmaps, trans, &info, GL_REPEAT,
                                GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    if (name) {
        checkAccepted(name, info, trans);
        glDeleteTextures(1, &name);
    } else {
        // A refused file is refused before any texture is made or bound.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (bound != 0) fail("a refused file left a texture bound");
    }
    if (glGetError() != GL_NO_ERROR) fail("the loader left a GL error");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    inputFile = memfd_create("skavo-fuzz-input", 0);
    if (inputFile < 0) fail("no in-memory file");
    std::snprintf(inputPath, sizeof inputPath, "/proc/self/fd/%d", inputFile);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("skavo-fuzz-png", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) fail(SDL_GetError());
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) fail(SDL_GetError());
    SDL_GL_MakeCurrent(window, context);
    // The program's own viewing gamma, so the gamma tables it builds are fuzzed.
    pngSetViewingGamma(0.6);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ftruncate(inputFile, 0) != 0 || pwrite(inputFile, data, size, 0) != ssize_t(size))
        fail("could not write the input");
    loadOnce(pngSolid);
    loadOnce(pngAlpha);
    return 0;
}
