// The pool operations.
#pragma once

#include "sim/particle_state.h"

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
