// One frame: clear, the view transform, every pass of the scene in order,
// the projection and the swap. Writes sceneClock.
#include "render/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/display_state.h"
#include "models/mesh.h"
#include "render/camera_state.h"
#include "render/cloud_field.h"
#include "render/craft_model.h"
#include "render/hud.h"
#include "render/particle_render.h"
#include "render/resources.h"
#include "sim/controls_state.h"
#include "sim/flight_state.h"
#include "sim/particle_state.h"

const float light0Position[4] = {-700.906f, 955.448f, -3805.9f, 1.0f};
const float light1Position[4] = {700.906f, -955.448f, 3805.9f, 1.0f};

DeltaClock sceneClock;

namespace {

struct Projection {
    double fieldOfView;
    double nearPlane;
    double farPlane;
};

// Indexed by CameraMode. The cockpit's near plane is short because the
// canopy and deck sit a few tenths of a unit from the eye.
const Projection projections[2] = {
    {55.0, 0.13, 10000.0},  // cockpit
    {45.0, 0.65, 10000.0},  // external
};

}  // namespace

// Expects the projection setProjection left, and the switches of
// initRenderState. Leaves the projection matrix selected (setProjection is
// the last step of drawScene) and the back buffer presented.
void renderFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyViewTransform();
    drawScene();
    glFlush();
    platformSwapBuffers(deviceContext);
}

void applyViewTransform()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (camera.mode == CameraMode::external) {
        // Orbit the point 0.5 above the craft at range -distance.
        glTranslatef(0.0f, 0.0f, camera.distance);
        glRotatef(camera.pitch, 1.0f, 0.0f, 0.0f);
        glRotatef(camera.yaw, 0.0f, 1.0f, 0.0f);
        glTranslatef(-craft.position.x, -craft.position.y - 0.5f, -craft.position.z);
    } else {
        // The eye rides 0.7 above the craft, turned with it, then looks
        // around by the camera's own yaw and pitch.
        glRotatef(camera.pitch, 1.0f, 0.0f, 0.0f);
        glRotatef(camera.yaw, 0.0f, 1.0f, 0.0f);
        glRotatef(craft.pitch, -1.0f, 0.0f, 0.0f);
        glRotatef(craft.roll, 0.0f, 0.0f, -1.0f);
        glRotatef(craft.heading, 0.0f, -1.0f, 0.0f);
        glTranslatef(-craft.position.x, -craft.position.y - 0.7f, -craft.position.z);
    }
}

void drawScene()
{
    float sceneDelta = takeDelta(sceneClock, secondsFromCounter(platformMilliseconds()));

    // The model-view matrix holds the view transform here.
    glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);

    // Sky pass: sky, sun and horizon write no depth and ignore it, so they
    // lie behind everything whatever their distance. Expects the view
    // transform on the model-view matrix; the sky dome blends with the
    // function the last frame's HUD left. Leaves depth test and writes off,
    // texturing off (the horizon's mesh turns it off), blend (source alpha,
    // one minus source alpha).
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glCallList(skyDomeList);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawMesh(sunDisc);
    drawMesh(horizonBand);

    // Terrain pass: depth test and writes back on. Leaves texturing off (the
    // terrain's mesh turns it off) and the terrain's material.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glCallList(terrainList);

    // Craft pass: see drawCraft for what it expects and leaves.
    drawCraft(sceneDelta);

    // Transparent passes: hidden by what is solid, hiding nothing themselves.
    // Particle pass: depth test on, writes off; see drawParticles.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    drawParticles(flarePool, flarePoolCapacity);
    if (camera.mode == CameraMode::external) drawParticles(exhaustPool, exhaustPoolCapacity);
    drawParticles(shotPool, shotPoolCapacity);

    // Cloud pass, or without clouds the switches it would have left: running
    // lights, texturing off, depth writes on. Only the pass itself sets its
    // blend function.
    if (controls.cloudsShown) {
        drawCloudField();
    } else {
        // The state the cloud pass would have left.
        lightsOn();
        glDisable(GL_TEXTURE_2D);
        glDepthMask(GL_TRUE);
    }

    // HUD pass: see drawText. Then the projection for the next frame, which
    // leaves the projection matrix selected.
    drawHud(sceneDelta);
    setProjection();
}

void setProjection()
{
    const CameraMode mode = camera.mode == CameraMode::external ? CameraMode::external : CameraMode::cockpit;
    const Projection& projection = projections[static_cast<int>(mode)];
    double aspect = static_cast<double>(displaySettings.width) / static_cast<double>(displaySettings.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(projection.fieldOfView, aspect, projection.nearPlane, projection.farPlane);
}
