// Particle billboards on a real GL context: one particle at a time, reading
// back the blend factors, material and texture it leaves, and catching the
// quad it draws in feedback mode.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "billboard_capture.h"
#include "render/camera_state.h"
#include "render/frame.h"
#include "render/particle_render.h"
#include "platform/scripted/scripted_platform.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "tools/common/heap_count.h"

namespace {

constexpr float runningLight0Specular = 0.1f;

Particle makeParticle(ParticleKind kind, float life, float seed = 0.0f)
{
    Particle particle;
    std::memset(&particle, 0, sizeof particle);
    particle.kind = kind;
    particle.life = life;
    particle.seed = seed;
    return particle;
}

float light0Specular()
{
    float colour[4];
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, colour);
    return colour[0];
}

class ParticleRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!prepareBillboardContext()) GTEST_FAIL() << "no GL context (DISPLAY unset?)";
        craft = CraftState{};
        camera = CameraState{CameraMode::external, 1, 1, -7.0f, 0.0f, 0.0f};
        scripted.clockMs = 0;  // shots and flares stand still
        // World = eye, camera yaw and pitch 0: a facing quad lies in the
        // screen plane and its window size is its world size scaled.
        setOrthoBox(boxHalf);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }

    float boxHalf = 100.0f;
};

struct KindCase {
    const char* name;
    ParticleKind kind;
    float life;
    float seed;
    GLenum source, destination;
    float diffuse[4];
    float emission[4];
    float ambient[3];
    float scale;
    int slot;
    float shownRgb[3];  // emission + ambient x the default global ambient 0.2, clamped
};

// Figures from the kind's formulas at the given life.
const KindCase kindCases[] = {
    // Born at thrust 4.48 with life 96: alpha 1.6 goes to the material as is.
    {"exhaust", ParticleKind::exhaust, 96.0f, 0.0f, GL_SRC_ALPHA, GL_DST_ALPHA,
     {1, 1, 1, 1.6f}, {1, 1, 1, 1}, {1, 1, 1}, 11.2f, 3, {1, 1, 1}},
    // f = 0.75, shade c = 1/3 + 0.7.
    {"smoke", ParticleKind::smoke, 45.0f, 1.0f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     {1.0333333f, 1.0333333f, 1.0333333f, 0.5625f}, {1.0677778f, 1.0677778f, 1.0677778f, 1.0333333f},
     {1.0333333f, 1.0333333f, 1.0333333f}, 7.5f, 4, {1, 1, 1}},
    // f = 0.5.
    {"idle glow", ParticleKind::idleGlow, 30.0f, 0.0f, GL_SRC_ALPHA, GL_DST_ALPHA,
     {0.7f, 0, 0, 0.425f}, {0.49f, 0, 0, 0.7f}, {0.7f, 0.1f, 0.1f}, 10.0f, 4, {0.63f, 0.02f, 0.02f}},
    {"shot", ParticleKind::shot, 30.0f, 0.0f, GL_SRC_ALPHA, GL_DST_ALPHA,
     {1, 1, 1, 1.0f}, {1, 1, 1, 1}, {1, 1, 1}, 13.0f, 8, {1, 1, 1}},
    // q = 0.25, scale 50 x 250 + 2500.
    {"flare", ParticleKind::flare, 50.0f, 0.0f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     {0.5f, 0.22f, 0.2f, 0.2875f}, {0.125f, 0.055f, 0.05f, 0.25f}, {0, 0, 0}, 15000.0f, 4, {0.125f, 0.055f, 0.05f}},
};

