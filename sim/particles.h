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

// A slot is free while its life is exactly 0; only life > 0 is drawn.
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

// Zeroed, so every slot starts free. A pool that could not be allocated stays
// null, and every operation below passes over a null pool.
Particle* allocatePool(int capacity);
void releasePool(Particle*& pool);

// Fills up to extra + 1 free slots, lowest first, with particles of `kind`
// placed by the kind's formula from the craft state; a full pool takes none.
void spawnParticles(float life, int extra, ParticleKind kind, int capacity, Particle* pool);

// Moves, ages and frees the pool's particles by dt seconds.
void updateParticles(Particle* pool, int capacity, float dt);

// Live particles (life > 0) of one kind; for inspection and the recorder.
int countLiveParticles(const Particle* pool, int capacity, ParticleKind kind);
