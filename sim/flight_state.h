// The flown craft and the flight model's own timers and clocks. Each
// record's initialiser is its start value; resetSimulation puts them back.
//   craft   written by sim/craft.cpp (the physics step, resetCraft) and
//           sim/controls.cpp (drive, turn rate, lift, the reset key); read by
//           sim/ and by render/ (the view, the craft, particles, clouds, HUD)
//   flight  written by sim/craft.cpp and sim/controls.cpp (simulationSeconds);
//           read by sim/particles.cpp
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

constexpr Vec3 startPosition = {552.6f, 0.0f, 78.6f};
// At the start position, at rest, heading 0. A plain CraftState{} stays all
// zero, which tests build their own crafts from.
constexpr CraftState craftAtStart = {startPosition, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f,
                                     0.0f,          0.0f,               0.0f, 0.0f};

extern CraftState craft;

struct FlightState {
    double flightClockMs = 0.0;  // clock reading of the latest physics step
    float autoFireTimer = 0.0f;  // seconds summed while the left button is held
    // The clock readings of the frame: the update and the controls step write
    // the same current sample, each keeping its own previous one.
    float simulationSeconds = 0.0f;
    DeltaClock updateClock;
    DeltaClock flightClock;
};

extern FlightState flight;

constexpr float gravity = 1.4f;
constexpr float groundHeight = 0.0f;
constexpr float ceilingHeight = 10000.0f;
constexpr float bounceDivisor = 1.8f;
