// initRenderState and loadRenderResources on a real GL context, with the
// generated textures: state, light sets, the 69 textures, the three lists.
#include "render/resources.h"

#include "png_fixtures.h"
#include "render/png_loader.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

using Colour = std::array<float, 4>;

// Textures are looked up relative to the working directory, so SetUp enters the data directory
// before each test. That also undoes the directory change made by the missing logo test. startUp
// is left to the tests, because some need to prepare the directory first or don't need textures at
// all.
class RenderResources : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureGlContext()) GTEST_FAIL() << "no GL context (set DISPLAY)";
        ASSERT_EQ(chdir(SKAVO_DATA_DIR), 0) << "the generated textures are missing";
    }
    static void startUp()
    {
        // Must come before initRenderState, which loads the textures and so applies the gamma in
        // force at that moment.
        pngSetViewingGamma(0.6);
        initRenderState();
    }
};

// Reads the colour back from GL, so the tests see what was really set and not what the code under
// test remembers.
Colour light(GLenum lightName, GLenum part)
{
    Colour c = {};
    glGetLightfv(lightName, part, c.data());
    return c;
}

void expectColour(const Colour& actual, const Colour& expected, const char* what)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " component " << i;
}

// Index i of both arrays pairs with parts[i] in expectLights, so the order ambient, diffuse,
// specular must be kept in the initialisers.
struct LightSetCheck {
    Colour light0[3];  // ambient, diffuse, specular
    Colour light1[3];
};

void expectLights(const LightSetCheck& set)
{
    const GLenum parts[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    const char* names[3] = {"ambient", "diffuse", "specular"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        expectColour(light(GL_LIGHT0, parts[i]), set.light0[i], "GL_LIGHT0");
        expectColour(light(GL_LIGHT1, parts[i]), set.light1[i], "GL_LIGHT1");
    }
}

TEST_F(RenderResources, InitRenderStateSetsTheFixedFunctionState)
{
    startUp();
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_NORMALIZE, GL_CULL_FACE})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    Colour clear = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    expectColour(clear, {0, 0, 0, 1}, "clear colour");
    // GL returns two values for this query, the front and the back mode, so a single GLint would
    // be overrun.
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &value);
    EXPECT_EQ(value, 1);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
}

TEST_F(RenderResources, LightSetsSwitchBetweenStartUpRunningAndOff)
{
    startUp();
    {
        SCOPED_TRACE("start-up set");
        expectLights({{{0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.9f, 1.0f, 1}, {1, 1, 1, 1}},
                      {{0.05f, 0.05f, 0.08f, 1}, {0.05f, 0.05f, 0.1f, 1}, {0.2f, 0.2f, 0.4f, 1}}});
    }
    const LightSetCheck running = {{{0.2f, 0.2f, 0.2f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 1}},
                                   {{0.02f, 0.02f, 0.1f, 1}, {0.1f, 0.1f, 0.3f, 1}, {0.02f, 0.02f, 0.1f, 1}}};
    const Colour dark = {0, 0, 0, 1};
    // The second round shows that lightsOn restores the full running set after lightsOff has
    // blackened it, not just after the start-up set.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        lightsOn();
        {
            SCOPED_TRACE("running set");
            expectLights(running);
        }
        lightsOff();
        {
            SCOPED_TRACE("off set, alpha stays 1");
            expectLights({{dark, dark, dark}, {dark, dark, dark}});
        }
        // Switching off works through black light colours; GL_LIGHTING itself has to stay enabled.
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    }
}

TEST_F(RenderResources, SetMaterialReadsBackAsIssued)
{
    // The arguments differ enough to show where each one ends up: 12 is the shininess, 0.25 the
    // alpha of ambient and diffuse, followed by the diffuse, specular and ambient triples.
    // Emission is derived: 0.5 times the diffuse colour (0.2, 0.4, 0.6) gives (0.1, 0.2, 0.3). The
    // current colour takes the diffuse triple with alpha 1, not 0.25.
    setMaterial(0.5f, 12, 0.25f, 0.2f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f, 0.1f, 0.3f, 0.5f);
    Colour c = {};
    glGetMaterialfv(GL_FRONT, GL_EMISSION, c.data());
    expectColour(c, {0.1f, 0.2f, 0.3f, 0.5f}, "emission");
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, c.data());
    expectColour(c, {0.1f, 0.3f, 0.5f, 0.25f}, "ambient");
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, c.data());
    expectColour(c, {0.2f, 0.4f, 0.6f, 0.25f}, "diffuse");
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, c.data());
    expectColour(c, {0.7f, 0.8f, 0.9f, 1}, "specular");
    float shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 12);
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    expectColour(c, {0.2f, 0.4f, 0.6f, 1}, "current colour");
}

