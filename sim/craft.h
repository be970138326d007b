// The flight model: start-up reset, the per-frame update and the physics step.
#pragma once

#include "sim/flight_state.h"

// Resets the craft alone to its start values; also allocates shotPool and
// clears liftHeld.
void resetCraft();
// Once per frame: controls, the right-button lift, auto-fire, then stepFlight.
void updateSimulation();
// The physics step: emitters, integration, bounces, particle update.
void stepFlight();
