// The HUD: glyph-by-glyph text on the billboard quad, fixed-point number
// formatting, and the line of frame rate and flight values. Writes
// frameRateCounter.
#include "render/hud.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/resources.h"
#include "sim/flight_state.h"

FrameRateCounter frameRateCounter = {0, 0.0f, 0.0f};

namespace {

constexpr float penAdvance = 0.065f;  // per character and unit of size
constexpr float glyphWidth = 0.6f;    // the quad's width per unit of size

constexpr float hudLeft = -0.99f;
constexpr float hudBaseline = -0.9f;
constexpr float labelSize = 0.5f;
constexpr float valueSize = 0.6f;

constexpr int significantDigits = 17;

bool hasGlyph(int code) { return code >= glyphFirstCode && code <= glyphLastCode; }

int glyphSlot(int code) { return glyphFirstSlot + (code - glyphFirstCode); }

void copyText(char* out, const char* text)
{
    while (*text) *out++ = *text++;
    *out = '\0';
}

}  // namespace

float drawText(const char* text, float x, float y, float size)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTranslatef(x, y, 0.0f);

    const float advance = penAdvance * size;
    int n = 0;
    for (; text[n] != '\0'; ++n) {
        glPushMatrix();
        glTranslatef(static_cast<float>(n) * advance, 0.0f, 0.0f);
        // The space and any character without a glyph take their advance
        // and draw nothing; only '!' … 'Z' index the glyph slots.
        const int code = static_cast<unsigned char>(text[n]);
        if (hasGlyph(code)) {
            glPushMatrix();
            glScalef(glyphWidth * size, size, size);
            glBindTexture(GL_TEXTURE_2D, textureTable[glyphSlot(code)]);
            glCallList(billboardQuadList);
            glPopMatrix();
        }
        glPopMatrix();
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    return x + static_cast<float>(n) * advance;
}

char* formatNumber(char* buffer, float value, int decimals)
{
    const double magnitude = std::fabs(static_cast<double>(value));
    char* out = buffer;
    if (std::isnan(magnitude)) {
        copyText(out, "NAN");
        return buffer;
    }
    if (value < 0.0f) *out++ = '-';
    if (std::isinf(magnitude)) {
        copyText(out, "INF");
        return buffer;
    }
    if (decimals < 0) decimals = 0;

    // D: the kept digits from the first significant one; digits past `count`
    // are zeros. P (pointPosition): digits of the magnitude before the point.
    char digits[significantDigits];
    int count = 0;
    int pointPosition = 0;
    if (magnitude != 0.0) {
        // The expansion to 17 significant digits: "d.dddddddddddddddde±x".
        char expansion[32];
        std::snprintf(expansion, sizeof expansion, "%.*e", significantDigits - 1, magnitude);
        char significant[significantDigits];
        significant[0] = expansion[0];
        for (int i = 1; i < significantDigits; ++i) significant[i] = expansion[i + 1];
        pointPosition = std::atoi(expansion + significantDigits + 2) + 1;

        const int kept = pointPosition + decimals;
        count = kept < 0 ? 0 : (kept < significantDigits ? kept : significantDigits);
        for (int i = 0; i < count; ++i) digits[i] = significant[i];
        // Half away from zero: the first digit cut off decides. When nothing
        // is kept that is the leading digit, or a zero in front of it.
        const bool roundUp = kept >= 0 && kept < significantDigits && significant[kept] >= '5';
        if (roundUp) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9') --i;
            if (i >= 0) {
                ++digits[i];
                count = i + 1;  // the nines after it became zeros
            } else {
                // The carry adds a digit in front: D becomes 1 then zeros.
                digits[0] = '1';
                count = 1;
                ++pointPosition;
            }
        }
    }
    const int length = pointPosition + decimals > 0 ? pointPosition + decimals : 0;
    auto digitAt = [&](int index) { return index < count ? digits[index] : '0'; };

    int index = 0;
    if (pointPosition > 0) {
        for (; index < pointPosition; ++index) *out++ = digitAt(index);
    } else {
        *out++ = '0';
    }
    if (decimals > 0) *out++ = '.';
    const int leadingZeros = pointPosition < 0 ? std::min(-pointPosition, decimals) : 0;
    for (int i = 0; i < leadingZeros; ++i) *out++ = '0';
    for (; index < length; ++index) *out++ = digitAt(index);
    *out = '\0';
    return buffer;
}

// Expects nothing of the passes before it: drawText sets up every switch it
// needs. Leaves what drawText leaves (hud.h): texturing on, white colour,
// blend (source alpha, one minus source alpha), identity projection and
// model-view translated to the last text's pen point, depth test and
// lighting on.
void drawHud(float sceneDelta)
{
    FrameRateCounter& counter = frameRateCounter;
    counter.frames += 1;
    counter.elapsed += sceneDelta;
    if (counter.elapsed > 1.0f) {
        counter.rate = static_cast<float>(counter.frames) / counter.elapsed;
        counter.elapsed -= 1.0f;
        counter.frames = 0;
    }

    struct HudItem {
        const char* label;
        float value;
    };
    const HudItem items[] = {
        {"FPS:", counter.rate},
        {"THRUST:", craft.thrust},
        {"HEADING:", craft.heading},
        {"TURN.VEL:", craft.turnRate},
        {"PITCH:", craft.pitch},
    };

    char number[hudNumberBufferSize];
    float x = hudLeft;
    bool firstItem = true;
    for (const HudItem& item : items) {
        if (!firstItem) x = drawText(" ", x, hudBaseline, labelSize);
        firstItem = false;
        x = drawText(item.label, x, hudBaseline, labelSize);
        x = drawText(formatNumber(number, item.value, 1), x, hudBaseline, valueSize);
    }
}
