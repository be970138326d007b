// The particle pools: allocation, spawning by kind and the per-step update.
// Writes exhaustPool, shotPool and flarePool (sim/particle_state.h).
#include "sim/particles.h"

#include <cmath>
#include <cstdlib>

#include "sim/angles.h"
#include "sim/craft.h"
#include "sim/random.h"

Particle* exhaustPool = nullptr;
Particle* shotPool = nullptr;
Particle* flarePool = nullptr;

Particle* allocatePool(int capacity)
{
    if (capacity <= 0) return nullptr;
    return static_cast<Particle*>(std::calloc(static_cast<size_t>(capacity), sizeof(Particle)));
}

void releasePool(Particle*& pool)
{
    std::free(pool);
    pool = nullptr;
}

namespace {

// Centred draw: u − 0.5, in [−0.5, 0.5].
float centred() { return nextUniform() - 0.5f; }

// The engine's throw, added to both horizontal axes of exhaust and smoke:
// with the nose pitched down it throws the particles backwards.
float engineThrow(float direction)
{
    return craft.thrust * (sinDegrees(craft.roll) + sinDegrees(craft.pitch) * direction);
}

float noseHeading() { return craft.heading + 180.0f; }

// Each formula takes its draws in the order written: position before
// velocity, x before y before z, the seed last.
void placeExhaust(Particle& p)
{
    const Vec3& cp = craft.position;
    const Vec3& cv = craft.velocity;
    float nose = noseHeading();
    p.position[0] = cp.x + centred() / 6.0f;
    p.position[1] = cp.y + 0.05f;
    p.position[2] = cp.z + centred() / 6.0f;
    p.velocity[0] = cv.x + 2.0f * centred() + engineThrow(sinDegrees(nose));
    p.velocity[1] = cv.y;
    p.velocity[2] = cv.z + 2.0f * centred() + engineThrow(cosDegrees(nose));
    p.seed = nextUniform();
}

void placeSmoke(Particle& p)
{
    const Vec3& cp = craft.position;
    const Vec3& cv = craft.velocity;
    float nose = noseHeading();
    p.position[0] = cp.x + centred() / 10.0f;
    p.position[1] = cp.y;
    p.position[2] = (cp.z - 0.02f) + centred() / 10.0f;
    p.velocity[0] = cv.x + 2.0f * centred() + engineThrow(sinDegrees(nose));
    p.velocity[1] = cv.y / 1.5f;
    p.velocity[2] = cv.z + 2.0f * centred() + engineThrow(cosDegrees(nose));
    p.seed = nextUniform();
}

void placeIdleGlow(Particle& p)
{
    const Vec3& cp = craft.position;
    const Vec3& cv = craft.velocity;
    p.position[0] = cp.x;
    p.position[1] = cp.y + 0.13f;
    p.position[2] = cp.z;
    p.velocity[0] = cv.x / 2.0f + 2.0f * centred();
    p.velocity[1] = cv.y / 2.0f + 2.0f * centred();
    p.velocity[2] = cv.z / 2.0f + 2.0f * centred();
    p.seed = 0.0f;
}

// Shots leave along the nose with a spread of ±0.75° per axis and a vertical
// wobble of ±0.65 over the physics step's clock (period about 0.5 s).
void placeShot(Particle& p)
{
    const Vec3& cp = craft.position;
    const Vec3& cv = craft.velocity;
    float nose = noseHeading();
    p.position[0] = cp.x;
    p.position[1] = cp.y + 0.23f;
    p.position[2] = cp.z;
    p.velocity[0] = cv.x + 15.0f * sinDegrees(nose + 1.5f * centred());
    p.velocity[1] = cv.y + 0.65f * static_cast<float>(sineOf(flight.flightClockMs / 80.0)) +
                    15.0f * sinDegrees(craft.pitch);
    p.velocity[2] = cv.z + 15.0f * cosDegrees(nose + 1.5f * centred());
    p.seed = 0.0f;
}

// Flares rise slowly high in the sky, far from the start area.
void placeFlare(Particle& p)
{
    p.position[0] = -1129.0f + 10.0f * centred();
    p.position[1] = 1000.0f;
    p.position[2] = 921.0f + 10.0f * centred();
    p.velocity[0] = 10.0f * centred();
    p.velocity[1] = 10.0f + 10.0f * centred();
    p.velocity[2] = 10.0f * centred();
    p.seed = centred();
}

void place(Particle& p)
{
    switch (p.kind) {
    case ParticleKind::exhaust: placeExhaust(p); break;
    case ParticleKind::smoke: placeSmoke(p); break;
    case ParticleKind::idleGlow: placeIdleGlow(p); break;
    case ParticleKind::shot: placeShot(p); break;
    case ParticleKind::flare: placeFlare(p); break;
    }
}

void move(Particle& p, float dt)
{
    for (int axis = 0; axis < 3; ++axis) p.position[axis] += p.velocity[axis] * dt;
}

void drag(Particle& p, float k)
{
    for (int axis = 0; axis < 3; ++axis) p.velocity[axis] *= k;
}

// A craft sinking through its own smoke carries the puffs just above it
// down with it.
void carryWithCraft(Particle& p)
{
    const Vec3& cp = craft.position;
    if (!(craft.velocity.y < 0.0f)) return;
    if (!(p.position[1] > cp.y && p.position[1] < cp.y + 0.25f)) return;
    float dx = p.position[0] - cp.x;
    float dz = p.position[2] - cp.z;
    if (std::sqrt(dx * dx + dz * dz) < 0.65f) p.velocity[1] = craft.velocity.y;
}

}  // namespace

void spawnParticles(float life, int extra, ParticleKind kind, int capacity, Particle* pool)
{
    if (!pool) return;
    int wanted = extra + 1;
    int spawned = 0;
    for (int i = 0; i < capacity && spawned < wanted; ++i) {
        Particle& p = pool[i];
        if (p.life != 0.0f) continue;
        p.life = life;
        p.kind = kind;
        place(p);
        ++spawned;
    }
}

void updateParticles(Particle* pool, int capacity, float dt)
{
    if (!pool) return;
    float k = 1.0f - 1.2f * dt;
    for (int i = 0; i < capacity; ++i) {
        Particle& p = pool[i];
        // "Not above 0" also frees a slot whose life became NaN.
        if (!(p.life > 0.0f)) {
            p.life = 0.0f;
            continue;
        }
        switch (p.kind) {
        case ParticleKind::exhaust:
            move(p, dt);
            p.position[1] -= 2.6f * dt;
            p.life -= 150.0f * dt;
            drag(p, k);
            break;
        case ParticleKind::smoke:
            carryWithCraft(p);
            p.life -= 40.0f * dt;
            move(p, dt);
            drag(p, k);
            break;
        case ParticleKind::idleGlow:
            p.life -= 30.0f * dt;
            move(p, dt);
            drag(p, k);
            break;
        case ParticleKind::shot:
            move(p, dt);
            p.velocity[1] -= 1.4f * dt;
            p.life -= 8.0f * dt;
            break;
        case ParticleKind::flare:
            move(p, dt);
            p.life -= 0.7f * dt;
            break;
        }
    }
}

int countLiveParticles(const Particle* pool, int capacity, ParticleKind kind)
{
    if (!pool) return 0;
    int live = 0;
    for (int i = 0; i < capacity; ++i)
        if (pool[i].kind == kind && pool[i].life > 0.0f) ++live;
    return live;
}
