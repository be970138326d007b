// The craft model on a real GL context: its placement in both camera modes,
// the state it leaves, what the cockpit view leaves out, and the animation
// rules driven frame by frame.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/input.h"
#include "gl_readback.h"
#include "models/mesh.h"
#include "platform/platform.h"
#include "render/camera_state.h"
#include "render/craft_model.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "support/gl_context.h"

namespace {

const float pi = 3.14159265f;

// The tests work on shared globals (craftAnimation, camera, craft and keyDown) that drawCraft and
// placeCraftModel use, so SetUp puts all of them back to known values. A test that changes
// something SetUp does not cover, such as the light colours, has to restore it itself.
class CraftModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureGlContext());
        // The values are, in order, rimPulse, rimPulseDirection, lampLit, lampRamp and nozzleGlow:
        // pulse at zero and rising, lamp dark at the start of its phase, nozzle unlit. Later tests
        // overwrite the whole struct in this same order.
        craftAnimation = {0.0f, 1, 0, 0.0f, 0.0f};
        camera = cameraAtStart;
        craft = CraftState{};
        craft.position = {552.6f, 0.0f, 78.6f};
        // The held keys choose the drive limit above which the rim pulses, so a key left down
        // would change the animation tests.
        keyDown[vkUp] = 0;
        keyDown[vkDown] = 0;
        // The state the frame composition hands over.
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(55.0, 800.0 / 600.0, 0.13, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
    }

    void TearDown() override
    {
        // keyDown outlives the fixture; a key set by the pulse limit test must not reach tests
        // that run afterwards.
        keyDown[vkUp] = 0;
        keyDown[vkDown] = 0;
    }
};

// The model frame that placeCraftModel loads, with both pushes undone.
Matrix modelFrame()
{
    // In external mode the placement is multiplied onto the current modelview matrix, so the
    // result is in world coordinates only if the caller loaded the identity first. In cockpit mode
    // the loaded matrix makes no difference. placeCraftModel leaves two matrices pushed; without
    // both pops the stack would grow with every call.
    placeCraftModel();
    Matrix m = readMatrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    glPopMatrix();
    return m;
}

