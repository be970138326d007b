// The HUD on a real GL context: glyph cells caught in feedback mode, the
// state drawText leaves, the line's layout and the frame-rate counter.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "billboard_capture.h"
#include "render/hud.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "tools/common/heap_count.h"

// Every glBindTexture of this binary comes here (the link wraps it). While
// recording, it keeps the texture with the pen point and size that the
// modelview holds at that moment, then binds as usual.
struct BoundGlyph {
    GLuint texture;
    float penX, size;
};
static bool recordingBinds = false;
static std::vector<BoundGlyph> boundGlyphs;

extern "C" void __real_glBindTexture(GLenum target, GLuint texture);
extern "C" void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    if (recordingBinds) {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // drawText binds after scaling by (0.6 size, size, size).
        boundGlyphs.push_back({texture, m[12], m[5]});
    }
    __real_glBindTexture(target, texture);
}

namespace {

// Window x of the 600-pixel-wide square viewport back to device x.
float deviceX(float windowX) { return windowX / 300.0f - 1.0f; }
float deviceY(float windowY) { return windowY / 300.0f - 1.0f; }

// The left and right device x of a captured glyph.
struct GlyphSpan {
    float left, right, bottom, top;
};

GlyphSpan spanOf(const CapturedQuad& quad)
{
    GlyphSpan span = {2, -2, 2, -2};
    for (const CapturedVertex& v : quad.corner) {
        span.left = std::fmin(span.left, deviceX(v.x));
        span.right = std::fmax(span.right, deviceX(v.x));
        span.bottom = std::fmin(span.bottom, deviceY(v.y));
        span.top = std::fmax(span.top, deviceY(v.y));
    }
    return span;
}

GLuint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}

class Hud : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!prepareBillboardContext()) GTEST_FAIL() << "no GL context (DISPLAY unset?)";
        if (!glyphTexturesMade) {
            // A distinct texture in every glyph slot, whatever loaded.
            for (int slot = glyphFirstSlot; slot < textureSlotCount; ++slot) {
                GLuint name = 0;
                glGenTextures(1, &name);
                textureTable[slot] = name;
            }
            glyphTexturesMade = true;
        }
        glViewport(0, 0, 600, 600);
        frameRateCounter = FrameRateCounter{0, 0.0f, 0.0f};
        craft = CraftState{};
    }

    static bool glyphTexturesMade;
};
bool Hud::glyphTexturesMade = false;

TEST_F(Hud, GlyphCellsSitAroundThePenPointAndThePenAdvancesPerCharacter)
{
    const float x = -0.5f, y = 0.25f, size = 0.8f;
    float end = 0.0f;
    bool whole = false;
    const auto quads = captureQuads([&] { end = drawText("A:Z", x, y, size); }, &whole);
    ASSERT_TRUE(whole);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(end, x + 3 * 0.065f * size);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float pen = x + i * 0.065f * size;
        const GlyphSpan span = spanOf(quads[i]);
        EXPECT_NEAR(span.left, pen - 0.0294f * size, 1e-4f);
        EXPECT_NEAR(span.right, pen + 0.0306f * size, 1e-4f);
        EXPECT_NEAR(span.bottom, y - 0.049f * size, 1e-4f);
        EXPECT_NEAR(span.top, y + 0.051f * size, 1e-4f);
        // Upright and unmirrored: s = 0 on the left, t = 0 at the top.
        EXPECT_NEAR(quads[i].angle(), 0.0f, 0.01f);
        const CapturedVertex& bottomLeft = quads[i].corner[0];
        const CapturedVertex& topRight = quads[i].corner[2];
        EXPECT_LT(bottomLeft.x, topRight.x);
        EXPECT_LT(bottomLeft.y, topRight.y);
        EXPECT_FLOAT_EQ(bottomLeft.s, 0.0f);
        EXPECT_FLOAT_EQ(bottomLeft.t, 1.0f);
        EXPECT_FLOAT_EQ(topRight.s, 1.0f);
        EXPECT_FLOAT_EQ(topRight.t, 0.0f);
        // Drawn white and unlit, whatever the material says.
        EXPECT_FLOAT_EQ(quads[i].corner[0].r, 1.0f);
        EXPECT_FLOAT_EQ(quads[i].corner[0].g, 1.0f);
        EXPECT_FLOAT_EQ(quads[i].corner[0].b, 1.0f);
    }
    // The last glyph's texture stays bound.
    EXPECT_EQ(boundTexture(), textureTable['Z' - 23]);
}