TEST_F(ParticleRender, EachKindSetsItsBlendMaterialScaleAndTexture)
{
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(c.name);
        boxHalf = c.scale * 0.2f;
        setOrthoBox(boxHalf);
        glLoadIdentity();
        Particle pool[1] = {makeParticle(c.kind, c.life, c.seed)};

        bool whole = false;
        const auto quads = captureQuads([&] { drawParticles(pool, 1); }, &whole);
        ASSERT_TRUE(whole);
        ASSERT_EQ(quads.size(), 1u);

        GLint source = 0, destination = 0, texture = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        EXPECT_EQ(static_cast<GLenum>(source), c.source);
        EXPECT_EQ(static_cast<GLenum>(destination), c.destination);
        EXPECT_EQ(static_cast<GLuint>(texture), textureTable[c.slot]);

        float diffuse[4], emission[4], ambient[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(diffuse[i], c.diffuse[i], 1e-5f) << "diffuse " << i;
            EXPECT_NEAR(emission[i], c.emission[i], 1e-5f) << "emission " << i;
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(ambient[i], c.ambient[i], 1e-5f) << "ambient " << i;
        EXPECT_NEAR(ambient[3], c.diffuse[3], 1e-5f);

        // The quad list is 0.1 across; the kind's scale multiplies it.
        const float expectedPixels = 0.1f * c.scale * pixelsPerUnit(boxHalf);
        EXPECT_NEAR(quads[0].width(), expectedPixels, expectedPixels * 1e-3f);
        EXPECT_NEAR(quads[0].height(), expectedPixels, expectedPixels * 1e-3f);

        // Lit with both lights dark: only emission and ambient show.
        EXPECT_NEAR(quads[0].corner[0].r, c.shownRgb[0], 2e-3f);
        EXPECT_NEAR(quads[0].corner[0].g, c.shownRgb[1], 2e-3f);
        EXPECT_NEAR(quads[0].corner[0].b, c.shownRgb[2], 2e-3f);

        // Afterwards: the running lights again, texturing off.
        EXPECT_FLOAT_EQ(light0Specular(), runningLight0Specular);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(ParticleRender, DeadParticlesAreNotDrawnYetTheLightsAndTexturingAreRestored)
{
    Particle pool[4] = {makeParticle(ParticleKind::shot, 0.0f), makeParticle(ParticleKind::exhaust, -1.0f),
                        makeParticle(ParticleKind::flare, std::nanf("")), makeParticle(ParticleKind::smoke, -0.0f)};
    lightsOff();
    glEnable(GL_TEXTURE_2D);
    const auto quads = captureQuads([&] { drawParticles(pool, 4); });
    EXPECT_TRUE(quads.empty());
    EXPECT_FLOAT_EQ(light0Specular(), runningLight0Specular);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // A pool that was never allocated behaves like an empty one.
    lightsOff();
    glEnable(GL_TEXTURE_2D);
    EXPECT_TRUE(captureQuads([&] { drawParticles(nullptr, 150); }).empty());
    EXPECT_FLOAT_EQ(light0Specular(), runningLight0Specular);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ParticleRender, EngineParticlesAreSkippedInTheCockpitWhileShotsAndFlaresAreDrawn)
{
    boxHalf = 20000.0f;
    setOrthoBox(boxHalf);
    Particle pool[5] = {makeParticle(ParticleKind::exhaust, 40.0f), makeParticle(ParticleKind::smoke, 40.0f),
                        makeParticle(ParticleKind::idleGlow, 20.0f),
                        makeParticle(ParticleKind::shot, 30.0f), makeParticle(ParticleKind::flare, 90.0f)};
    struct {
        CameraMode mode;
        size_t drawn;
    } cases[] = {{CameraMode::external, 5}, {CameraMode::cockpit, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        camera.mode = c.mode;
        craft.heading = camera.yaw;  // the cockpit facing then turns nothing
        glLoadIdentity();
        bool whole = false;
        const auto quads = captureQuads([&] { drawParticles(pool, 5); }, &whole);
        EXPECT_TRUE(whole);
        EXPECT_EQ(quads.size(), c.drawn);
    }
    // The flare (drawn last, with its own blend) leaves its state behind.
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(ParticleRender, NeighbouringSlotsSpinOppositeWays)
{
    // Smoke at f = 0.75 turns by 540 x 0.25^2 = 33.75 degrees.
    Particle pool[2] = {makeParticle(ParticleKind::smoke, 45.0f), makeParticle(ParticleKind::smoke, 45.0f)};
    pool[1].position[0] = 2.0f;
    boxHalf = 10.0f;
    setOrthoBox(boxHalf);
    glLoadIdentity();
    const auto quads = captureQuads([&] { drawParticles(pool, 2); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].angle(), -33.75f, 0.05f);  // even slot: clockwise
    EXPECT_NEAR(quads[1].angle(), 33.75f, 0.05f);   // odd slot: counter-clockwise

    // Shots turn by twice the clock, flares by the clock / 50 in whole
    // degrees: 20 degrees each here, again opposite by slot parity.
    Particle shots[2] = {makeParticle(ParticleKind::shot, 30.0f), makeParticle(ParticleKind::shot, 30.0f)};
    shots[1].position[0] = 2.0f;
    scripted.clockMs = 10;
    const auto shotQuads = captureQuads([&] { drawParticles(shots, 2); });
    ASSERT_EQ(shotQuads.size(), 2u);
    EXPECT_NEAR(shotQuads[0].angle(), -20.0f, 0.05f);
    EXPECT_NEAR(shotQuads[1].angle(), 20.0f, 0.05f);

    Particle flares[2] = {makeParticle(ParticleKind::flare, 99.99f), makeParticle(ParticleKind::flare, 99.99f)};
    scripted.clockMs = 1049;
    setOrthoBox(2000.0f);
    const auto flareQuads = captureQuads([&] { drawParticles(flares, 2); });
    ASSERT_EQ(flareQuads.size(), 2u);
    EXPECT_NEAR(flareQuads[0].angle(), -20.0f, 0.05f);
    EXPECT_NEAR(flareQuads[1].angle(), 20.0f, 0.05f);

    // Exhaust and idle glow do not spin at all.
    Particle still[2] = {makeParticle(ParticleKind::exhaust, 30.0f), makeParticle(ParticleKind::idleGlow, 20.0f)};
    const auto unspun = captureQuads([&] { drawParticles(still, 2); });
    ASSERT_EQ(unspun.size(), 2u);
    EXPECT_NEAR(unspun[0].angle(), 0.0f, 0.05f);
    EXPECT_NEAR(unspun[1].angle(), 0.0f, 0.05f);
}

// Under the program's own view transform a particle's quad must lie parallel
// to the screen (equal depth at every corner) and upright (no spin kinds).
TEST_F(ParticleRender, QuadsFaceTheCameraInBothModes)
{
    struct Case {
        const char* name;
        CameraMode mode;
        float yaw, pitch, heading;
    } cases[] = {
        {"external, start view", CameraMode::external, 206.0f, 25.0f, 0.0f},
        {"external, steep", CameraMode::external, 37.0f, -60.0f, 120.0f},
        {"cockpit, looking around", CameraMode::cockpit, 40.0f, 15.0f, 250.0f},
        {"cockpit, straight ahead", CameraMode::cockpit, 0.0f, 0.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft = CraftState{};
        craft.position = {552.6f, 3.0f, 78.6f};
        craft.heading = c.heading;
        camera.mode = c.mode;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.distance = -7.0f;
        setOrthoBox(200.0f);
        applyViewTransform();
        Particle pool[2] = {makeParticle(ParticleKind::exhaust, 40.0f), makeParticle(ParticleKind::idleGlow, 20.0f)};
        for (Particle& p : pool) {
            p.position[0] = craft.position.x + 3.0f;
            p.position[1] = craft.position.y - 1.0f;
            p.position[2] = craft.position.z + 2.0f;
        }
        pool[1].kind = ParticleKind::shot;  // drawn in both modes
        if (c.mode == CameraMode::cockpit) pool[0].kind = ParticleKind::flare, pool[0].life = 99.9f;
        bool whole = false;
        const auto quads = captureQuads([&] { drawParticles(pool, 2); }, &whole);
        ASSERT_TRUE(whole);
        ASSERT_EQ(quads.size(), 2u);
        for (const CapturedQuad& quad : quads) {
            const float size = quad.width();
            EXPECT_GT(size, 0.0f);
            EXPECT_LT(quad.depthSpread(), 1e-5f);
        }
        // The clock of the scripted platform stands at 0, so the flare and
        // shot spins are 0 and the quads stand upright.
        EXPECT_NEAR(quads[0].angle(), 0.0f, 0.05f);
        EXPECT_NEAR(quads[1].angle(), 0.0f, 0.05f);
    }
}

TEST_F(ParticleRender, CraftPitchTiltsTheExternalPassAboutTheWorldXAxis)
{
    // Camera yaw and pitch 0 with an identity view: the quad is turned by
    // the craft's pitch about -x, so its depth now varies along screen y.
    craft.pitch = 30.0f;
    Particle pool[1] = {makeParticle(ParticleKind::shot, 30.0f)};
    setOrthoBox(10.0f);
    glLoadIdentity();
    const auto quads = captureQuads([&] { drawParticles(pool, 1); });
    ASSERT_EQ(quads.size(), 1u);
    // 1.3 units tall, tilted by 30 degrees: its screen height is cos 30 of it.
    const float fullHeight = 1.3f * pixelsPerUnit(10.0f);
    EXPECT_NEAR(quads[0].height(), fullHeight * std::cos(30.0f * 0.01745329f), fullHeight * 1e-3f);
    EXPECT_GT(quads[0].depthSpread(), 0.01f);
}

// In the cockpit the pass undoes its own tilt by the craft's pitch and turns
// the quad by heading − camera yaw, but the view's pitch and roll of the
// craft stay: with the camera looking straight ahead, the quad keeps its
// width and is tilted about the screen's x axis by exactly the craft's pitch,
// whatever the heading.
TEST_F(ParticleRender, CockpitQuadsKeepTheCraftsPitchOnly)
{
    const struct {
        float pitch, heading;
    } cases[] = {{30.0f, 0.0f}, {-20.0f, 250.0f}, {45.0f, 90.0f}, {0.0f, 135.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", heading " << c.heading);
        craft = CraftState{};
        craft.position = {552.6f, 3.0f, 78.6f};
        craft.pitch = c.pitch;
        craft.heading = c.heading;
        camera.mode = CameraMode::cockpit;
        camera.yaw = 0.0f;
        camera.pitch = 0.0f;
        setOrthoBox(10.0f);
        applyViewTransform();
        // A shot 4 units straight ahead of the nose, at eye height.
        const float ahead = 4.0f, nose = (c.heading + 180.0f) * 0.01745329f;
        Particle pool[1] = {makeParticle(ParticleKind::shot, 30.0f)};
        pool[0].position[0] = craft.position.x + ahead * std::sin(nose);
        pool[0].position[1] = craft.position.y + 0.7f;
        pool[0].position[2] = craft.position.z + ahead * std::cos(nose);
        const auto quads = captureQuads([&] { drawParticles(pool, 1); });
        ASSERT_EQ(quads.size(), 1u);
        const float full = 1.3f * pixelsPerUnit(10.0f);
        EXPECT_NEAR(quads[0].width(), full, full * 1e-3f);
        EXPECT_NEAR(quads[0].height(), full * std::cos(c.pitch * 0.01745329f), full * 1e-3f);
        EXPECT_NEAR(quads[0].angle(), 0.0f, 0.05f) << "no roll, no spin at clock 0";
        // The depth across the quad follows the tilt: sin(pitch) of its height.
        const float depthPerUnit = 0.5f / 10.0f;  // window depth 0..1 over the box's 20 units
        EXPECT_NEAR(quads[0].depthSpread(), 1.3f * std::fabs(std::sin(c.pitch * 0.01745329f)) * depthPerUnit, 1e-4f);
    }
}

// Each particle pushes and pops its own matrices, also one skipped in the
// cockpit: a pool of far more live particles than the modelview stack is
// deep leaves the stack depth and the matrix as they were, with no GL error.
TEST_F(ParticleRender, MoreBillboardsThanTheStackIsDeepLeaveTheStackAlone)
{
    GLint stackLimit = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &stackLimit);
    static Particle pool[exhaustPoolCapacity];
    ASSERT_GT(exhaustPoolCapacity, 2 * stackLimit);
    const ParticleKind kinds[] = {ParticleKind::exhaust, ParticleKind::smoke, ParticleKind::idleGlow,
                                  ParticleKind::shot, ParticleKind::flare};
    for (int i = 0; i < exhaustPoolCapacity; ++i) pool[i] = makeParticle(kinds[i % 5], 1.0f + i % 50);
    for (CameraMode mode : {CameraMode::external, CameraMode::cockpit}) {
        SCOPED_TRACE(mode == CameraMode::external ? "external" : "cockpit");
        camera.mode = mode;
        craft.pitch = 12.0f;
        glLoadIdentity();
        glTranslatef(1.0f, 2.0f, 3.0f);
        while (glGetError() != GL_NO_ERROR) {
        }
        GLint depthBefore = 0, depthAfter = 0;
        GLfloat before[16], after[16];
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        drawParticles(pool, exhaustPoolCapacity);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(depthAfter, depthBefore);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
    }
}

TEST_F(ParticleRender, AFullPoolAllocatesNothing)
{
    static Particle pool[exhaustPoolCapacity];
    for (int i = 0; i < exhaustPoolCapacity; ++i)
        pool[i] = makeParticle(i % 2 ? ParticleKind::smoke : ParticleKind::exhaust, 1.0f + i % 60);
    drawParticles(pool, exhaustPoolCapacity);  // any lazy driver set-up happens here
    const uint64_t before = heapAllocationCount();
    drawParticles(pool, exhaustPoolCapacity);
    EXPECT_EQ(heapAllocationCount(), before);
}

}  // namespace
