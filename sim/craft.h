// The flown craft's state and flight model.
#pragma once

#include "app/delta_clock.h"

struct Vec3 {
    float x, y, z;
};

// Angles in degrees; the nose points along heading + 180°, so at heading 0
// the craft flies towards −z.
struct CraftState {
    Vec3 position;   // y held within [0, 10000]
    Vec3 velocity;   // units per second
    float heading;   // wrapped into [0, 360] once per physics step
    float drive;     // units per second², along the heading; negative is forward
    float thrust;    // units per second² of lift against gravity 1.4
    float turnRate;  // degrees per second, held within [−80, 80] by the controls
    float pitch;     // derived: 2 × drive
    float roll;      // derived: turnRate / 10
};

extern CraftState craft;
extern const Vec3 startPosition;
extern double flightClockMs;  // clock reading of the latest physics step
extern float autoFireTimer;   // seconds summed while the left button is held

// The clock readings of the frame: the update and the controls step write
// the same current sample, each keeping its own previous one.
extern float simulationSeconds;
extern DeltaClock updateClock;
extern DeltaClock flightClock;

constexpr float gravity = 1.4f;
constexpr float groundHeight = 0.0f;
constexpr float ceilingHeight = 10000.0f;
constexpr float bounceDivisor = 1.8f;

// Start values; allocates shotPool and clears liftHeld.
void resetCraft();
// Once per frame: controls, the right-button lift, auto-fire, then stepFlight.
void updateSimulation();
// The physics step: emitters, integration, bounces, particle update.
void stepFlight();
