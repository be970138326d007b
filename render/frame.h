// One frame: clear, view transform, every pass in order, present.
#pragma once

void renderFrame();
void applyViewTransform();
void drawScene();
void setProjection();
