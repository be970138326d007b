// Start-up, the paint-driven message loop, windowProc and shutdown.
#pragma once

#include "platform/platform.h"

extern int ready;     // set once start-up has finished
extern int quitting;  // set by the close sequence

struct CellEntry {
    float x, y, z;
};
constexpr int cloudCellListLength = 41;
extern CellEntry* cloudCellList;

// The entry point proper; main() hands it the instance. Returns the exit code.
int runSkavo(InstanceHandle instance);

int runMessageLoop();
intptr_t windowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void releaseSceneMemory();
