// Particles as camera-facing blended billboards.
#pragma once

struct Particle;

void drawParticles(const Particle* pool, int capacity);