TEST_F(Hud, DrawTextLeavesItsStateBehind)
{
    const char* texts[] = {"", " ", "FPS:"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor3f(0.2f, 0.3f, 0.4f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5, 5, -5, 5, -5, 5);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30, 0, 1, 0);

        drawText(text, 0.25f, -0.5f, 0.5f);

        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLint source = 0, destination = 0, mode = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(mode, GL_MODELVIEW);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 1.0f);
        EXPECT_FLOAT_EQ(colour[1], 1.0f);
        EXPECT_FLOAT_EQ(colour[2], 1.0f);
        float projection[16], modelView[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        for (int i = 0; i < 16; ++i) {
            const float identity = (i % 5 == 0) ? 1.0f : 0.0f;
            EXPECT_FLOAT_EQ(projection[i], identity) << "projection " << i;
            const float translated = i == 12 ? 0.25f : (i == 13 ? -0.5f : identity);
            EXPECT_FLOAT_EQ(modelView[i], translated) << "modelview " << i;
        }
    }
}

TEST_F(Hud, EmptyTextAndSpacesDrawNothingButSpacesAdvance)
{
    float end = 1.0f;
    EXPECT_TRUE(captureQuads([&] { end = drawText("", -0.3f, 0.0f, 0.5f); }).empty());
    EXPECT_FLOAT_EQ(end, -0.3f);
    EXPECT_TRUE(captureQuads([&] { end = drawText(" ", -0.3f, 0.0f, 0.5f); }).empty());
    EXPECT_FLOAT_EQ(end, -0.3f + 0.0325f);
    EXPECT_NEAR(drawText("FPS:", -0.99f, -0.9f, 0.5f), -0.86f, 1e-6f);
}

// Characters without a glyph draw nothing and read no slot, yet take their
// advance, so the text after them stays in place.
TEST_F(Hud, CharactersOutsideTheGlyphSetOnlyAdvanceThePen)
{
    const char text[] = {'A', '[', 'a', '~', '\x7f', '\x01', '\xff', '\x80', ' ', 'Z', '\0'};
    const int count = static_cast<int>(sizeof text) - 1;
    const float size = 0.4f;
    float end = 0.0f;
    bool whole = false;
    const auto quads = captureQuads([&] { end = drawText(text, -0.9f, 0.0f, size); }, &whole);
    ASSERT_TRUE(whole);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(end, -0.9f + count * 0.065f * size);
    EXPECT_NEAR(spanOf(quads[1]).left, -0.9f + (count - 1) * 0.065f * size - 0.0294f * size, 1e-4f);
    EXPECT_EQ(boundTexture(), textureTable['Z' - 23]);

    // The two ends of the glyph range are drawn with their own slots.
    drawText("!", 0, 0, 1);
    EXPECT_EQ(boundTexture(), textureTable[glyphFirstSlot]);
    drawText("Z", 0, 0, 1);
    EXPECT_EQ(boundTexture(), textureTable[textureSlotCount - 1]);
}

