#include "render/hud.h"

FrameRateCounter frameRateCounter = {0, 0.0f, 0.0f};
float drawText(const char*, float x, float, float) { return x; }
char* formatNumber(char* buffer, float, int) { buffer[0] = 0; return buffer; }
void drawHud(float) {}
