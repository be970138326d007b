// One frame: clear, view transform, every pass in order, present.
#pragma once

#include "app/delta_clock.h"

// Positional lights, set every frame under the view transform so they stand
// still in the world. Light 1 is light 0 mirrored through the origin.
extern const float light0Position[4];
extern const float light1Position[4];

// The scene's own clock; its delta is sceneDelta, handed to the craft's
// animated parts and to the frame-rate counter. Written by drawScene only.
extern DeltaClock sceneClock;

void renderFrame();
void applyViewTransform();
void drawScene();
void setProjection();
