// Frame composition on a real GL context: where the camera stands in both
// modes, the projection of each mode and when it takes effect, the lights
// fixed in the world, and the state a frame leaves behind.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/input.h"
#include "app/shell.h"
#include "gl_readback.h"
#include "platform/scripted/scripted_platform.h"
#include "render/cloud_field.h"
#include "render/craft_model.h"
#include "render/camera_state.h"
#include "render/frame.h"
#include "render/resources.h"
#include "sim/controls.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "sim/random.h"
#include "sim/reset.h"
#include "support/gl_context.h"

namespace {

const double pi = 3.14159265358979;

class Frame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!ensureGlContext()) return;
        initRenderState();
        generateCloudField(nextRandom);
        static CellEntry cells[cloudCellListLength] = {};
        if (!cloudCellList) cloudCellList = cells;
    }

    void SetUp() override
    {
        ASSERT_TRUE(ensureGlContext());
        glViewport(0, 0, 800, 600);
        camera = cameraAtStart;
        resetSimulation();
    }
};

struct Projection {
    double fieldOfView, nearPlane, farPlane, aspect;
};

Projection readProjection()
{
    Matrix p = readMatrix(GL_PROJECTION_MATRIX);
    Projection r;
    r.fieldOfView = 2.0 * std::atan(1.0 / p[5]) * 180.0 / pi;
    r.nearPlane = p[14] / (p[10] - 1.0);
    r.farPlane = p[14] / (p[10] + 1.0);
    r.aspect = p[5] / p[0];
    return r;
}

void expectProjection(double fieldOfView, double nearPlane, const char* when)
{
    Projection p = readProjection();
    // The matrix is held in single precision; the far plane is ill-conditioned.
    EXPECT_NEAR(p.fieldOfView, fieldOfView, 1e-4) << when;
    EXPECT_NEAR(p.nearPlane, nearPlane, 1e-4) << when;
    EXPECT_NEAR(p.farPlane, 10000.0, 50.0) << when;
    EXPECT_NEAR(p.aspect, 800.0 / 600.0, 1e-6) << when;
}

TEST_F(Frame, StartCameraStandsSevenUnitsFromThePointAboveTheCraftAndCentresIt)
{
    setProjection();
    applyViewTransform();
    Matrix view = readMatrix(GL_MODELVIEW_MATRIX);
    Vec4 eye = eyeInWorld(view);
    EXPECT_NEAR(eye.x, 555.38, 0.01);
    EXPECT_NEAR(eye.y, 3.46, 0.01);
    EXPECT_NEAR(eye.z, 72.90, 0.01);
    double range = std::sqrt((eye.x - 552.6) * (eye.x - 552.6) + (eye.y - 0.5) * (eye.y - 0.5) +
                             (eye.z - 78.6) * (eye.z - 78.6));
    EXPECT_NEAR(range, 7.0, 1e-3);

    Matrix projection = readMatrix(GL_PROJECTION_MATRIX);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx, wy, wz;
    ASSERT_TRUE(gluProject(552.6, 0.5, 78.6, view.data(), projection.data(), viewport, &wx, &wy, &wz));
    EXPECT_NEAR(wx, 400.0, 0.01);
    EXPECT_NEAR(wy, 300.0, 0.01);
    EXPECT_GT(wz, 0.0);
    EXPECT_LT(wz, 1.0);
}

