// The one-line HUD and the frame-rate counter.
#pragma once

struct FrameRateCounter {
    int frames;     // frames since the last rate update
    float elapsed;  // seconds since the last rate update, surplus carried
    float rate;     // frames per second shown on the HUD
};
extern FrameRateCounter frameRateCounter;  // written by drawHud only

// Room for any float at one decimal: '-', 39 digits, '.', one decimal and the
// terminator, so no value the craft reaches can overrun the HUD's buffer.
constexpr int hudNumberBufferSize = 48;

// Draws text in normalised device coordinates with its first pen point at
// (x, y) and returns the end x, x + n * 0.065 * size. Leaves texturing on,
// white colour, blending (source alpha, one minus source alpha), identity
// projection, the modelview translated to (x, y); depth test and lighting on.
float drawText(const char* text, float x, float y, float size);

// Fixed-point text of value with exactly `decimals` digits after the point:
// 17 significant digits, then rounded half away from zero at the last kept
// digit; '-' for any negative value, also one that rounds to zero. The caller
// provides room for the text. Non-finite values give "INF", "-INF" or "NAN".
char* formatNumber(char* buffer, float value, int decimals);

// Counts the frame and draws the line of frame rate and flight values.
void drawHud(float sceneDelta);
