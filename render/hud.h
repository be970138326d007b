// The one-line HUD and the frame-rate counter.
#pragma once

struct FrameRateCounter {
    int frames;
    float elapsed;
    float rate;
};
extern FrameRateCounter frameRateCounter;

float drawText(const char* text, float x, float y, float size);
char* formatNumber(char* buffer, float value, int decimals);
void drawHud(float sceneDelta);
