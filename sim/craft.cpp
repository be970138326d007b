#include "sim/craft.h"

CraftState craft;
const Vec3 startPosition = {552.6f, 0.0f, 78.6f};
double flightClockMs = 0.0;
float autoFireTimer = 0.0f;

void resetCraft() {}
void updateSimulation() {}
void stepFlight() {}
