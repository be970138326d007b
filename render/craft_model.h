// The flown craft with its animated parts.
#pragma once

struct CraftAnimation {
    float rimPulse;
    int rimPulseDirection;
    int lampLit;
    float lampRamp;
    float nozzleGlow;
};
extern CraftAnimation craftAnimation;

void drawCraft(float sceneDelta);