Vec4 point(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

// Nose and tail are picked 1.0 either side of the reference point, so their difference is the
// heading vector times 2. At heading 90 that gives 2 on x and 0 on z.
TEST_F(CraftModel, ExternalPlacementPutsTheModelAtTheCraftTurnedToItsHeading)
{
    glLoadIdentity();  // world coordinates
    struct Case {
        float heading;
    };
    for (Case c : {Case{0.0f}, Case{90.0f}, Case{-135.0f}, Case{300.0f}}) {
        craft.heading = c.heading;
        Matrix m = modelFrame();
        // The model origin sits 0.4 above and 0.42 behind the reference point.
        Vec4 nose = transform(m, point(0, -0.4, -1.42));
        Vec4 tail = transform(m, point(0, -0.4, 0.58));
        double h = c.heading * pi / 180.0;
        // The -Z end faces the direction (sin heading, 0, cos heading).
        EXPECT_NEAR(nose.x - tail.x, 2.0 * std::sin(h), 1e-4) << c.heading;
        EXPECT_NEAR(nose.z - tail.z, 2.0 * std::cos(h), 1e-4) << c.heading;
        // The same world position is expected at every heading, which shows that the craft turns
        // about this reference point and not about the model origin.
        Vec4 reference = transform(m, point(0, -0.4, -0.42));
        EXPECT_NEAR(reference.x, 552.6, 1e-3);
        EXPECT_NEAR(reference.y, 0.0, 1e-4);
        EXPECT_NEAR(reference.z, 78.6, 1e-3);
    }
}

// Only heights are compared, so the test fixes the sign of each angle and not its size. The
// heading of 30 checks that the signs hold on a turned craft, and pitch goes back to 0 before roll
// is set so that each angle is seen alone. With the nose at -Z and +Y up, +X is the right side.
TEST_F(CraftModel, PositivePitchLowersTheNoseAndPositiveRollTheRightSide)
{
    glLoadIdentity();
    craft.heading = 30.0f;
    craft.pitch = 12.0f;
    Matrix m = modelFrame();
    EXPECT_LT(transform(m, point(0, 0, -1)).y, transform(m, point(0, 0, 1)).y);
    craft.pitch = 0.0f;
    craft.roll = 12.0f;
    m = modelFrame();
    EXPECT_LT(transform(m, point(1, 0, 0)).y, transform(m, point(-1, 0, 0)).y);
}

TEST_F(CraftModel, CockpitPlacementIsFixedToTheEyeAndTurnsOnlyWithTheCamera)
{
    camera.mode = CameraMode::cockpit;
    // Whatever view transform is loaded, the cockpit placement discards it.
    glLoadIdentity();
    // An arbitrary view that would show up in the result if the placement were multiplied onto it.
    // modelFrame pops back to it, so it is still loaded on every pass of the loop.
    glTranslatef(-100.0f, 5.0f, 3.0f);
    glRotatef(40.0f, 0.3f, 1.0f, 0.2f);

    struct Look {
        float yaw, pitch;
    };
    for (Look look : {Look{0, 0}, Look{90, 0}, Look{-30, 20}, Look{200, -45}}) {
        camera.yaw = look.yaw;
        camera.pitch = look.pitch;
        craft.heading = 0.0f;
        craft.pitch = 0.0f;
        craft.roll = 0.0f;
        // Taken with the craft level at heading 0, then compared with the frame after heading,
        // pitch, roll and position have changed. Only the camera angles may affect the cockpit
        // placement.
        Matrix still = modelFrame();
        craft.heading = 123.0f;
        craft.pitch = -21.8f;
        craft.roll = 17.0f;
        craft.position = {-40.0f, 300.0f, 9.0f};
        EXPECT_LT(maxDifference(still, modelFrame()), 1e-6) << look.yaw << " " << look.pitch;

        // The eye is at (0, 0.18, -0.42) of the model frame.
        Vec4 eye = transform(still, point(0, 0.18, -0.42));
        EXPECT_NEAR(eye.x, 0.0, 1e-5);
        EXPECT_NEAR(eye.y, 0.0, 1e-5);
        EXPECT_NEAR(eye.z, 0.0, 1e-5);
    }

    // At camera yaw 0 the +Z end lies straight ahead (eye space looks along -z).
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    // This point is 2.42 from the eye along +Z (2.0 + 0.42), so the bound of -2 below leaves room
    // while still proving the direction.
    Vec4 ahead = transform(modelFrame(), point(0, 0.18, 2.0));
    EXPECT_NEAR(ahead.x, 0.0, 1e-5);
    EXPECT_NEAR(ahead.y, 0.0, 1e-5);
    EXPECT_LT(ahead.z, -2.0);
}

struct StateAfterDraw {
    Matrix modelView;
    Matrix textureMatrix;
    GLint matrixMode;
    GLboolean texturing, genS, genT, lighting, depthWrites, depthTest;
    GLint blendSource, blendDestination, textureEnvMode;
};

// Draws one frame and reads the state straight afterwards, before any other GL call can alter it.
// The queries themselves change nothing.
StateAfterDraw drawAndRead(float sceneDelta)
{
    drawCraft(sceneDelta);
    StateAfterDraw s;
    s.modelView = readMatrix(GL_MODELVIEW_MATRIX);
    s.textureMatrix = readMatrix(GL_TEXTURE_MATRIX);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    s.genS = glIsEnabled(GL_TEXTURE_GEN_S);
    s.genT = glIsEnabled(GL_TEXTURE_GEN_T);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrites);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.textureEnvMode);
    return s;
}