// Where each texture of the table must be, and how it must be bound.
struct Expected {
    // The GL name found in the table when expectedTextures ran, 0 if that texture didn't load.
    uint32_t name;
    std::string file;
    GLint wrap;
    bool alpha;
};

// The load table, written out independently of the code under test.
std::vector<Expected> expectedTextures()
{
    const struct {
        int slot;  // -1: environmentTexture
        const char* file;
        GLint wrap;
        bool alpha;
    } named[] = {
        {0, "terrain_1024c.png", GL_REPEAT, false}, {1, "stars24.png", GL_REPEAT, false},
        {-1, "phong.png", GL_REPEAT, false},        {2, "sun32.png", GL_CLAMP, true},
        {3, "red128.png", GL_CLAMP, true},          {4, "ltblue28.png", GL_CLAMP, true},
        {5, "horizon_a.png", GL_REPEAT, true},      {6, "vexo-top.png", GL_REPEAT, false},
        {7, "cloud256_4.png", GL_CLAMP, true},      {8, "weapon1.png", GL_CLAMP, true},
        {9, "logo.png", GL_CLAMP, true},
    };
    // Names are copied from textureTable and environmentTexture at this point, so the function
    // must be called after startUp; an earlier call would return outdated names.
    std::vector<Expected> out;
    for (const auto& n : named) out.push_back({n.slot < 0 ? environmentTexture : textureTable[n.slot], n.file, n.wrap, n.alpha});
    // The character textures follow the named ones: code 33 is in slot 10 and code 90 in slot 67.
    // These 58 and the 11 above make 69.
    for (int code = 33; code <= 90; ++code)
        out.push_back({textureTable[code - 23], "txt-" + std::to_string(code) + ".png", GL_CLAMP, true});
    return out;
}

TEST_F(RenderResources, LoadsAll69TexturesIntoDistinctNamesWithTheirParameters)
{
    startUp();
    const std::vector<Expected> textures = expectedTextures();
    ASSERT_EQ(textures.size(), 69u);
    // A set drops duplicates, so its size falls below 69 if two entries share a name.
    std::set<uint32_t> names;
    for (const Expected& t : textures) {
        SCOPED_TRACE(t.file);
        EXPECT_NE(t.name, 0u);
        names.insert(t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, t.wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, t.wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &value);
        EXPECT_EQ(value > 0, t.alpha);
        GLint smallest = 0;  // built mipmaps reach 1 x 1
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        // Counts the halvings until both sides are 1, which is also the index of the last level:
        // 256 x 128 gives 8. If the chain stopped early, that level would be undefined and its
        // width 0 instead of 1.
        int levels = 0;
        while ((width >> levels) > 1 || (height >> levels) > 1) ++levels;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, levels, GL_TEXTURE_WIDTH, &smallest);
        EXPECT_EQ(smallest, 1);
    }
    EXPECT_EQ(names.size(), 69u);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(RenderResources, AMissingLogoLeavesOnlySlot9EmptyAndSaysNothing)
{
    const std::filesystem::path dir = std::filesystem::path(fixtureDir()) / "data-without-logo";
    // Links left by an earlier run would make create_symlink throw, so the folder is built afresh.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(SKAVO_DATA_DIR)) {
        // Links to everything but the logo make the folder a full data directory with exactly one
        // file missing.
        if (entry.path().filename() != "logo.png") std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    }
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Capturing has to begin before startUp, since the load is what must stay silent.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    startUp();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const Expected& t : expectedTextures()) {
        if (t.file == "logo.png") EXPECT_EQ(t.name, 0u);
        else EXPECT_NE(t.name, 0u) << t.file;
    }
    EXPECT_EQ(textureTable[9], 0u);
    // The lists are built as well, so the missing file must not cut the start-up short.
    for (uint32_t list : {terrainList, skyDomeList, billboardQuadList}) EXPECT_TRUE(glIsList(list)) << list;
}

// A display list stores the texture name that was passed when it was compiled. If a list were
// built before its texture was loaded, it would replay the binding of an old name.
TEST_F(RenderResources, TerrainAndSkyListsBindTheTexturesLoadedBeforeThem)
{
    startUp();
    struct Case {
        uint32_t list;
        uint32_t texture;
    } cases[] = {{terrainList, textureTable[0]}, {skyDomeList, textureTable[1]}};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(0, 0, 0);  // replay without covering anything
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_TRUE(glIsList(c.list));
        // Clears the binding first, so the name found after the call can only come from the list.
        glBindTexture(GL_TEXTURE_2D, 0);
        glCallList(c.list);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(uint32_t(bound), c.texture);
    }
    glPopMatrix();
}

