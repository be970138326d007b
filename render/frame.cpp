#include "render/frame.h"

#include <GL/gl.h>

#include "app/display.h"

void renderFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    platformSwapBuffers(deviceContext);
}

void applyViewTransform() {}
void drawScene() {}
void setProjection() {}