TEST_F(Frame, ExternalCameraOrbitsByYawAndPitchAtTheGivenRange)
{
    struct Case {
        float yaw, pitch, distance;
        const char* side;
    };
    const Case cases[] = {
        {0, 0, -7, "+z"}, {90, 0, -7, "-x"}, {180, 0, -7, "-z"}, {-90, 0, -7, "+x"},
        {0, 60, -7, "+z, high"}, {0, -30, -20, "+z, below"}, {45, 10, -1, "+z -x"},
    };
    for (const Case& c : cases) {
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.distance = c.distance;
        applyViewTransform();
        Vec4 eye = eyeInWorld(readMatrix(GL_MODELVIEW_MATRIX));
        double yaw = c.yaw * pi / 180.0, pitch = c.pitch * pi / 180.0, range = -c.distance;
        EXPECT_NEAR(eye.x - 552.6, -range * std::sin(yaw) * std::cos(pitch), 1e-3) << c.side;
        EXPECT_NEAR(eye.y - 0.5, range * std::sin(pitch), 1e-3) << c.side;
        EXPECT_NEAR(eye.z - 78.6, range * std::cos(yaw) * std::cos(pitch), 1e-3) << c.side;
    }
    // Raising the pitch raises the camera.
    double lastHeight = -1e9;
    for (float pitch : {-40.0f, 0.0f, 25.0f, 70.0f}) {
        camera.yaw = 206.0f;
        camera.distance = -7.0f;
        camera.pitch = pitch;
        applyViewTransform();
        double height = eyeInWorld(readMatrix(GL_MODELVIEW_MATRIX)).y;
        EXPECT_GT(height, lastHeight) << pitch;
        lastHeight = height;
    }
}

TEST_F(Frame, CockpitEyeRidesAboveTheCraftAndLooksAlongItsHeading)
{
    camera.mode = CameraMode::cockpit;
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    for (float heading : {0.0f, 90.0f, 206.0f, -45.0f}) {
        craft.heading = heading;
        craft.position = {10.0f, 40.0f, -300.0f};
        applyViewTransform();
        Matrix view = readMatrix(GL_MODELVIEW_MATRIX);
        Vec4 eye = eyeInWorld(view);
        EXPECT_NEAR(eye.x, 10.0, 1e-3);
        EXPECT_NEAR(eye.y, 40.7, 1e-3);
        EXPECT_NEAR(eye.z, -300.0, 1e-3);
        // Forward is heading + 180 degrees.
        Vec4 ahead = transform(invertRigid(view), {0, 0, -1, 0});
        double forward = (heading + 180.0) * pi / 180.0;
        EXPECT_NEAR(ahead.x, std::sin(forward), 1e-5) << heading;
        EXPECT_NEAR(ahead.y, 0.0, 1e-5) << heading;
        EXPECT_NEAR(ahead.z, std::cos(forward), 1e-5) << heading;
    }
    // The eye stays put whatever the craft's attitude and the look.
    craft.pitch = -21.8f;
    craft.roll = 30.0f;
    camera.yaw = 70.0f;
    camera.pitch = -15.0f;
    applyViewTransform();
    Vec4 eye = eyeInWorld(readMatrix(GL_MODELVIEW_MATRIX));
    EXPECT_NEAR(eye.y, 40.7, 1e-3);
}

// A press of the camera switch key, as the key events deliver it.
void pressCameraSwitch()
{
    keyDown[vkV] = 1;
    applyControls();
    keyDown[vkV] = 0;
    applyControls();
}

TEST_F(Frame, NewProjectionTakesEffectOneFrameAfterASwitch)
{
    setProjection();
    expectProjection(45.0, 0.65, "start-up, external");
    pressCameraSwitch();
    ASSERT_EQ(camera.mode, CameraMode::cockpit);
    // The frame after the switch is drawn with the projection in force now.
    expectProjection(45.0, 0.65, "first frame after the switch");
    renderFrame();
    expectProjection(55.0, 0.13, "second frame after the switch");
    renderFrame();
    expectProjection(55.0, 0.13, "later frames");
    pressCameraSwitch();
    ASSERT_EQ(camera.mode, CameraMode::external);
    expectProjection(55.0, 0.13, "first frame after switching back");
    renderFrame();
    expectProjection(45.0, 0.65, "second frame after switching back");
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
}