// The billboard quad drawn with a 2 x 2 texture: red, green on the file's
// first row, blue, white on the second.
class BillboardQuad : public RenderResources {
protected:
    // Sets up drawing so that a pixel read back equals a texel: lighting, depth test and blending
    // are off, and white modulated by the texture leaves its colours unchanged. With an identity
    // projection, the modelview matrix alone decides where the quad lands.
    void SetUp() override
    {
        RenderResources::SetUp();
        if (IsSkipped()) return;
        startUp();
        const std::string path = fixtureDir() + "/quadrants.png";
        PngFixture f;
        f.width = 2;
        f.height = 2;
        f.colorType = PNG_COLOR_TYPE_RGB;
        f.samples = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        writePngFixture(path, f);
        // Without mipmaps the minifying filter must not be a mipmap one, or GL would treat the
        // texture as incomplete and not apply it. GL_NEAREST also keeps the four colours from
        // blending into each other.
        texture = pngBind(path.c_str(), pngMipmapNone, pngTransSolid, nullptr, GL_CLAMP, GL_NEAREST, GL_NEAREST);
        ASSERT_NE(texture, 0u);

        glViewport(0, 0, 800, 600);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor3f(1, 1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // In the 800 x 600 viewport that means x from (1 - 0.49) * 400 = 204 to (1 + 0.51) * 400 =
        // 604, and y from 0.51 * 300 = 153 to 1.51 * 300 = 453.
        glScalef(10, 10, 10);  // the quad spans -0.49 … 0.51 of the viewport
        // The buffers are never swapped here, so drawing and reading both have to use the back
        // buffer.
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &texture);
        // Drops the scale and the turn the list leaves behind, so they don't carry over into the
        // next test; the modelview matrix is still the current one from SetUp.
        glLoadIdentity();
    }
    // Alpha is reported as 1 without looking at the buffer, and expectPixel compares just the
    // three colour channels.
    static Colour pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1};
    }
    static void expectPixel(int x, int y, const Colour& expected, const char* what)
    {
        const Colour p = pixel(x, y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], expected[i], 0.05f) << what << " channel " << i;
    }
    // GL returns the matrix by columns, so a turn about x puts c at 5 and 10, s at 6 and -s at 9.
    // The factor 10 is the scale from SetUp: after 90 degrees c is about 0 and s about 10.
    static void expectRotatedAboutX(float degrees)
    {
        float m[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const float c = std::cos(degrees * 0.01745329f) * 10, s = std::sin(degrees * 0.01745329f) * 10;
        const float expected[16] = {10, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-4f) << "element " << i;
    }
    uint32_t texture = 0;
};

TEST_F(BillboardQuad, ShowsTheImageUprightFacingPlusZ)
{
    glCullFace(GL_BACK);  // culling stays on: the quad must face the viewer
    glCallList(billboardQuadList);
    glFinish();
    // Pixel rows count up from the bottom; the quad covers x 204 … 604, y 153 … 453.
    expectPixel(300, 400, {1, 0, 0, 1}, "upper left: first file row, first texel");
    // The quad's centre is at about (404, 303), so each of the four sample points lies well inside
    // its own texel's quarter.
    expectPixel(500, 400, {0, 1, 0, 1}, "upper right");
    expectPixel(300, 200, {0, 0, 1, 1}, "lower left");
    expectPixel(500, 200, {1, 1, 1, 1}, "lower right");
    expectPixel(100, 300, {0, 0, 0, 1}, "outside the quad");
    expectPixel(400, 500, {0, 0, 0, 1}, "above the quad");
}

TEST_F(BillboardQuad, LeavesTheMatrixTurnedSoASecondCallTurnsFurther)
{
    glCallList(billboardQuadList);
    expectRotatedAboutX(90);
    // Removes the first quad, so that the pixels checked below can come only from the second call.
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(billboardQuadList);
    expectRotatedAboutX(180);
    glFinish();
    // Turned edge-on to the viewer, the second quad covers nothing.
    for (int x : {300, 400, 500})
        for (int y : {200, 300, 400}) expectPixel(x, y, {0, 0, 0, 1}, "edge-on quad");
}

}  // namespace
