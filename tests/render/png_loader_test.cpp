// The texture loader on a real GL context, over fixtures written with
// libpng: every colour type and depth, gamma, scaling, mipmaps, parameters,
// and the files it must refuse without leaving anything behind.
#include "render/png_loader.h"

#include "png_fixtures.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace {

// One mipmap level as read back from GL. A level that was never defined comes back with width and
// height 0 and an empty rgba, which the mipmap test uses to find the end of the chain.
struct Level {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
};

// Reads a level back as tightly packed RGBA bytes, whatever the internal format. GL fills in alpha
// 255 for a texture without an alpha channel, so the expected data of RGB textures also has four
// bytes per pixel. The texture stays bound afterwards.
Level readLevel(uint32_t name, int level)
{
    Level out;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &out.height);
    // The alpha bytes alone can't tell an RGB texture from an opaque RGBA one, so the size of the
    // alpha channel is asked for separately.
    GLint alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    out.hasAlpha = alphaBits > 0;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    GLint oldPack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldPack);
    // The buffer has no room for row padding. With an alignment of 8, the 4-byte rows of a level 1
    // pixel wide would be spread 8 bytes apart and run past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!out.rgba.empty()) glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldPack);
    return out;
}

// Loads with the wrap mode and filters that most tests here don't care about; the test of those
// parameters calls pngBind directly.
uint32_t bindFile(const std::string& path, int trans, PngInfo* info = nullptr, int mipmap = pngMipmapBuild)
{
    return pngBind(path.c_str(), mipmap, trans, info, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

class PngLoader : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureGlContext()) GTEST_FAIL() << "no GL context (set DISPLAY)";
        pngSetViewingGamma(1.0);  // identity: stored values come back as they are
    }
    // The viewing gamma outlives a test, so the identity set in SetUp is replaced by 0.6, the
    // value the other render tests load with.
    void TearDown() override { pngSetViewingGamma(0.6); }
};

std::string fixturePath(const char* name)
{
    return fixtureDir() + "/" + name;
}

// One file of every kind and what the texture must hold.
struct FormatCase {
    const char* name;
    PngFixture fixture;
    int trans;
    bool alpha;
    // Bits per pixel in the file, not in the texture: channels times bit depth. RGB at 16 bits
    // gives 48, grey with alpha at 8 bits gives 16, and a palette file counts its index bits, so
    // palette2 gives 2.
    uint32_t depth;
    std::vector<uint8_t> expected;  // RGBA of level 0, row 0 first
};

// Fills in the basics and leaves palette, tRNS, gAMA and interlacing at their defaults. The
// helpers below take a fixture by value and return the changed copy, so they can be nested inside
// the case table.
PngFixture fixture(int w, int h, int type, int depth, std::vector<uint16_t> samples)
{
    PngFixture f;
    f.width = w;
    f.height = h;
    f.colorType = type;
    f.bitDepth = depth;
    f.samples = std::move(samples);
    return f;
}

// alpha may have fewer entries than the palette has colours; PNG treats the colours left over as
// opaque.
PngFixture withPalette(PngFixture f, std::vector<uint8_t> palette, std::vector<uint8_t> alpha = {})
{
    f.palette = std::move(palette);
    f.paletteAlpha = std::move(alpha);
    return f;
}

PngFixture interlaced(PngFixture f)
{
    f.interlaced = true;
    return f;
}

// The key is compared with samples as stored in the file: with key 9, the pixels 7 and 9 load as
// opaque and fully transparent.
PngFixture greyKey(PngFixture f, int key)
{
    f.transparentGrey = key;
    return f;
}

// 64 pixels, enough for an 8 x 8 image to use all seven interlace passes. Red is i * 4, at most
// 252, so it differs for each pixel and a pixel put in the wrong place by de-interlacing shows up.
std::vector<uint16_t> rampRgb8x8()
{
    std::vector<uint16_t> s;
    for (int i = 0; i < 64; ++i) {
        s.push_back(uint16_t(i * 4));
        s.push_back(uint16_t(255 - i * 3));
        s.push_back(uint16_t((i * 37) % 256));
    }
    return s;
}

