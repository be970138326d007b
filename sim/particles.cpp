#include "sim/particles.h"

Particle* exhaustPool = nullptr;
Particle* shotPool = nullptr;
Particle* flarePool = nullptr;
float flareTimer = 16.0f;

Particle* allocatePool(int) { return nullptr; }
void releasePool(Particle*& pool) { pool = nullptr; }
void spawnParticles(float, int, ParticleKind, int, Particle*) {}
void updateParticles(Particle*, int, float) {}
