// Start-up, the paint-driven message loop, windowProc and shutdown.
#pragma once

#include "app/shell_state.h"
#include "platform/platform.h"

// The entry point proper: startSkavo, then the loop; returns the exit code,
// which is 0 in every case.
int runSkavo(InstanceHandle instance);
// Start-up: the main window, the scene, ready set. False when the window
// could not be made (the display's mode is put back, the window gone).
bool startSkavo(InstanceHandle instance);

// Handles every waiting message, then the next (a paint runs one frame),
// until the quit message. Returns 0.
int runMessageLoop();
intptr_t windowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Every start-up step after the window exists, in order: the texture
// loader's gamma, the render resources, startSimulation, the projection.
void startScene();
// Resets the craft and makes the scene's memory, once at start-up: the
// start-up steps that do not draw, in their order: the craft (and its shot
// pool), the exhaust and flare pools, the cloud field, cloudCellList.
void startSimulation();
// Frees exhaustPool, shotPool, flarePool, the cloud field and cloudCellList.
void releaseSceneMemory();