// Must use the same formulas as rampRgb8x8, with an opaque alpha added per pixel.
std::vector<uint8_t> rampRgb8x8Expected()
{
    std::vector<uint8_t> e;
    for (int i = 0; i < 64; ++i) e.insert(e.end(), {uint8_t(i * 4), uint8_t(255 - i * 3), uint8_t((i * 37) % 256), 255});
    return e;
}

const std::vector<uint8_t> fourPalette = {200, 10, 20, 10, 200, 30, 40, 50, 220, 250, 250, 250};

// Low grey depths must spread over the full range: at 2 bits, 1 becomes 1 * 255 / 3 = 85. 16-bit
// samples must keep their high byte: 0x22FF has to give 0x22, where rounding to the nearest 8-bit
// value would give 0x23. In the palette tRNS cases three alpha values serve four colours, so the
// fourth must come out as 255. With pngTransSolid the alpha is dropped while the colour stays as
// it was, even for a pixel that was fully transparent.
std::vector<FormatCase> formatCases()
{
    return {
        {"grey8", fixture(2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 100, 200, 255}), pngTransAlpha, false, 8,
         {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 255, 255, 255, 255}},
        {"grey1", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 1, 0}), pngTransAlpha, false, 1,
         {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey2", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}), pngTransAlpha, false, 2,
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey4", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 5, 10, 15}), pngTransAlpha, false, 4,
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey16", fixture(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x4080, 0xC0FF}), pngTransAlpha, false, 16,
         {0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0, 255}},
        {"grey key alpha", greyKey(fixture(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 9}), 9), pngTransAlpha, true, 8,
         {7, 7, 7, 255, 9, 9, 9, 0}},
        {"grey key solid", greyKey(fixture(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 9}), 9), pngTransSolid, false, 8,
         {7, 7, 7, 255, 9, 9, 9, 255}},
        {"grey+alpha8", fixture(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 30, 255}), pngTransAlpha, true, 16,
         {10, 10, 10, 20, 30, 30, 30, 255}},
        {"grey+alpha8 solid", fixture(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 30, 255}), pngTransSolid, false, 16,
         {10, 10, 10, 255, 30, 30, 30, 255}},
        {"grey+alpha16", fixture(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x1234, 0x5678}), pngTransAlpha, true, 32,
         {0x12, 0x12, 0x12, 0x56}},
        {"rgb8", fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}), pngTransAlpha, false, 24,
         {1, 2, 3, 255, 250, 251, 252, 255}},
        {"rgb16", fixture(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x1100, 0x22FF, 0xEE80}), pngTransAlpha, false, 48,
         {0x11, 0x22, 0xEE, 255}},
        {"rgba8", fixture(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 200, 201, 202, 203}), pngTransAlpha, true, 32,
         {1, 2, 3, 4, 200, 201, 202, 203}},
        {"rgba8 solid", fixture(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 200, 201, 202, 203}), pngTransSolid,
         false, 32, {1, 2, 3, 255, 200, 201, 202, 255}},
        {"rgba16", fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x0102, 0x0304, 0x0506, 0x0708}), pngTransAlpha, true,
         64, {1, 3, 5, 7}},
        {"palette8", withPalette(fixture(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {3, 2, 1, 0}), fourPalette), pngTransAlpha,
         false, 8, {250, 250, 250, 255, 40, 50, 220, 255, 10, 200, 30, 255, 200, 10, 20, 255}},
        {"palette2", withPalette(fixture(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 2, 3}), fourPalette), pngTransAlpha,
         false, 2, {200, 10, 20, 255, 10, 200, 30, 255, 40, 50, 220, 255, 250, 250, 250, 255}},
        {"palette tRNS alpha",
         withPalette(fixture(4, 1, PNG_COLOR_TYPE_PALETTE, 4, {0, 1, 2, 3}), fourPalette, {0, 128, 255}), pngTransAlpha,
         true, 4, {200, 10, 20, 0, 10, 200, 30, 128, 40, 50, 220, 255, 250, 250, 250, 255}},
        {"palette tRNS solid",
         withPalette(fixture(4, 1, PNG_COLOR_TYPE_PALETTE, 4, {0, 1, 2, 3}), fourPalette, {0, 128, 255}), pngTransSolid,
         false, 4, {200, 10, 20, 255, 10, 200, 30, 255, 40, 50, 220, 255, 250, 250, 250, 255}},
        {"interlaced rgb8", interlaced(fixture(8, 8, PNG_COLOR_TYPE_RGB, 8, rampRgb8x8())), pngTransAlpha, false, 24,
         rampRgb8x8Expected()},
    };
}

