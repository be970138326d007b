// The flown craft drawn from its meshes, with its animated parts. Writes
// craftAnimation.
#include "render/craft_model.h"

#include <GL/gl.h>
#include <cmath>

#include "app/input_state.h"
#include "models/mesh.h"
#include "platform/platform.h"
#include "render/camera_state.h"
#include "render/resources.h"
#include "sim/flight_state.h"

CraftAnimation craftAnimation = {0.0f, 1, 0, 0.0f, 0.0f};

namespace {

// The lamp stays dark for about half a second at any drive; its lit phase
// grows from about 0.12 s at rest toward 0.3 s at high drive.
void updateBeaconLamp(float sceneDelta)
{
    CraftAnimation& a = craftAnimation;
    float k = 1.0f / (std::fabs(craft.drive) + 1.0f);
    float fallRate = 500.0f * k + 50.0f;
    float riseRate = 100.0f * k + 30.0f;
    if (a.lampLit) {
        a.lampRamp -= fallRate * sceneDelta;
        if (a.lampRamp < 0.0f) a.lampLit = 0;
    } else {
        a.lampRamp += riseRate * sceneDelta;
        if (a.lampRamp > riseRate / 2.0f) a.lampLit = 1;
    }
}

// Swings between 0.2 and 1.2 while the craft is driven harder than the
// limit, which is low while a drive key is held; otherwise fades to 0.
void updateRimPulse(float sceneDelta)
{
    CraftAnimation& a = craftAnimation;
    float limit = (keyDown[vkUp] || keyDown[vkDown]) ? 0.2f : 3.0f;
    if (std::fabs(craft.drive) > limit) {
        a.rimPulse += static_cast<float>(a.rimPulseDirection) * 3.5f * sceneDelta;
        if (a.rimPulse > 1.2f) {
            a.rimPulseDirection = -a.rimPulseDirection;
            a.rimPulse = 1.2f;
        }
        if (a.rimPulse < 0.2f) {
            a.rimPulseDirection = -a.rimPulseDirection;
            a.rimPulse = 0.2f;
        }
    } else {
        a.rimPulse -= 2.1f * sceneDelta;
        if (a.rimPulse < 0.0f) a.rimPulse = 0.0f;
    }
}

// Per drawn frame, not per second: 6 frames from 0.2 to 1, 12 back.
void updateNozzleGlow()
{
    CraftAnimation& a = craftAnimation;
    if (craft.thrust == 0.0f)
        a.nozzleGlow -= 0.07f;
    else
        a.nozzleGlow += 0.15f;
    if (a.nozzleGlow < 0.2f) a.nozzleGlow = 0.2f;
    if (a.nozzleGlow > 1.0f) a.nozzleGlow = 1.0f;
}

struct CanopyPass {
    float specular[4];
    float ambient[4];
    float diffuse[4];
    float emission[4];
    float shininess;
    GLenum blendSource;
    GLenum blendDestination;
    int reflection;  // sphere-mapped environment texture
};

// A dark tint, then the environment reflection added over it.
const CanopyPass canopyPasses[2] = {
    {{0, 0, 0, 0}, {0.05f, 0.05f, 0.1f, 1}, {0.05f, 0.05f, 0.19f, 0.4f}, {0, 0, 0, 1},
     127.0f, GL_DST_ALPHA, GL_DST_ALPHA, 0},
    {{0, 0, 0, 0}, {0.75f, 0.75f, 0.75f, 0.9f}, {0.52f, 0.52f, 0.52f, 0.85f}, {1, 1, 1, 1},
     1.0f, GL_SRC_ALPHA, GL_DST_ALPHA, 1},
};

void drawCanopyPass(const CanopyPass& pass)
{
    glMaterialfv(GL_FRONT, GL_SPECULAR, pass.specular);
    glMaterialfv(GL_FRONT, GL_AMBIENT, pass.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, pass.diffuse);
    glMaterialfv(GL_FRONT, GL_EMISSION, pass.emission);
    glMaterialf(GL_FRONT, GL_SHININESS, pass.shininess);
    glBlendFunc(pass.blendSource, pass.blendDestination);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (pass.reflection) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, environmentTexture);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    drawMesh(canopy);
}

}  // namespace

void placeCraftModel()
{
    glPushMatrix();
    if (camera.mode == CameraMode::external) {
        glTranslatef(craft.position.x, craft.position.y, craft.position.z);
    } else {
        // Fixed to the eye: the eye sits at (0, 0.18, -0.42) of the model,
        // and only the camera's own look turns it.
        glLoadIdentity();
        glRotatef(camera.pitch, 1.0f, 0.0f, 0.0f);
        glRotatef(camera.yaw + 180.0f, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, -0.58f, 0.0f);
    }
    glPushMatrix();
    if (camera.mode == CameraMode::external) {
        glRotatef(craft.heading + 180.0f, 0.0f, 1.0f, 0.0f);
        glRotatef(craft.pitch, -1.0f, 0.0f, 0.0f);
        glRotatef(craft.roll, 0.0f, 0.0f, -1.0f);
    }
    glTranslatef(0.0f, 0.4f, 0.42f);
}

// Expects the view transform on the selected model-view matrix, lighting,
// depth test and depth writes on. Leaves what craft_model.h says; the canopy
// passes set the blend function, so it is (source alpha, destination alpha).
void drawCraft(float sceneDelta)
{
    placeCraftModel();

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureTable[hullSlot]);
    setMaterial(0, 100, 1, 0.8f, 0.8f, 0.9f, 1, 1, 1, 0.2f, 0.2f, 0.2f);
    drawMesh(upperHull);
    drawMesh(lowerHull);
    drawMesh(cockpitFloor);
    drawMesh(cockpitWall);
    drawMesh(deck);
    glDisable(GL_TEXTURE_2D);

    updateBeaconLamp(sceneDelta);
    drawMesh(beaconLamp, craftAnimation.lampLit ? 1.0f : 0.0f);

    // Unlit, the band shows the current colour: a blue glow, black at 0.
    updateRimPulse(sceneDelta);
    float pulse = craftAnimation.rimPulse;
    setMaterial(pulse, 0, 1, 0.07f * pulse, 0.46f * pulse, 0.95f * pulse, 0, 0, 0, 0, 0, 0);
    glDisable(GL_LIGHTING);
    drawMesh(rimBand);
    glEnable(GL_LIGHTING);

    drawMesh(engineHousing);
    updateNozzleGlow();
    drawMesh(engineNozzle, craftAnimation.nozzleGlow);
    drawMesh(collar);
    // From the cockpit the panel would sit right under the eye.
    if (camera.mode == CameraMode::external) drawMesh(archPanel);

    // The canopy writes no depth, so it hides nothing drawn after it.
    glDepthMask(GL_FALSE);
    drawCanopyPass(canopyPasses[0]);
    drawCanopyPass(canopyPasses[1]);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glPopMatrix();
    glPopMatrix();
}