TEST_F(CraftModel, LeavesTheStateItPromises)
{
    for (CameraMode mode : {CameraMode::external, CameraMode::cockpit}) {
        camera.mode = mode;
        // A view transform and a stale texture matrix to be cleaned up.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // A texture matrix other than the identity, so that finding the identity after the draw
        // proves drawCraft reset it.
        glScalef(2.0f, 3.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(25.0f, 1, 0, 0);
        glTranslatef(-552.6f, -0.5f, -78.6f);
        Matrix entry = readMatrix(GL_MODELVIEW_MATRIX);
        GLint depthBefore = 0;
        // The depth is compared as well as the matrix, because a push without its pop leaves an
        // equal matrix on top and would pass the matrix check alone.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        StateAfterDraw s = drawAndRead(0.016f);

        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depthBefore) << static_cast<int>(mode);
        EXPECT_LT(maxDifference(s.modelView, entry), 1e-6) << static_cast<int>(mode);
        Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(s.textureMatrix, identity) << static_cast<int>(mode);
        EXPECT_EQ(s.matrixMode, GL_MODELVIEW) << static_cast<int>(mode);
        EXPECT_FALSE(s.texturing) << static_cast<int>(mode);
        EXPECT_FALSE(s.genS) << static_cast<int>(mode);
        EXPECT_FALSE(s.genT) << static_cast<int>(mode);
        EXPECT_TRUE(s.lighting) << static_cast<int>(mode);
        EXPECT_TRUE(s.depthTest) << static_cast<int>(mode);
        EXPECT_TRUE(s.depthWrites) << static_cast<int>(mode);
        EXPECT_EQ(s.blendSource, GL_SRC_ALPHA) << static_cast<int>(mode);
        // This is not the GL_ONE_MINUS_SRC_ALPHA that SetUp loads: drawCraft changes the blend
        // function and leaves it changed. Whatever is drawn next with ordinary blending has to set
        // its own.
        EXPECT_EQ(s.blendDestination, GL_DST_ALPHA) << static_cast<int>(mode);
        EXPECT_EQ(s.textureEnvMode, GL_MODULATE) << static_cast<int>(mode);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Triangles that survive clipping and culling when draw() runs under the
// current matrices.
template <typename Draw>
size_t visibleTriangles(Draw draw)
{
    // Depth testing plays no part in this count, so triangles hidden behind others are included.
    // That is why counts taken mesh by mesh can be added up and compared with a whole drawCraft.
    return feedbackPolygons(draw).size();
}

TEST_F(CraftModel, CockpitViewLeavesOutTheArchPanelAndSeesNoCanopyFromInside)
{
    camera.mode = CameraMode::cockpit;
    // Looking toward the -Z end and down, where the panel stands just in
    // front of the eye.
    camera.yaw = 180.0f;
    camera.pitch = 50.0f;
    // Counts one mesh under the placement drawCraft would use in the current camera mode, and
    // undoes both pushes so that calls can follow one another.
    auto inModelFrame = [](MeshId id) {
        return visibleTriangles([id] {
            placeCraftModel();
            drawMesh(id);
            glPopMatrix();
            glPopMatrix();
        });
    };
    size_t panel = inModelFrame(archPanel);
    ASSERT_GT(panel, 0u) << "the panel should be in view here, or the check proves nothing";
    // The eye is inside the canopy, so its triangles face away and back-face culling removes them.
    EXPECT_EQ(inModelFrame(canopy), 0u);

    // The sum covers the ten meshes expected in the cockpit view. The panel was just shown to have
    // visible triangles here, so drawing it would push the total of drawCraft above this sum. The
    // canopy would add 0 and needs no entry.
    size_t expected = 0;
    for (MeshId id : {upperHull, lowerHull, cockpitFloor, cockpitWall, deck, beaconLamp, rimBand,
                      engineHousing, engineNozzle, collar})
        expected += inModelFrame(id);
    EXPECT_EQ(visibleTriangles([] { drawCraft(0.0f); }), expected);

    // From outside, both show: the panel's triangles and two canopy passes.
    camera.mode = CameraMode::external;
    glLoadIdentity();
    // Read from the last call up: the point 0.5 above the craft moves to the origin, the view
    // turns half round and tilts 60 degrees to look down, and the craft ends up 3 units in front
    // of the eye.
    glTranslatef(0, 0, -3.0f);
    glRotatef(60.0f, 1, 0, 0);
    glRotatef(180.0f, 0, 1, 0);
    glTranslatef(-552.6f, -0.5f, -78.6f);
    size_t outsideCanopy = inModelFrame(canopy);
    EXPECT_GT(outsideCanopy, 0u);
    EXPECT_GT(inModelFrame(archPanel), 0u);
}

struct Colour {
    float r, g, b;
};

// Draws the craft once, seen from `eyeOffset` away from a model point (both
// in the model frame), and reads the colour drawn at that point.
Colour colourAt(Vec4 modelPoint, Vec4 eyeOffset)
{
    // With the identity loaded, modelFrame gives model-to-world in external mode, so target and
    // eye come out as the world points gluLookAt needs.
    glLoadIdentity();
    Matrix m = modelFrame();
    Vec4 target = transform(m, modelPoint);
    Vec4 eye = transform(m, {modelPoint.x + eyeOffset.x, modelPoint.y + eyeOffset.y,
                             modelPoint.z + eyeOffset.z, 1.0});
    // gluLookAt breaks down when the up vector is parallel to the line of sight. For a mostly
    // vertical offset such as (0, -2, 0) the up vector is therefore Z; for (0, 0, 2) it stays Y.
    Vec4 up = std::fabs(eyeOffset.y) > std::fabs(eyeOffset.x) + std::fabs(eyeOffset.z)
                  ? Vec4{0, 0, 1, 0}
                  : Vec4{0, 1, 0, 0};
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCraft(0.0f);
    // This is the view loaded above only because drawCraft restores the modelview matrix. The
    // target is the look-at centre, so it projects to about (400, 300) in the 800 by 600 viewport,
    // and gluProject and glReadPixels both count from the lower left.
    Matrix view = readMatrix(GL_MODELVIEW_MATRIX);
    Matrix projection = readMatrix(GL_PROJECTION_MATRIX);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx, wy, wz;
    gluProject(target.x, target.y, target.z, view.data(), projection.data(), viewport, &wx, &wy, &wz);
    float rgb[3];
    glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_RGB, GL_FLOAT, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(CraftModel, RimLampAndNozzleShowTheirAnimatedGlow)
{
    // With the lights dark only emission and unlit colour show.
    lightsOff();
    const Vec4 rimFront = point(0.0097, -0.242, 0.1657);
    const Vec4 lampTop = point(0.0097, -0.106, -0.826);
    const Vec4 nozzleApex = point(0.0059, -0.3983, -0.385);
    const Vec4 fromFront = {0, 0, 2, 0}, fromAboveLamp = {0, 1.8, -0.9, 0}, fromBelow = {0, -2, 0, 0};

    // The band is unlit: its colour is (0.07, 0.46, 0.95) times the pulse.
    craftAnimation = {1.0f, 1, 0, 0.0f, 0.2f};
    Colour rim = colourAt(rimFront, fromFront);
    EXPECT_NEAR(rim.r, 0.07f, 0.05f);
    EXPECT_NEAR(rim.g, 0.46f, 0.05f);
    EXPECT_NEAR(rim.b, 0.95f, 0.05f);
    // colourAt draws with a scene delta of 0, so the pulse is still 0.5 when the band is drawn:
    // 0.95 x 0.5 = 0.475.
    craftAnimation = {0.5f, 1, 0, 0.0f, 0.2f};
    rim = colourAt(rimFront, fromFront);
    EXPECT_NEAR(rim.b, 0.475f, 0.05f);
    craftAnimation = {0.0f, 1, 0, 0.0f, 0.2f};
    rim = colourAt(rimFront, fromFront);
    EXPECT_LT(rim.r + rim.g + rim.b, 0.05f);

    // The lamp glows red while lit (a ramp within its lit phase).
    craftAnimation = {0.0f, 1, 1, 30.0f, 0.2f};
    Colour lit = colourAt(lampTop, fromAboveLamp);
    craftAnimation = {0.0f, 1, 0, 30.0f, 0.2f};
    Colour dark = colourAt(lampTop, fromAboveLamp);
    EXPECT_GT(lit.r, 0.9f);
    EXPECT_LT(dark.r, 0.2f);

    // The nozzle's orange emission follows the glow after this frame's step.
    craft.thrust = 1.0f;
    // The glow steps once per draw even at a delta of 0: up by 0.15 with thrust, down by 0.07
    // without. So 0.85 becomes 1 and red reads 0.78; below, 0.27 becomes 0.2 and red reads 0.78 x
    // 0.2 = 0.156.
    craftAnimation = {0.0f, 1, 0, 0.0f, 0.85f};  // becomes 1
    Colour hot = colourAt(nozzleApex, fromBelow);
    craft.thrust = 0.0f;
    craftAnimation = {0.0f, 1, 0, 0.0f, 0.27f};  // becomes 0.2
    Colour cool = colourAt(nozzleApex, fromBelow);
    EXPECT_NEAR(hot.r, 0.78f, 0.06f);
    EXPECT_NEAR(hot.g, 0.45f, 0.06f);
    EXPECT_NEAR(cool.r, 0.156f, 0.06f);
    // SetUp enables the light but does not reload its colours, so the dark lights would carry over
    // into later tests.
    lightsOn();
}

// One frame of animation at the given delta with the given drive and thrust.
void frame(float sceneDelta, float drive = 0.0f, float thrust = 0.0f)
{
    // Both inputs are written on every call, so an argument left out means zero and not the value
    // of the previous frame. The animation advances inside drawCraft, so each step here is a real
    // draw.
    craft.drive = drive;
    craft.thrust = thrust;
    drawCraft(sceneDelta);
}

// The lower limit decides the glow in every case: from 0 a frame without thrust steps down and one
// with thrust reaches only 0.15, and both are raised to 0.2.
TEST_F(CraftModel, FirstFrameLeavesPulseAndLampDarkAndLightsTheNozzleTo02)
{
    for (float thrust : {0.0f, 2.8f, -1.0f}) {
        craftAnimation = {0.0f, 1, 0, 0.0f, 0.0f};
        frame(0.0f, 0.0f, thrust);  // the craft starts at rest
        EXPECT_EQ(craftAnimation.rimPulse, 0.0f);
        EXPECT_EQ(craftAnimation.lampLit, 0);
        EXPECT_EQ(craftAnimation.lampRamp, 0.0f);
        EXPECT_FLOAT_EQ(craftAnimation.nozzleGlow, 0.2f) << thrust;
    }
}

// Lengths of the lamp's first dark phase and the lit phase after it.
struct LampPhases {
    float dark, lit;
};

LampPhases measureLamp(float drive, float dt)
{
    craftAnimation = {0.0f, 1, 0, 0.0f, 0.2f};
    float dark = 0.0f, lit = 0.0f;
    while (!craftAnimation.lampLit && dark < 10.0f) {
        frame(dt, drive);
        dark += dt;
    }
    while (craftAnimation.lampLit && lit < 10.0f) {
        frame(dt, drive);
        lit += dt;
    }
    return {dark, lit};
}

TEST_F(CraftModel, LampIsDarkHalfASecondAndLitLongerAsTheDriveGrows)
{
    struct Case {
        float drive, dt, dark, lit;
    };
    // With n = |drive| + 1, the lit phase lasts (100 / n + 30) / 2 divided by (500 / n + 50)
    // seconds. At rest that is 65 / 550 = 0.118; at drive -10.9, n is 11.9 and it is about 0.209.
    // The dark phase does not depend on the drive.
    const Case cases[] = {
        {0.0f, 0.001f, 0.5f, 65.0f / 550.0f},
        {0.0f, 0.01f, 0.5f, 65.0f / 550.0f},
        {-10.9f, 0.005f, 0.5f, (100.0f / 11.9f + 30.0f) / 2.0f / (500.0f / 11.9f + 50.0f)},
        {1000.0f, 0.001f, 0.5f, 0.3f},  // toward 15 / 50
    };
    for (const Case& c : cases) {
        LampPhases p = measureLamp(c.drive, c.dt);
        EXPECT_NEAR(p.dark, c.dark, 1.5f * c.dt) << "drive " << c.drive << " dt " << c.dt;
        // The extra 0.002 covers the last case, where the formula gives about 0.298 and the table
        // holds the limit 0.3.
        EXPECT_NEAR(p.lit, c.lit, 1.5f * c.dt + 0.002f) << "drive " << c.drive << " dt " << c.dt;
    }
}

// A pulse that ends a step outside its limits is clamped and its direction reversed, whichever way
// it was moving. With dt 0.016 the first step reaches 0.056, is raised to 0.2 and turns downward;
// the second falls below 0.2, is clamped again and turns upward. Only the third frame rises. This
// needs 3.5 x dt to stay below 0.2.
TEST_F(CraftModel, PulseStartsFromZeroBouncingOffTheLowerLimitTwice)
{
    for (float dt : {0.016f, 0.05f}) {
        craftAnimation = {0.0f, 1, 0, 0.0f, 0.2f};
        frame(dt, -5.0f);
        EXPECT_FLOAT_EQ(craftAnimation.rimPulse, 0.2f);
        EXPECT_EQ(craftAnimation.rimPulseDirection, -1);
        frame(dt, -5.0f);
        EXPECT_FLOAT_EQ(craftAnimation.rimPulse, 0.2f);
        EXPECT_EQ(craftAnimation.rimPulseDirection, 1);
        frame(dt, -5.0f);
        EXPECT_FLOAT_EQ(craftAnimation.rimPulse, 0.2f + 3.5f * dt);
        frame(dt, -5.0f);
        EXPECT_FLOAT_EQ(craftAnimation.rimPulse, 0.2f + 7.0f * dt);
    }
}

TEST_F(CraftModel, PulseLimitIsLowWhileADriveKeyIsHeldAndFadesAtTheLimit)
{
    struct Case {
        int up, down;
        float drive;
        bool pulses;
    };
    // The size of the drive must exceed 0.2 while either key is held and 3 otherwise. Both
    // comparisons are strict: 0.2 and 3.0 still fade. The sign of the drive does not matter.
    const Case cases[] = {
        {0, 0, 0.5f, false}, {1, 0, 0.5f, true},  {0, 1, -0.5f, true}, {1, 0, 0.2f, false},
        {0, 0, 3.0f, false}, {0, 0, -3.0f, false}, {0, 0, 3.01f, true}, {0, 0, -3.5f, true},
        {1, 1, 0.21f, true},
    };
    for (const Case& c : cases) {
        keyDown[vkUp] = c.up;
        keyDown[vkDown] = c.down;
        // Starting at 0.6 keeps one step clear of both limits, so the rate shows unclamped: 0.6 +
        // 0.07 = 0.67 when pulsing, 0.6 - 0.042 = 0.558 when fading.
        craftAnimation = {0.6f, 1, 0, 0.0f, 0.2f};
        frame(0.02f, c.drive);
        float expected = c.pulses ? 0.6f + 3.5f * 0.02f : 0.6f - 2.1f * 0.02f;
        EXPECT_FLOAT_EQ(craftAnimation.rimPulse, expected)
            << "up " << c.up << " down " << c.down << " drive " << c.drive;
        EXPECT_EQ(craftAnimation.rimPulseDirection, 1);
    }
}

TEST_F(CraftModel, PulseSwingsBetweenItsLimitsAndFadesToZero)
{
    craftAnimation = {0.2f, 1, 0, 0.0f, 0.2f};
    float low = 10.0f, high = -10.0f;
    // At 0.035 per frame a sweep from 0.2 to 1.2 takes 29 frames, so 200 frames touch both limits
    // several times.
    for (int i = 0; i < 200; ++i) {
        frame(0.01f, 4.0f);
        low = std::fmin(low, craftAnimation.rimPulse);
        high = std::fmax(high, craftAnimation.rimPulse);
    }
    EXPECT_FLOAT_EQ(low, 0.2f);
    EXPECT_FLOAT_EQ(high, 1.2f);
    // Fading takes off 0.021 per frame, so even from 1.2 it needs 58 frames. The result must be
    // exactly 0, since the fade stops there and does not go negative.
    for (int i = 0; i < 100; ++i) frame(0.01f, 0.0f);
    EXPECT_EQ(craftAnimation.rimPulse, 0.0f);
}

TEST_F(CraftModel, AVeryLongFrameClampsThePulseAndEndsALampPhase)
{
    struct Case {
        CraftAnimation before;
        float drive;
        CraftAnimation after;  // lampRamp not compared
    };
    // Three seconds overshoot everything, yet each value makes at most one change. The pulse would
    // go from 0.5 to 11 and is held at 1.2 with one reversal, the lamp flips once although several
    // phases would fit, and the glow gains a single step of 0.15. Fading to 0 leaves the direction
    // as it was.
    const Case cases[] = {
        {{0.5f, 1, 0, 10.0f, 0.2f}, 5.0f, {1.2f, -1, 1, 0, 0.35f}},
        {{0.5f, -1, 1, 10.0f, 0.2f}, 5.0f, {0.2f, 1, 0, 0, 0.35f}},
        {{1.0f, 1, 1, 30.0f, 0.2f}, 0.0f, {0.0f, 1, 0, 0, 0.35f}},
        {{1.0f, -1, 0, 0.0f, 0.2f}, 0.0f, {0.0f, -1, 1, 0, 0.35f}},
    };
    for (const Case& c : cases) {
        craftAnimation = c.before;
        frame(3.0f, c.drive, 1.0f);
        EXPECT_FLOAT_EQ(craftAnimation.rimPulse, c.after.rimPulse);
        EXPECT_EQ(craftAnimation.rimPulseDirection, c.after.rimPulseDirection);
        EXPECT_EQ(craftAnimation.lampLit, c.after.lampLit);
        EXPECT_FLOAT_EQ(craftAnimation.nozzleGlow, c.after.nozzleGlow);
    }
}

TEST_F(CraftModel, NozzleGlowCountsFramesNotSeconds)
{
    for (float dt : {0.0005f, 0.016f, 0.5f}) {
        craftAnimation = {0.0f, 1, 0, 0.0f, 0.2f};
        int rising = 0;
        // Thrust of either sign and different size gives the same step: 0.35, 0.5, 0.65, 0.8,
        // 0.95, then 1 after clamping, which makes 6 frames at any dt.
        while (craftAnimation.nozzleGlow < 1.0f && rising < 100) {
            frame(dt, 0.0f, rising % 2 ? 2.8f : -0.3f);  // any non-zero thrust
            ++rising;
        }
        EXPECT_EQ(rising, 6) << dt;
        int falling = 0;
        while (craftAnimation.nozzleGlow > 0.2f && falling < 100) {
            frame(dt, 0.0f, 0.0f);
            ++falling;
        }
        // Eleven steps of 0.07 bring 1 down to 0.23 and the twelfth is clamped to 0.2. The loop
        // ends only because the clamp lands on exactly 0.2.
        EXPECT_EQ(falling, 12) << dt;
        EXPECT_FLOAT_EQ(craftAnimation.nozzleGlow, 0.2f);
    }
}

TEST_F(CraftModel, CameraSwitchLeavesTheAnimationAlone)
{
    // The same frames with and without switches in between end equal.
    auto run = [](bool switching) {
        craftAnimation = {0.0f, 1, 0, 0.0f, 0.0f};
        camera.mode = CameraMode::external;
        for (int i = 0; i < 90; ++i) {
            if (switching && i % 7 == 3)
                camera.mode = camera.mode == CameraMode::external ? CameraMode::cockpit : CameraMode::external;
            frame(0.013f, i < 60 ? -6.0f : 0.0f, i % 20 < 8 ? 2.8f : 0.0f);
        }
        return craftAnimation;
    };
    CraftAnimation plain = run(false);
    CraftAnimation switched = run(true);
    // Exact equality is meant: the two runs should do the same arithmetic in the same order, so
    // any difference means the camera mode had an influence.
    EXPECT_EQ(plain.rimPulse, switched.rimPulse);
    EXPECT_EQ(plain.rimPulseDirection, switched.rimPulseDirection);
    EXPECT_EQ(plain.lampLit, switched.lampLit);
    EXPECT_EQ(plain.lampRamp, switched.lampRamp);
    EXPECT_EQ(plain.nozzleGlow, switched.nozzleGlow);
    // Shows that the run left the lamp ramp away from its starting 0, so the comparison above is
    // not between two untouched states.
    EXPECT_GT(plain.lampRamp, 0.0f);
}

}  // namespace
