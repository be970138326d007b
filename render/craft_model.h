// The flown craft with its animated parts: rim band pulse, beacon blink,
// engine nozzle glow, and the two-pass canopy.
#pragma once

// Lives for the whole run; neither the craft reset nor a camera switch
// touches it. Changed only by drawCraft, once per drawn frame.
struct CraftAnimation {
    float rimPulse;          // 0 … 1.2
    int rimPulseDirection;   // +1 or -1 while pulsing
    int lampLit;
    float lampRamp;          // times the lamp's lit and dark phases
    float nozzleGlow;        // 0.2 … 1 from the first frame on
};
extern CraftAnimation craftAnimation;

// Draws the craft. sceneDelta (seconds) drives the rim band and the lamp.
// Leaves: model-view as found and selected, texture matrix identity,
// texturing and texture-coordinate generation off, lighting on, depth
// writes on, blend function (GL_SRC_ALPHA, GL_DST_ALPHA).
void drawCraft(float sceneDelta);

// Pushes the model-view matrix twice and loads the craft's model frame for
// the current camera mode. drawCraft begins with it and pops both.
void placeCraftModel();
