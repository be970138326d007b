// Keys into craft and camera changes.
#pragma once

#include "app/delta_clock.h"

constexpr float fireKeyRest = 0.14f;  // the fire timer's value while X is up

extern int keyLatch[256];    // set while a press key is seen down
extern float fireKeyTimer;   // rests at 0.14f, above 0.14, so a press fires at once
extern int cloudsShown;      // toggled by C
extern DeltaClock controlsClock;  // shared by the key events and the frame update

// Runs after every key event and once per frame; does nothing once closing
// has begun. Rates are per second of its own delta.
void applyControls();