TEST_F(Frame, LightsStandStillInTheWorld)
{
    struct Pose {
        CameraMode mode;
        float yaw, pitch, heading;
        Vec3 position;
    };
    const Pose poses[] = {
        {CameraMode::external, 206, 25, 0, {552.6f, 0, 78.6f}},
        {CameraMode::external, -40, 70, 30, {-900, 500, 20}},
        {CameraMode::cockpit, 15, -20, 123, {100, 3, -700}},
    };
    for (const Pose& pose : poses) {
        camera.mode = pose.mode;
        camera.yaw = pose.yaw;
        camera.pitch = pose.pitch;
        craft.heading = pose.heading;
        craft.position = pose.position;
        renderFrame();
        // Lights are stored in eye space; take them back to the world.
        applyViewTransform();
        Matrix toWorld = invertRigid(readMatrix(GL_MODELVIEW_MATRIX));
        for (int light = 0; light < 2; ++light) {
            GLfloat stored[4];
            glGetLightfv(GL_LIGHT0 + light, GL_POSITION, stored);
            Vec4 world = transform(toWorld, {stored[0], stored[1], stored[2], stored[3]});
            const float* expected = light == 0 ? light0Position : light1Position;
            EXPECT_NEAR(world.x, expected[0], 0.05) << "light " << light << " mode " << static_cast<int>(pose.mode);
            EXPECT_NEAR(world.y, expected[1], 0.05) << "light " << light << " mode " << static_cast<int>(pose.mode);
            EXPECT_NEAR(world.z, expected[2], 0.05) << "light " << light << " mode " << static_cast<int>(pose.mode);
            EXPECT_EQ(world.w, 1.0);
        }
    }
    // Light 1 is light 0 mirrored through the origin.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(light1Position[i], -light0Position[i]);
}

TEST_F(Frame, FirstFrameHasASceneDeltaOfZeroAndLaterFramesTheClocksStep)
{
    // The lamp's ramp climbs by 130 per second of sceneDelta at rest, so it
    // shows the delta the frame handed to the craft.
    sceneClock = DeltaClock{};
    craftAnimation = {0.0f, 1, 0, 0.0f, 0.0f};
    scripted.clockMs = 5000;
    renderFrame();
    EXPECT_EQ(craftAnimation.lampRamp, 0.0f);
    scripted.clockMs = 5100;
    renderFrame();
    EXPECT_NEAR(craftAnimation.lampRamp, 13.0f, 1e-3f);
    scripted.clockMs = 5125;
    renderFrame();
    EXPECT_NEAR(craftAnimation.lampRamp, 16.25f, 1e-3f);
}

// Puts a live particle of the kind in every slot, strung out from `ahead`
// units in front of both cameras of the test below.
void fillPool(Particle* pool, int capacity, ParticleKind kind, float life, float ahead)
{
    for (int i = 0; i < capacity; ++i) {
        Particle& p = pool[i];
        p = Particle{};
        p.position[0] = 552.6f + 0.02f * static_cast<float>(i % 7);
        p.position[1] = 0.7f;
        p.position[2] = 78.6f - ahead - 0.05f * static_cast<float>(i);
        p.kind = kind;
        p.life = life;
    }
}

void emptyPool(Particle* pool, int capacity)
{
    for (int i = 0; i < capacity; ++i) pool[i].life = 0.0f;
}

size_t polygonsInFrame()
{
    return feedbackPolygons([] { renderFrame(); }).size();
}

