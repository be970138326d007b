// The scene the benchmark puts behind the real shell: start-up steps that
// do nothing and a frame that only clears and presents, as the bare loop
// does. The frame counts itself and closes the window when time is up,
// the way Escape would.
#include <GL/gl.h>

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "render/cloud_field.h"
#include "render/frame.h"
#include "render/png_loader.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "bench.h"

Particle* exhaustPool = nullptr;
Particle* shotPool = nullptr;
Particle* flarePool = nullptr;

BenchRun shellRun;

void pngSetViewingGamma(double) {}
void initRenderState() {}
int unloadedTextureCount() { return 0; }  // the empty scene loads none
void resetCraft() {}
Particle* allocatePool(int) { return nullptr; }
void releasePool(Particle*& pool) { pool = nullptr; }
void generateCloudField(int (*)()) {}
int nextRandom() { return 0; }
void releaseCloudField() {}
void setProjection() {}
void updateSimulation() {}
int handleInputMessage(uint32_t, uintptr_t, intptr_t) { return 0; }

void renderFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platformSwapBuffers(deviceContext);
    if (countFrame(shellRun)) platformSendMessage(mainWindow, msgClose, 0, 0);
}
