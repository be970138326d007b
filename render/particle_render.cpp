#include "render/particle_render.h"

void drawParticles(const Particle*, int) {}
