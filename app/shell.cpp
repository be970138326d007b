// The spine of the program: start-up, the message loop whose paint requests
// drive one frame each, the window's own messages and the close sequence.
#include "app/shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/display.h"
#include "app/input.h"
#include "render/cloud_field.h"
#include "render/frame.h"
#include "render/png_loader.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "sim/random.h"

int ready = 0;
int quitting = 0;
CellEntry* cloudCellList = nullptr;

namespace {

const double viewingGamma = 0.6;

void paint()
{
    if (!ready || quitting) return;
    updateSimulation();
    renderFrame();
}

// Runs once: a second close request finds quitting set and does nothing.
void closeDown()
{
    if (quitting) return;
    releaseSceneMemory();
    if (displaySettings.fullscreen) platformChangeDisplayMode(nullptr, 0);
    quitting = 1;
    platformMakeCurrent(deviceContext, nullptr);
    platformDeleteContext(renderContext);
    platformReleaseDC(mainWindow, deviceContext);
    platformPostQuitMessage(0);
}

}  // namespace

void startScene()
{
    pngSetViewingGamma(viewingGamma);
    initRenderState();
    startSimulation();
    setProjection();
}

// Allocation results are not examined: a failure here has nobody to report
// to.
void startSimulation()
{
    resetCraft();  // allocates shotPool
    exhaustPool = allocatePool(exhaustPoolCapacity);
    flarePool = allocatePool(flarePoolCapacity);
    generateCloudField(nextRandom);
    cloudCellList = static_cast<CellEntry*>(std::calloc(cloudCellListLength, sizeof(CellEntry)));
}

bool startSkavo(InstanceHandle instance)
{
    if (!createMainWindow(instance, displaySettings.title)) {
        // The stored mode comes back in windowed mode too.
        platformChangeDisplayMode(nullptr, 0);
        if (mainWindow) platformDestroyWindow(mainWindow);
        return false;
    }
    startScene();
    ready = 1;
    return true;
}

int runSkavo(InstanceHandle instance)
{
    return startSkavo(instance) ? runMessageLoop() : 0;
}

// Handles what waits, then looks again. When nothing waits (no paint is due
// yet, or the window is minimised and offered none), get-message sleeps
// until something comes instead of the loop spinning on the empty queue.
int runMessageLoop()
{
    PlatformMessage message;
    for (;;) {
        if (quitting) return 0;
        do {
            if (!platformGetMessage(&message)) return 0;
            platformTranslateMessage(&message);
            platformDispatchMessage(&message);
        } while (platformPeekMessage());
    }
}

intptr_t windowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case msgCreate:
        if (!setupDisplay(window)) {
            platformMessageBox("Failed to Create OpenGL Rendering Context.", displaySettings.title);
            platformDestroyWindow(window);
        }
        return 1;
    case msgSize:
        // The viewport and projection keep the size they started with.
        return 1;
    case msgPaint:
        // Never marks the window painted, so the next paint follows at once.
        paint();
        return 1;
    case msgClose:
        // Not passed on: the window stays until the process ends.
        closeDown();
        return 1;
    default:
        if (handleInputMessage(message, wParam, lParam)) return 1;
        return platformDefWindowProc(window, message, wParam, lParam);
    }
}

void releaseSceneMemory()
{
    releasePool(exhaustPool);
    releasePool(shotPool);
    releasePool(flarePool);
    releaseCloudField();
    std::free(cloudCellList);
    cloudCellList = nullptr;
}
