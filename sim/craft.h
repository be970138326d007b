// The flown craft's state and flight model.
#pragma once

struct Vec3 {
    float x, y, z;
};

struct CraftState {
    Vec3 position;
    Vec3 velocity;
    float heading;
    float drive;
    float thrust;
    float turnRate;
    float pitch;
    float roll;
};

extern CraftState craft;
extern const Vec3 startPosition;
extern double flightClockMs;
extern float autoFireTimer;

void resetCraft();
void updateSimulation();
void stepFlight();
