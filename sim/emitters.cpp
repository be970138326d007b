// Where particles come from: the sky flare, the engine and the shot. Writes
// emitters and, through spawnParticles, the three pools.
#include "sim/emitters.h"

#include <cmath>

#include "sim/craft.h"
#include "sim/particles.h"

EmitterState emitters;

void emitSkyFlare(float dt)
{
    // The test comes before the addition, so the launching step adds no time.
    if (emitters.flareTimer >= 7.0f) {
        spawnParticles(100.0f, 0, ParticleKind::flare, flarePoolCapacity, flarePool);
        emitters.flareTimer = 0.0f;
    } else {
        emitters.flareTimer += dt;
    }
}

void emitEngine()
{
    // A negative thrust (after a very long frame) emits nothing at all.
    if (craft.thrust > 0.0f) {
        spawnParticles(50.0f, 0, ParticleKind::smoke, exhaustPoolCapacity, exhaustPool);
        spawnParticles(std::fabs(craft.thrust) * 60.0f / 2.8f, 1, ParticleKind::exhaust, exhaustPoolCapacity,
                       exhaustPool);
    } else if (craft.thrust == 0.0f) {
        spawnParticles(30.0f, 0, ParticleKind::idleGlow, exhaustPoolCapacity, exhaustPool);
    }
}

void launchShot()
{
    spawnParticles(30.0f, 0, ParticleKind::shot, shotPoolCapacity, shotPool);
}
