// The points in the simulation that spawn particles: the sky flare and the
// engine in the physics step, and the shot launched by both fire controls.
#pragma once

#include "sim/emitters_state.h"

// One flare into flarePool once the timer has reached 7 s, else the timer runs on.
void emitSkyFlare(float dt);
// Smoke then two exhaust particles while thrust > 0; one idle glow at exactly 0.
void emitEngine();
// One shot into shotPool.
void launchShot();
