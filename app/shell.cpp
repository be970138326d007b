// The spine of the program: start-up, the message loop whose paint requests
// drive one frame each, the window's own messages and the close sequence.
// Writes ready, quitting and cloudCellList (the list itself).
//
// One frame, step by step, and the file that does each:
//   1. main                    app/main.cpp: the command line, the texture
//                              folder, then runSkavo here
//   2. start-up                runSkavo here: the window, display mode and GL
//                              context (app/display.cpp), then startScene: the
//                              render resources (render/resources.cpp), the
//                              craft and pools (startSimulation: sim/craft.cpp,
//                              sim/particles.cpp), the cloud field
//                              (render/cloud_field.cpp), the projection
//                              (render/frame.cpp)
//   3. the message loop        runMessageLoop here; the messages come from the
//                              platform layer (platform/sdl/sdl_events.cpp),
//                              which offers a paint when nothing else waits
//   4. the paint message       windowProc's msgPaint here, which runs paint()
//   5. the simulation update   updateSimulation (sim/craft.cpp): the controls
//                              step (sim/controls.cpp), the right-button lift,
//                              auto-fire (sim/emitters.cpp), then the physics
//                              step stepFlight (sim/craft.cpp), which runs the
//                              emitters and updateParticles (sim/particles.cpp)
//   6. the frame's passes      renderFrame (render/frame.cpp): clear, the view
//                              transform, then drawScene: sky dome, sun and
//                              horizon (models/draw_mesh.cpp), terrain, the
//                              craft (render/craft_model.cpp), the particles
//                              (render/particle_render.cpp), the clouds
//                              (render/cloud_field.cpp), the HUD
//                              (render/hud.cpp), the projection
//   7. the swap                platformSwapBuffers, at the end of renderFrame
//                              (platform/sdl/sdl_gl_binding.cpp)
// Between paints, a key message takes another way:
//   a. the key message         windowProc here passes it to
//   b. input                   handleInputMessage (app/input.cpp), which sets
//                              keyDown and runs
//   c. the controls step       applyControls (sim/controls.cpp) at once, so a
//                              press acts before the next frame
// Mouse moves turn the camera in app/input.cpp; the buttons set fireHeld and
// liftHeld there for the next update to read. docs/layout.md walks the same
// way.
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

// Resets the craft and allocates the pools, the cloud field and
// cloudCellList. Allocation results are not examined: a failure here has
// nobody to report to.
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
