// Particles as camera-facing blended billboards: every look of a kind is a
// function of the particle's remaining life. Writes no shared record.
#include "render/particle_render.h"

#include <GL/gl.h>

#include <cstdint>

#include "platform/platform.h"
#include "render/camera_state.h"
#include "render/resources.h"
#include "sim/flight_state.h"
#include "sim/particle_state.h"

namespace {

bool isEngineKind(ParticleKind kind)
{
    return kind == ParticleKind::exhaust || kind == ParticleKind::smoke || kind == ParticleKind::idleGlow;
}

// The record holds any byte as its kind; only the five above have a look.
bool isKnownKind(ParticleKind kind)
{
    const int value = static_cast<int>(kind);
    return value >= static_cast<int>(ParticleKind::exhaust) && value <= static_cast<int>(ParticleKind::flare);
}

// Blend factors, material, scale and texture of one particle.
void applyKindLook(const Particle& particle, float fade)
{
    float scale = 1.0f;
    int slot = blueGlowSlot;
    switch (particle.kind) {
    case ParticleKind::exhaust:
        glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
        setMaterial(1, 0, fade, 1, 1, 1, 1, 1, 1, 1, 1, 1);
        scale = 7.0f * fade;
        slot = redGlowSlot;
        break;
    case ParticleKind::smoke: {
        const float shade = particle.seed / 3.0f + 0.7f;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setMaterial(shade, 0, fade * fade, shade, shade, shade, 0, 0, 0, shade, shade, shade);
        scale = (1.5f - fade) * 10.0f;
        break;
    }
    case ParticleKind::idleGlow:
        glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
        setMaterial(fade + 0.2f, 0, 0.85f * fade, 0.7f, 0, 0, 0, 0, 0, 0.7f, 0.1f, 0.1f);
        scale = 20.0f * fade;
        break;
    case ParticleKind::shot:
        glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
        setMaterial(1, 0, 2.0f * fade, 1, 1, 1, 0, 0, 0, 1, 1, 1);
        scale = 13.0f;
        slot = weaponSlot;
        break;
    case ParticleKind::flare: {
        const float life = particle.life / 100.0f;
        const float q = life * life;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setMaterial(q, 0, 1.15f * q, 2.0f * q, 0.88f * q, 0.2f, 0, 0, 0, 0, 0, 0);
        scale = (100.0f - particle.life) * 250.0f + 2500.0f;
        break;
    }
    }
    glScalef(scale, scale, scale);
    glBindTexture(GL_TEXTURE_2D, textureTable[slot]);
}

// Undoes the view rotation of the camera mode, so the quad faces the eye.
void faceCamera()
{
    if (camera.mode == CameraMode::external) {
        glRotatef(camera.yaw, 0.0f, -1.0f, 0.0f);
        glRotatef(camera.pitch, -1.0f, 0.0f, 0.0f);
    } else {
        glRotatef(craft.pitch, 1.0f, 0.0f, 0.0f);
        glRotatef(craft.heading - camera.yaw, 0.0f, 1.0f, 0.0f);
        glRotatef(camera.pitch, -1.0f, 0.0f, 0.0f);
    }
}

// Turn about the view axis; neighbouring slots turn opposite ways.
void applySpin(const Particle& particle, int slot, float fade)
{
    const float direction = (slot % 2 != 0) ? 1.0f : -1.0f;
    float angle = 0.0f;
    switch (particle.kind) {
    case ParticleKind::smoke:
        angle = 540.0f * (1.0f - fade) * (1.0f - fade);
        break;
    case ParticleKind::shot:
        angle = static_cast<float>(static_cast<uint32_t>(platformMilliseconds() * 2u));
        break;
    case ParticleKind::flare:
        angle = static_cast<float>(platformMilliseconds() / 50u);
        break;
    default:
        return;
    }
    glRotatef(angle, 0.0f, 0.0f, direction);
}

}  // namespace

// Expects the model-view matrix selected with the view transform, depth test
// on and depth writes off (drawScene sets both). Each particle sets its own
// blend function and material and draws unlit. Leaves texturing off, the
// running lights on, and the blend function and material of the last live
// particle (as found when there is none).
void drawParticles(const Particle* pool, int capacity)
{
    glEnable(GL_TEXTURE_2D);
    // A pool that could not be allocated is null and holds nothing to draw.
    if (!pool) capacity = 0;
    for (int slot = 0; slot < capacity; ++slot) {
        const Particle& particle = pool[slot];
        // Written so that a NaN life counts as dead, too.
        if (!(particle.life > 0.0f)) continue;
        // A kind without a look has nothing to draw.
        if (!isKnownKind(particle.kind)) continue;
        const float fade = particle.life / 60.0f;

        glPushMatrix();
        glTranslatef(particle.position[0], particle.position[1], particle.position[2]);
        glRotatef(craft.pitch, -1.0f, 0.0f, 0.0f);
        glPushMatrix();
        applyKindLook(particle, fade);
        // The engine's own particles would fill the cockpit view.
        if (camera.mode == CameraMode::cockpit && isEngineKind(particle.kind)) {
            glPopMatrix();
            glPopMatrix();
            continue;
        }
        lightsOff();
        faceCamera();
        applySpin(particle, slot, fade);
        glPushMatrix();
        glCallList(billboardQuadList);
        glPopMatrix();
        glPopMatrix();
        glPopMatrix();
    }
    lightsOn();
    glDisable(GL_TEXTURE_2D);
}