TEST_F(PngLoader, LoadsEveryColourTypeAndDepthAsRgbOrRgba)
{
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so each file has to be loaded before the next iteration
        // overwrites it.
        const std::string path = fixturePath("format.png");
        writePngFixture(path, c.fixture);
        PngInfo info = {};
        const uint32_t name = bindFile(path, c.trans, &info);
        ASSERT_NE(name, 0u);
        const Level level = readLevel(name, 0);
        // The fixture sizes in the table are powers of two, so the loader has no reason to scale
        // and level 0 must match the file exactly.
        EXPECT_EQ(level.width, c.fixture.width);
        EXPECT_EQ(level.height, c.fixture.height);
        EXPECT_EQ(level.hasAlpha, c.alpha);
        EXPECT_EQ(info.alpha, c.alpha ? 1u : 0u);
        EXPECT_EQ(info.depth, c.depth);
        EXPECT_EQ(info.width, uint32_t(c.fixture.width));
        EXPECT_EQ(level.rgba, c.expected);
        glDeleteTextures(1, &name);
    }
}

// Rows are neither flipped on upload nor on read-back. The image is 1 pixel wide, so bytes 0 to 3
// are the first row (red) and bytes 4 to 7 the second (blue).
TEST_F(PngLoader, FirstFileRowIsTextureRowZero)
{
    const std::string path = fixturePath("rows.png");
    writePngFixture(path, fixture(1, 2, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 255}));
    const uint32_t name = bindFile(path, pngTransSolid);
    const Level level = readLevel(name, 0);
    EXPECT_EQ(std::vector<uint8_t>(level.rgba.begin(), level.rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(level.rgba.begin() + 4, level.rgba.end()), (std::vector<uint8_t>{0, 0, 255, 255}));
    glDeleteTextures(1, &name);
}

TEST_F(PngLoader, ScalesSizesThatAreNotPowersOfTwoUpByNearestNeighbour)
{
    const int w = 3, h = 5;
    std::vector<uint16_t> samples;
    // Green holds the pixel's index in the file, 0 to 14, so a texel's green value tells which
    // source pixel it was copied from.
    for (int i = 0; i < w * h; ++i) samples.insert(samples.end(), {uint16_t(i * 10), uint16_t(i), 0});
    const std::string path = fixturePath("npot.png");
    writePngFixture(path, fixture(w, h, PNG_COLOR_TYPE_RGB, 8, samples));
    PngInfo info = {};
    const uint32_t name = bindFile(path, pngTransSolid, &info);
    const Level level = readLevel(name, 0);
    ASSERT_EQ(level.width, 4);
    ASSERT_EQ(level.height, 8);
    // The info reports the size in the file, not the 4 x 8 of the scaled texture.
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 5u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Both coordinates round down: columns 0, 1, 2, 3 read source columns 0, 0, 1, 2. The
            // last texel, x 3 and y 7, reads row 7 * 5 / 8 = 4 and column 3 * 3 / 4 = 2, which is
            // pixel 4 * 3 + 2 = 14.
            const int source = (y * h / 8) * w + x * w / 4;
            EXPECT_EQ(level.rgba[(y * 4 + x) * 4 + 1], source) << x << "," << y;
        }
    }
    glDeleteTextures(1, &name);
}