// The line: labels at 0.5, values at 0.6, single spaces between items, all on
// y = -0.9 from x = -0.99, each call starting where the one before ended.
TEST_F(Hud, TheLineIsLaidOutFromTheLeftEdgeItemAfterItem)
{
    craft.thrust = 2.8f;
    craft.heading = 89.96f;
    craft.turnRate = -0.04f;
    craft.pitch = -2.46f;
    frameRateCounter = FrameRateCounter{0, 0.0f, 59.94f};

    struct Item {
        const char* text;
        float size;
    };
    const Item items[] = {{"FPS:", 0.5f},     {"59.9", 0.6f},  {" ", 0.5f}, {"THRUST:", 0.5f}, {"2.8", 0.6f},
                          {" ", 0.5f},        {"HEADING:", 0.5f}, {"90.0", 0.6f}, {" ", 0.5f},
                          {"TURN.VEL:", 0.5f}, {"-0.0", 0.6f}, {" ", 0.5f}, {"PITCH:", 0.5f}, {"-2.5", 0.6f}};
    struct Pen {
        float x, size;
    };
    std::vector<Pen> pens;
    float x = -0.99f;
    for (const Item& item : items) {
        for (const char* c = item.text; *c; ++c, x += 0.065f * item.size)
            if (*c != ' ') pens.push_back({x, item.size});
    }

    // Values this wide fill the line to about 0.99; wider ones run past the
    // right edge. The first glyph reaches past the left edge and is clipped
    // there, so the polygons are matched to the glyph cells by where they lie.
    const auto polygons = capturePolygons([&] { drawHud(0.0f); });
    std::vector<GlyphSpan> spans(pens.size(), GlyphSpan{2, -2, 2, -2});
    std::vector<int> pieces(pens.size(), 0);
    for (const CapturedPolygon& polygon : polygons) {
        float centre = 0.0f;
        for (const CapturedVertex& v : polygon) centre += deviceX(v.x) / polygon.size();
        size_t cell = 0;
        while (cell < pens.size() && std::fabs(centre - pens[cell].x) > 0.0325f * pens[cell].size) ++cell;
        ASSERT_LT(cell, pens.size()) << "a polygon outside every glyph cell, at x " << centre;
        ++pieces[cell];
        for (const CapturedVertex& v : polygon) {
            spans[cell].left = std::fmin(spans[cell].left, deviceX(v.x));
            spans[cell].right = std::fmax(spans[cell].right, deviceX(v.x));
            spans[cell].bottom = std::fmin(spans[cell].bottom, deviceY(v.y));
            spans[cell].top = std::fmax(spans[cell].top, deviceY(v.y));
        }
    }
    for (size_t i = 0; i < pens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(pieces[i], 2);
        EXPECT_NEAR(spans[i].left, std::fmax(pens[i].x - 0.0294f * pens[i].size, -1.0f), 2e-4f);
        EXPECT_NEAR(spans[i].right, pens[i].x + 0.0306f * pens[i].size, 2e-4f);
        EXPECT_NEAR(spans[i].bottom, -0.9f - 0.049f * pens[i].size, 1e-4f);
        EXPECT_NEAR(spans[i].top, -0.9f + 0.051f * pens[i].size, 1e-4f);
    }
    // The last glyph drawn is the 5 of "-2.5".
    EXPECT_EQ(boundTexture(), textureTable['5' - 23]);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// The text of each item: the glyphs bound, read back to their characters,
// grouped into runs of one size whose pens are one advance apart. Labels at
// 0.5 and values at 0.6 alternate, so each run is one drawText call; the
// spaces between items bind nothing.
TEST_F(Hud, EachItemDrawsItsLabelOrItsValueWithOneDecimal)
{
    struct Case {
        float rate, thrust, heading, turnRate, pitch;
        const char* items[10];
    };
    const Case cases[] = {
        {59.94f, 2.8f, 89.96f, -0.04f, -2.46f,
         {"FPS:", "59.9", "THRUST:", "2.8", "HEADING:", "90.0", "TURN.VEL:", "-0.0", "PITCH:", "-2.5"}},
        {0.0f, 4.48f, 359.96f, 80.0f, -21.8f,
         {"FPS:", "0.0", "THRUST:", "4.5", "HEADING:", "360.0", "TURN.VEL:", "80.0", "PITCH:", "-21.8"}},
        {1234.56f, 0.0f, 0.05f, -80.0f, 9.96f,
         {"FPS:", "1234.6", "THRUST:", "0.0", "HEADING:", "0.1", "TURN.VEL:", "-80.0", "PITCH:", "10.0"}},
        {0.4f, -0.001f, 360.0f, 0.5f, 21.8f,
         {"FPS:", "0.4", "THRUST:", "-0.0", "HEADING:", "360.0", "TURN.VEL:", "0.5", "PITCH:", "21.8"}},
    };
    for (const Case& c : cases) {
        craft.thrust = c.thrust;
        craft.heading = c.heading;
        craft.turnRate = c.turnRate;
        craft.pitch = c.pitch;
        frameRateCounter = FrameRateCounter{0, 0.0f, c.rate};
        boundGlyphs.clear();
        recordingBinds = true;
        drawHud(0.0f);
        recordingBinds = false;

        std::vector<std::string> items;
        for (size_t i = 0; i < boundGlyphs.size(); ++i) {
            const BoundGlyph& glyph = boundGlyphs[i];
            char character = '?';
            for (int code = glyphFirstCode; code <= glyphLastCode; ++code)
                if (textureTable[glyphFirstSlot + code - glyphFirstCode] == glyph.texture)
                    character = static_cast<char>(code);
            const bool continues = i > 0 && glyph.size == boundGlyphs[i - 1].size &&
                                   std::fabs(glyph.penX - boundGlyphs[i - 1].penX - 0.065f * glyph.size) < 1e-5f;
            if (!continues) items.emplace_back();
            items.back() += character;
        }
        ASSERT_EQ(items.size(), 10u) << c.items[1];
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], c.items[i]) << "item " << i;
        // Each label is size 0.5 and each value 0.6.
        float size = 0.0f;
        size_t item = 0;
        for (size_t i = 0; i < boundGlyphs.size(); ++i) {
            if (i == 0 || boundGlyphs[i].size != size) {
                size = boundGlyphs[i].size;
                EXPECT_FLOAT_EQ(size, item % 2 ? 0.6f : 0.5f) << "item " << item;
                ++item;
            }
        }
    }
}

