// The emitters' own timer; its initialiser is the start value.
//   emitters  written by sim/emitters.cpp only (and sim/reset.cpp)
#pragma once

struct EmitterState {
    float flareTimer = 16.0f;  // seconds; starts at 16 so the first step launches a flare
};

extern EmitterState emitters;