// The two files hold the same pixel and differ only in the gAMA chunk. Green 0 and blue 255 are
// fixed points of a power curve, so red alone shows the gamma, and alpha 77 must pass through
// untouched.
TEST_F(PngLoader, ViewingGammaBrightensColourButNotAlpha)
{
    const std::string plain = fixturePath("gamma.png");
    writePngFixture(plain, fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {128, 0, 255, 77}));
    PngFixture linear = fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {128, 0, 255, 77});
    linear.gamma = 1.0;
    const std::string linearPath = fixturePath("gamma-linear.png");
    writePngFixture(linearPath, linear);

    struct Case {
        double viewingGamma;
        const std::string* path;
        int red;
    } cases[] = {
        {0.6, &plain, 170},        // 255 * (128 / 255)^0.6
        {0.0, &plain, 128},        // no viewing gamma: screen 2.2, file 1 / 2.2
        {1.0, &plain, 128},
        {0.6, &linearPath, 210},   // gAMA 1.0 honoured: 255 * (128 / 255)^(0.6 / 2.2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "viewing gamma " << c.viewingGamma << " " << *c.path);
        // The gamma takes effect while a file is being loaded, so it has to be set before the
        // bind.
        pngSetViewingGamma(c.viewingGamma);
        const uint32_t name = bindFile(*c.path, pngTransAlpha);
        const Level level = readLevel(name, 0);
        // The formulas above come to about 168.6 and 211.3, which round to 169 and 211; the
        // tolerance of 1 is needed to match the listed 170 and 210.
        EXPECT_NEAR(level.rgba[0], c.red, 1);
        EXPECT_EQ(level.rgba[1], 0);
        EXPECT_EQ(level.rgba[2], 255);
        EXPECT_EQ(level.rgba[3], 77);
        glDeleteTextures(1, &name);
    }
}

TEST_F(PngLoader, BuildsACompleteChainOfBoxFilteredMipmaps)
{
    // RGBA and RGB halve by separate paths; a wide image reaches height 1
    // first, a tall one width 1.
    struct Case {
        int width, height, colorType, channels, trans;
    };
    const Case cases[] = {
        {8, 2, PNG_COLOR_TYPE_RGB_ALPHA, 4, pngTransAlpha},
        {2, 8, PNG_COLOR_TYPE_RGB_ALPHA, 4, pngTransAlpha},
        {8, 4, PNG_COLOR_TYPE_RGB, 3, pngTransSolid},
        {2, 8, PNG_COLOR_TYPE_RGB, 3, pngTransSolid},
    };
    const std::string path = fixturePath("mip.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " channels " +
                     std::to_string(c.channels));
        std::vector<uint16_t> samples;
        // The multiplication wraps in 32 bits and the top byte is kept, so neighbouring samples
        // differ widely (0, then 158) and averaging the wrong texels is noticed. The counter is
        // unsigned because the wrap must be well defined.
        for (uint32_t i = 0; i < uint32_t(c.width * c.height * c.channels); ++i)
            samples.push_back(uint16_t((i * 2654435761u) >> 24));
        writePngFixture(path, fixture(c.width, c.height, c.colorType, 8, samples));
        const uint32_t name = bindFile(path, c.trans);

        // Each level is checked against the one above it as read back from GL, not against level
        // 0, since rounding happens anew at every halving.
        Level above = readLevel(name, 0);
        int levels = 1;
        while (above.width > 1 || above.height > 1) {
            SCOPED_TRACE(levels);
            const Level current = readLevel(name, levels);
            ASSERT_EQ(current.width, std::max(above.width / 2, 1));
            ASSERT_EQ(current.height, std::max(above.height / 2, 1));
            for (int y = 0; y < current.height; ++y) {
                for (int x = 0; x < current.width; ++x) {
                    // Once a side is 1 the pair along the other side is averaged.
                    const int x0 = 2 * x, x1 = above.width > 1 ? 2 * x + 1 : 2 * x;
                    const int y0 = 2 * y, y1 = above.height > 1 ? 2 * y + 1 : 2 * y;
                    for (int k = 0; k < 4; ++k) {
                        auto at = [&](int ax, int ay) { return above.rgba[(ay * above.width + ax) * 4 + k]; };
                        // The + 2 rounds halves up: 1, 2, 2, 1 gives (6 + 2) / 4 = 2. When a side
                        // is 1 both coordinates on it coincide, so each texel of the pair counts
                        // twice: 10 and 13 give (46 + 2) / 4 = 12. For RGB textures the fourth
                        // channel reads as 255 throughout and averages to 255.
                        const int mean = (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4;
                        EXPECT_EQ(current.rgba[(y * current.width + x) * 4 + k], mean) << x << "," << y << " " << k;
                    }
                }
            }
            above = current;
            ++levels;
        }
        // The longer side is 8 in each case, so the chain is 8, 4, 2, 1.
        EXPECT_EQ(levels, 4);
        EXPECT_EQ(readLevel(name, levels).width, 0);  // nothing below 1 x 1
        glDeleteTextures(1, &name);
    }

    // With pngMipmapNone only level 0 may exist, so level 1 must read as undefined.
    writePngFixture(path, fixture(8, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, std::vector<uint16_t>(8 * 2 * 4, 7)));
    const uint32_t single = bindFile(path, pngTransAlpha, nullptr, pngMipmapNone);
    EXPECT_EQ(readLevel(single, 0).width, 8);
    EXPECT_EQ(readLevel(single, 1).width, 0);
    glDeleteTextures(1, &single);
}

