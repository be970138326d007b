// Keys into craft and camera changes.
#pragma once

#include "sim/controls_state.h"

// Runs after every key event and once per frame; does nothing once closing
// has begun. Rates are per second of its own delta.
void applyControls();
