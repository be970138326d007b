// Particle record, the three fixed pools, and the pool operations.
#pragma once

#include <cstdint>

enum ParticleKind : int8_t {
    exhaust = 3,
    smoke = 4,
    idleGlow = 5,
    shot = 6,
    flare = 7,
};

struct Particle {
    float position[3];
    float velocity[3];
    float seed;
    int8_t kind;
    float life;
};

constexpr int exhaustPoolCapacity = 150;
constexpr int shotPoolCapacity = 65;
constexpr int flarePoolCapacity = 40;

extern Particle* exhaustPool;
extern Particle* shotPool;
extern Particle* flarePool;
extern float flareTimer;

Particle* allocatePool(int capacity);
void releasePool(Particle*& pool);
void spawnParticles(float life, int extra, ParticleKind kind, int capacity, Particle* pool);
void updateParticles(Particle* pool, int capacity, float dt);