TEST_F(PngLoader, SetsWrapAndFiltersAsPassedAndRestoresUnpackAlignment)
{
    const std::string path = fixturePath("params.png");
    writePngFixture(path, fixture(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}));
    struct Case {
        int wrap, minFilter, magFilter;
    } cases[] = {{GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}, {GL_CLAMP, GL_NEAREST, GL_NEAREST}};
    for (const Case& c : cases) {
        // Neither GL's default of 4 nor the 1 that suits packed rows, so a loader that resets the
        // alignment instead of restoring the caller's value fails here.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        const uint32_t name = pngBind(path.c_str(), pngMipmapBuild, pngTransSolid, nullptr, c.wrap, c.minFilter, c.magFilter);
        ASSERT_NE(name, 0u);
        GLint value = 0;
        // Read before anything else binds a texture. The parameter queries below go to the bound
        // texture too, so they rely on this check.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(uint32_t(value), name);  // left bound
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        EXPECT_EQ(value, 8);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, c.wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, c.wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, c.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, c.magFilter);
        glDeleteTextures(1, &name);
    }
    // Back to GL's default, because the context is shared with later tests.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Rewrites the IHDR of a valid file to claim width x height, with a
// correct CRC, so that only the size is wrong.
std::vector<uint8_t> withClaimedSize(std::vector<uint8_t> bytes, uint32_t width, uint32_t height)
{
    // From the chunk's start come 4 bytes of length, 4 of type, 13 of data and 4 of CRC. Width is
    // therefore at + 8, height at + 12 and the CRC at + 21.
    const size_t ihdr = findChunk(bytes, "IHDR");
    for (int i = 0; i < 4; ++i) {
        // PNG integers are big-endian: 1000000 is written as 00 0F 42 40.
        bytes[ihdr + 8 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[ihdr + 12 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The CRC covers type and data but not the length field, hence 4 + 13 bytes from + 4. It must
    // be computed after the new size is in place.
    const uint32_t crc = uint32_t(crc32(0, &bytes[ihdr + 4], 4 + 13));
    for (int i = 0; i < 4; ++i) bytes[ihdr + 21 + i] = uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

TEST_F(PngLoader, RefusesBadFilesWithNothingLeftBehind)
{
    const std::string good = fixturePath("good.png");
    std::vector<uint16_t> samples;
    // The varied samples keep the compressed data from shrinking to a few bytes, so that the IDAT
    // chunk is long enough for the damage done at offset 20 below.
    for (int i = 0; i < 32 * 32 * 3; ++i) samples.push_back(uint16_t((i * 7919) % 251));
    writePngFixture(good, fixture(32, 32, PNG_COLOR_TYPE_RGB, 8, samples));
    const std::vector<uint8_t> bytes = readFileBytes(good);

    std::vector<uint8_t> corruptData = bytes;
    corruptData[findChunk(bytes, "IDAT") + 20] ^= 0x5A;  // inside the data: the CRC no longer matches
    std::vector<uint8_t> corruptCrc = bytes;
    corruptCrc[findChunk(bytes, "IHDR") + 21] ^= 0x01;  // the IHDR's CRC itself
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    // The image data is complete here; a missing end chunk alone must be enough for a refusal.
    std::vector<uint8_t> noEnd(bytes.begin(), bytes.begin() + findChunk(bytes, "IEND"));
    const std::vector<uint8_t> halfSignature(bytes.begin(), bytes.begin() + 5);
    // At 10 bytes this is longer than the 8-byte signature, so it must fail as "not a PNG" and not
    // as "truncated".
    const std::vector<uint8_t> notPng = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', '\n'};
    // A bit depth of 3, with a CRC that matches it: only libpng can object.
    std::vector<uint8_t> badDepth = bytes;
    const size_t ihdr = findChunk(bytes, "IHDR");
    // Width and height take the first 8 bytes of the IHDR data, so the bit depth is at 8 + 8 = 16.
    badDepth[ihdr + 16] = 3;
    const uint32_t crc = uint32_t(crc32(0, &badDepth[ihdr + 4], 4 + 13));
    for (int i = 0; i < 4; ++i) badDepth[ihdr + 21 + i] = uint8_t(crc >> (24 - 8 * i));

    // The three "too large" files differ in what is excessive: both sides, one side with a total
    // of just 40000 pixels, or the pixel count, 16384 * 16384 = 268435456. Since their CRC is
    // right, a refusal must come from the size itself.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;  // pngLastError afterwards
    } cases[] = {
        {"not a PNG", notPng, "not a PNG"},
        {"empty", {}, "truncated"},
        {"cut inside the signature", halfSignature, "truncated"},
        {"cut in half", truncated, "truncated"},
        {"cut before IEND", noEnd, "truncated"},
        {"corrupt data", corruptData, "bad CRC"},
        {"corrupt CRC", corruptCrc, "bad CRC"},
        {"invalid header", badDepth, "corrupt"},
        {"enormous", withClaimedSize(bytes, 1000000, 1000000), "too large"},
        {"wider than any texture", withClaimedSize(bytes, 40000, 1), "too large"},
        {"too many pixels", withClaimedSize(bytes, 16384, 16384), "too large"},
    };
    // The probe marks where texture names stand before the load. It is bound because glIsTexture
    // reports a generated name as a texture only once it has been bound. Looking at the seven
    // names after it counts on GL handing out names in ascending order.
    auto expectRefused = [](const std::string& path, const char* why) {
        GLuint probe = 0;
        glGenTextures(1, &probe);
        glBindTexture(GL_TEXTURE_2D, probe);
        PngInfo info = {};
        EXPECT_EQ(bindFile(path, pngTransAlpha, &info), 0u);
        EXPECT_STREQ(pngLastError(), why);
        // A name made and kept by the failed load would exist after the probe.
        for (GLuint name = probe + 1; name < probe + 8; ++name) EXPECT_FALSE(glIsTexture(name)) << name;
        glDeleteTextures(1, &probe);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fixturePath("bad.png");
        writeFileBytes(path, c.bytes);
        expectRefused(path, c.why);
    }
    {
        SCOPED_TRACE("missing");
        expectRefused(fixturePath("no-such-file.png"), "missing");
    }
    // The loader is still sound afterwards.
    const uint32_t name = bindFile(good, pngTransSolid);
    EXPECT_NE(name, 0u);
    // A successful load must also clear the reason left by the refusals above.
    EXPECT_STREQ(pngLastError(), "");
    glDeleteTextures(1, &name);
}

// An ancillary chunk whose CRC does not match is dropped, as libpng drops
// it, and the file loads (without the gamma that chunk held).
TEST_F(PngLoader, AnAncillaryChunkWithABadCrcIsDroppedAndTheFileLoads)
{
    const std::string path = fixturePath("bad-gama-crc.png");
    PngFixture withGamma = fixture(4, 4, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(16, 128));
    // A gamma other than 0 is what makes the writer emit the gAMA chunk.
    withGamma.gamma = 1.0;
    writePngFixture(path, withGamma);
    std::vector<uint8_t> bytes = readFileBytes(path);
    const size_t gama = findChunk(bytes, "gAMA");
    // If the chunk were absent, the write below would land on byte 12, the type of the first
    // chunk, and the test would damage something else.
    ASSERT_NE(gama, 0u);
    bytes[gama + 8 + 4] ^= 0x01;  // the first CRC byte after four bytes of data
    writeFileBytes(path, bytes);
    const uint32_t name = bindFile(path, pngTransSolid);
    EXPECT_NE(name, 0u);
    EXPECT_STREQ(pngLastError(), "");
    glDeleteTextures(1, &name);
}

}  // namespace
