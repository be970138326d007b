#include "render/frame.h"

void renderFrame() {}
void applyViewTransform() {}
void drawScene() {}
void setProjection() {}