TEST_F(Hud, RateUpdatesOnlyOnceMoreThanASecondHasPassed)
{
    for (int i = 0; i < 4; ++i) drawHud(0.25f);
    // Exactly 1.0 is not more than a second.
    EXPECT_EQ(frameRateCounter.frames, 4);
    EXPECT_FLOAT_EQ(frameRateCounter.elapsed, 1.0f);
    EXPECT_FLOAT_EQ(frameRateCounter.rate, 0.0f);

    drawHud(0.25f);
    EXPECT_FLOAT_EQ(frameRateCounter.rate, 5.0f / 1.25f);
    EXPECT_FLOAT_EQ(frameRateCounter.elapsed, 0.25f);
    EXPECT_EQ(frameRateCounter.frames, 0);
}

TEST_F(Hud, AStallCarriesItsSurplusIntoTheNextUpdates)
{
    frameRateCounter = FrameRateCounter{3, 0.5f, 60.0f};
    drawHud(2.5f);
    EXPECT_FLOAT_EQ(frameRateCounter.rate, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(frameRateCounter.elapsed, 2.0f);
    EXPECT_EQ(frameRateCounter.frames, 0);

    drawHud(0.5f);
    EXPECT_FLOAT_EQ(frameRateCounter.rate, 1.0f / 2.5f);  // one frame over 2.5 s
    EXPECT_FLOAT_EQ(frameRateCounter.elapsed, 1.5f);

    drawHud(0.0f);  // still above one second: updates again with one frame
    EXPECT_FLOAT_EQ(frameRateCounter.rate, 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(frameRateCounter.elapsed, 0.5f);
    EXPECT_EQ(frameRateCounter.frames, 0);
}

TEST_F(Hud, AFrameOfHudAllocatesNothing)
{
    craft.heading = 123.4f;
    drawHud(0.016f);
    const uint64_t before = heapAllocationCount();
    for (int i = 0; i < 10; ++i) drawHud(0.016f);
    EXPECT_EQ(heapAllocationCount(), before);
}

}  // namespace
