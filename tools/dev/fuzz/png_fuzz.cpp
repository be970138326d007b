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
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/png_loader.h"

namespace {

// The input lives in an in-memory file, opened by name through /proc, so
// that the loader reads it exactly as it reads a file on disk.
int inputFile = -1;
char inputPath[64];

// libpng refuses a chunk whose CRC does not match, so almost every mutation
// of a chunk would end at the CRC check and never reach the loader's own
// conversions, scaling and limits. Each chunk's CRC is recomputed after
// mutation; a file cut short inside a chunk is left as it is.
void fixChunkCrcs(std::vector<uint8_t>& bytes)
{
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) return;
        const uint32_t crc = uint32_t(crc32(0, &bytes[at + 4], 4 + length));
        uint8_t* out = &bytes[at + 8 + length];
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + size_t(length);
    }
}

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
    if (trans == pngTransSolid && info.alpha) fail("kept alpha on a solid texture");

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
    const GLuint name = pngBind(inputPath, pngMipmapBuild, trans, &info, GL_REPEAT,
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
    std::vector<uint8_t> bytes(data, data + size);
    fixChunkCrcs(bytes);
    if (ftruncate(inputFile, 0) != 0 || pwrite(inputFile, bytes.data(), size, 0) != ssize_t(size))
        fail("could not write the input");
    loadOnce(pngTransSolid);
    loadOnce(pngTransAlpha);
    return 0;
}
