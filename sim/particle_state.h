// The particle record and the three fixed pools, allocated at start-up and
// released at shutdown; a pool that could not be allocated stays null.
//   exhaustPool, flarePool  allocated by app/shell.cpp (startSimulation)
//   shotPool                allocated by sim/craft.cpp (resetCraft)
//   all three               freed by app/shell.cpp (releaseSceneMemory),
//                           renewed by sim/reset.cpp; their particles are
//                           written by sim/particles.cpp only and drawn by
//                           render/particle_render.cpp
#pragma once

#include <cstdint>

// Scoped: the kinds' plain names are common words in the rest of the code.
enum class ParticleKind : int8_t {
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
    ParticleKind kind;
    float life;
};

constexpr int exhaustPoolCapacity = 150;
constexpr int shotPoolCapacity = 65;
constexpr int flarePoolCapacity = 40;

extern Particle* exhaustPool;
extern Particle* shotPool;
extern Particle* flarePool;
