// Puts every piece of simulation state back to its start value, so each test
// begins from the state the program has after start-up, and gives an
// independent model of the generator for checking draws.
#pragma once

#include <cstdint>
#include <cstring>

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/scripted/scripted_platform.h"
#include "render/camera_state.h"
#include "sim/controls.h"
#include "sim/craft.h"
#include "sim/emitters.h"
#include "sim/particles.h"
#include "sim/random.h"
#include "sim/reset.h"

inline void releaseTestPools()
{
    releasePool(exhaustPool);
    releasePool(shotPool);
    releasePool(flarePool);
}

// Resets what a sim test reads: the app's input flags, quitting and the
// camera as the program starts them, then sim/ as start-up leaves it.
inline void resetSimulationState()
{
    std::memset(keyDown, 0, sizeof keyDown);
    fireHeld = 0;
    liftHeld = 0;
    quitting = 0;
    camera = cameraAtStart;
    resetSimulation();
}

// A fresh scripted platform (clock at 1000 ms, cursor at the look centre)
// with the program's main window, so that messages sent to it reach the
// real windowProc; then the simulation state of a program just started.
inline void startScriptedProgram()
{
    ready = 0;
    quitting = 0;
    scriptedReset();
    mainWindow = nullptr;
    createMainWindow(platformInstance(), displaySettings.title);
    resetSimulationState();
    ready = 1;
}

// One frame's simulation update at the given clock time, as the paint case
// runs it.
inline void frameAt(uint32_t ms)
{
    scripted.clockMs = ms;
    updateSimulation();
}

// One key or button message through the real windowProc at the given time.
inline void messageAt(uint32_t ms, uint32_t message, uintptr_t wParam = 0)
{
    scripted.clockMs = ms;
    windowProc(mainWindow, message, wParam, 0);
}

// The generator written out again from its definition, in 64-bit arithmetic
// with an explicit modulus, to check the draws the code takes.
struct ReferenceRandom {
    uint64_t state = 1;
    int next()
    {
        state = (state * 214013u + 2531011u) % 4294967296u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    float uniform() { return static_cast<float>(next()) / 32767.0f; }
    float centred() { return uniform() - 0.5f; }
};
