// The emitters' own timer; its initialiser is the start value.
#pragma once

struct EmitterState {
    float flareTimer = 16.0f;  // seconds; starts at 16 so the first step launches a flare
};

extern EmitterState emitters;
