// What the controls step keeps between steps. The initialisers are the
// start values; resetSimulation puts them back.
//   controls  written by sim/controls.cpp only; read by render/frame.cpp
//             (cloudsShown)
#pragma once

#include "app/delta_clock.h"

constexpr float fireKeyRest = 0.14f;  // the fire timer's value while X is up

struct ControlsState {
    int keyLatch[256] = {};  // set while a press key is seen down
    // Starts at its rest value too: X held in the very first controls step
    // (a key event before the first frame, with the first delta of 0) fires
    // at once like any other first press. It rests at 0.14f, above 0.14.
    float fireKeyTimer = fireKeyRest;
    int cloudsShown = 0;       // toggled by C
    DeltaClock controlsClock;  // shared by the key events and the frame update
};

extern ControlsState controls;