TEST_F(Frame, ExhaustIsDrawnOnlyInTheExternalViewShotsAndFlaresInBoth)
{
    // Both cameras look toward -z at the particles 5 units ahead.
    craft.heading = 0.0f;
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    for (CameraMode mode : {CameraMode::external, CameraMode::cockpit}) {
        camera.mode = mode;
        setProjection();
        emptyPool(exhaustPool, exhaustPoolCapacity);
        emptyPool(shotPool, shotPoolCapacity);
        emptyPool(flarePool, flarePoolCapacity);
        size_t bare = polygonsInFrame();

        fillPool(exhaustPool, exhaustPoolCapacity, ParticleKind::exhaust, 30.0f, 5.0f);
        size_t withExhaust = polygonsInFrame();
        emptyPool(exhaustPool, exhaustPoolCapacity);
        fillPool(shotPool, shotPoolCapacity, ParticleKind::shot, 20.0f, 5.0f);
        size_t withShots = polygonsInFrame();
        emptyPool(shotPool, shotPoolCapacity);
        // Flares are hundreds of units across: they need room.
        fillPool(flarePool, flarePoolCapacity, ParticleKind::flare, 60.0f, 300.0f);
        size_t withFlares = polygonsInFrame();
        emptyPool(flarePool, flarePoolCapacity);

        if (mode == CameraMode::external)
            EXPECT_GT(withExhaust, bare);
        else
            EXPECT_EQ(withExhaust, bare);
        EXPECT_GT(withShots, bare) << static_cast<int>(mode);
        EXPECT_GT(withFlares, bare) << static_cast<int>(mode);
    }
}

// What every frame leaves for the next, with the clouds off and on: the
// transparent section closes the same way, and the HUD's text state follows.
struct FrameEndState {
    GLboolean depthWrites, depthTest, lighting, texturing;
    GLfloat light0Specular[4], light1Diffuse[4];
    GLint blendSource, blendDestination;
};

FrameEndState readFrameEnd()
{
    FrameEndState s;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrites);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, s.light0Specular);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, s.light1Diffuse);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    return s;
}

// The state as the frame hands it to the HUD (see the wrapper below).
FrameEndState beforeHud;
int hudCalls = 0;

}  // namespace

// The frame's call of drawHud comes here first (the link wraps it).
extern "C" void __real__Z7drawHudf(float sceneDelta);
extern "C" void __wrap__Z7drawHudf(float sceneDelta)
{
    beforeHud = readFrameEnd();
    ++hudCalls;
    __real__Z7drawHudf(sceneDelta);
}

namespace {

// The transparent section ends the same way whether the clouds were drawn
// or not: texturing off, depth writes on, the running light set. The HUD
// then turns texturing on and sets its blend function, which is what every
// frame leaves for the next.
TEST_F(Frame, FrameEndsTheSameWayWithOrWithoutClouds)
{
    // A live shot, so the particle pass ends with a blend of its own.
    emptyPool(shotPool, shotPoolCapacity);
    craft.position = startPosition;
    shotPool[0].kind = ParticleKind::shot;
    shotPool[0].life = 20.0f;
    shotPool[0].position[0] = startPosition.x;
    shotPool[0].position[1] = 1.0f;
    shotPool[0].position[2] = startPosition.z - 3.0f;
    for (int clouds : {0, 1}) {
        SCOPED_TRACE(clouds ? "clouds on" : "clouds off");
        controls.cloudsShown = clouds;
        // Leave the opposite of every expectation from the frame before.
        glEnable(GL_TEXTURE_2D);
        glDepthMask(GL_FALSE);
        hudCalls = 0;
        renderFrame();
        ASSERT_EQ(hudCalls, 1);
        const FrameEndState& s = beforeHud;
        EXPECT_FALSE(s.texturing);
        EXPECT_TRUE(s.depthWrites);
        EXPECT_TRUE(s.depthTest);
        EXPECT_TRUE(s.lighting);
        // The running light set, not the start-up or the off set.
        EXPECT_FLOAT_EQ(s.light0Specular[0], 0.1f);
        EXPECT_FLOAT_EQ(s.light0Specular[3], 1.0f);
        EXPECT_FLOAT_EQ(s.light1Diffuse[2], 0.3f);

        const FrameEndState end = readFrameEnd();
        EXPECT_TRUE(end.depthWrites) << "the HUD leaves the depth mask alone";
        EXPECT_TRUE(end.texturing);
        EXPECT_TRUE(end.depthTest);
        EXPECT_TRUE(end.lighting);
        EXPECT_EQ(end.blendSource, GL_SRC_ALPHA);
        EXPECT_EQ(end.blendDestination, GL_ONE_MINUS_SRC_ALPHA);
    }
    emptyPool(shotPool, shotPoolCapacity);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
