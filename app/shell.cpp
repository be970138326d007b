#include "app/shell.h"

int ready = 0;
int quitting = 0;
CellEntry* cloudCellList = nullptr;

int runSkavo(InstanceHandle) { return 0; }
int runMessageLoop() { return 0; }
intptr_t windowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return platformDefWindowProc(window, message, wParam, lParam);
}
void releaseSceneMemory() {}
