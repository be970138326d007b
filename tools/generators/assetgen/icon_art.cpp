// Paints the desktop icons (icon_art.h) from the logo and writes them as
// ICON_DIR/skavo-SIZE.png.
#include "icon_art.h"

#include "painters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shapes are placed in unit coordinates (0, 0 top left, 1, 1 bottom right),
// so every size shows the same picture.
constexpr float badgeInset = 1.0f / 16;
constexpr float badgeCorner = 0.2f;
const Rgba skyTop = {0.02f, 0.03f, 0.12f, 1};
const Rgba skyLow = {0.16f, 0.15f, 0.32f, 1};
const Rgba hullDark = {0.20f, 0.22f, 0.30f, 1};
const Rgba hullLight = {0.62f, 0.65f, 0.74f, 1};
const Rgba rimBlue = {0.30f, 0.45f, 1.0f, 1};
const Rgba domeColour = {0.78f, 0.80f, 1.0f, 1};
const Rgba nozzleGlow = {1.0f, 0.25f, 0.35f, 1};

// The logo's lettering across the lower part of the badge.
constexpr float logoSpan = 0.86f;
constexpr float logoCentreY = 0.77f;

constexpr int supersamples = 4;  // per pixel and axis
constexpr int starCount = 14;

// 1 on the edge of the ellipse centred at (cu, cv) with radii ru, rv; less
// inside it.
float ellipse(float u, float v, float cu, float cv, float ru, float rv)
{
    const float du = (u - cu) / ru, dv = (v - cv) / rv;
    return du * du + dv * dv;
}

bool insideBadge(float u, float v)
{
    const float lo = badgeInset + badgeCorner, hi = 1 - badgeInset - badgeCorner;
    const float du = std::max({lo - u, u - hi, 0.0f});
    const float dv = std::max({lo - v, v - hi, 0.0f});
    return u >= badgeInset && u <= 1 - badgeInset && v >= badgeInset && v <= 1 - badgeInset &&
           du * du + dv * dv <= badgeCorner * badgeCorner;
}

// The badge's colour at one point, opaque inside it and clear outside.
Rgba badgePoint(float u, float v, float pixel)
{
    if (!insideBadge(u, v)) return {0, 0, 0, 0};
    Rgba c = mix(skyTop, skyLow, smoothStep(0.1f, 0.95f, v));

    // Stars in the sky above the saucer, each about one pixel wide.
    for (int i = 0; i < starCount; ++i) {
        const float su = 0.12f + 0.76f * hashUnit(uint32_t(i), 1, 77);
        const float sv = 0.10f + 0.45f * hashUnit(uint32_t(i), 2, 77);
        const float radius = std::max(0.6f * pixel, 0.008f);
        if (ellipse(u, v, su, sv, radius, radius) <= 1) c = mix(c, Rgba{1, 1, 1, 1}, 0.5f + 0.5f * hashUnit(uint32_t(i), 3, 77));
    }

    // The saucer: the nozzle's glow under the hull, the hull with its blue
    // rim band, and the dome on top.
    const float glow = ellipse(u, v, 0.5f, 0.50f, 0.17f, 0.07f);
    if (glow < 1) c = mix(c, nozzleGlow, 0.8f * (1 - glow));
    if (ellipse(u, v, 0.5f, 0.435f, 0.33f, 0.075f) <= 1) {
        c = mix(hullLight, hullDark, smoothStep(0.38f, 0.50f, v));
        if (std::fabs(v - 0.45f) < 0.012f) c = rimBlue;
    }
    if (v < 0.42f && ellipse(u, v, 0.5f, 0.42f, 0.13f, 0.13f) <= 1) {
        const float shine = ellipse(u, v, 0.46f, 0.35f, 0.06f, 0.05f);
        c = mix(domeColour, Rgba{1, 1, 1, 1}, shine < 1 ? 1 - shine : 0);
    }
    return c;
}

// The mean of straight-alpha colours, weighted by their alpha.
struct Accumulator {
    float r = 0, g = 0, b = 0, a = 0, weight = 0;
    void add(const Rgba& c, float w)
    {
        r += c.r * c.a * w;
        g += c.g * c.a * w;
        b += c.b * c.a * w;
        a += c.a * w;
        weight += w;
    }
    Rgba mean() const
    {
        if (a <= 0 || weight <= 0) return {0, 0, 0, 0};
        return {r / a, g / a, b / a, a / weight};
    }
};

float overlap(float lo0, float hi0, float lo1, float hi1)
{
    return std::max(0.0f, std::min(hi0, hi1) - std::max(lo0, lo1));
}

// The logo reduced into the rectangle (x0, y0, width, height) of the icon,
// in icon pixels, each icon pixel the area-weighted mean of the logo texels
// it covers; laid over what is there.
void drawLogo(const Canvas& logo, float x0, float y0, float width, float height, Canvas& icon)
{
    const float scaleX = logo.width / width, scaleY = logo.height / height;
    for (int y = std::max(0, int(y0)); y < std::min(icon.height, int(std::ceil(y0 + height))); ++y) {
        for (int x = std::max(0, int(x0)); x < std::min(icon.width, int(std::ceil(x0 + width))); ++x) {
            // The pixel's footprint in logo texels.
            const float lx0 = (x - x0) * scaleX, lx1 = (x + 1 - x0) * scaleX;
            const float ly0 = (y - y0) * scaleY, ly1 = (y + 1 - y0) * scaleY;
            Accumulator sum;
            for (int ty = std::max(0, int(ly0)); ty < std::min(logo.height, int(std::ceil(ly1))); ++ty) {
                const float wy = overlap(ly0, ly1, float(ty), ty + 1.0f);
                for (int tx = std::max(0, int(lx0)); tx < std::min(logo.width, int(std::ceil(lx1))); ++tx)
                    sum.add(logo.texels[size_t(ty) * logo.width + tx], wy * overlap(lx0, lx1, float(tx), tx + 1.0f));
            }
            // Texels outside the logo count as clear.
            sum.weight = (lx1 - lx0) * (ly1 - ly0);
            texel(icon, x, y) = over(sum.mean(), texel(icon, x, y));
        }
    }
}

}  // namespace

Canvas paintIcon(const Canvas& logo, int size)
{
    Canvas icon = makeCanvas("skavo.png", size, size, 4, {0, 0, 0, 0});
    const float pixel = 1.0f / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Accumulator sum;
            for (int sy = 0; sy < supersamples; ++sy) {
                for (int sx = 0; sx < supersamples; ++sx) {
                    const float u = (x + (sx + 0.5f) / supersamples) * pixel;
                    const float v = (y + (sy + 0.5f) / supersamples) * pixel;
                    sum.add(badgePoint(u, v, pixel), 1);
                }
            }
            texel(icon, x, y) = sum.mean();
        }
    }
    const float width = logoSpan * size;
    const float height = width * logo.height / logo.width;
    drawLogo(logo, (size - width) / 2, logoCentreY * size - height / 2, width, height, icon);
    return icon;
}

int iconMain(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: skavo-assetgen --icons ICON_DIR FONT_FILE SIZE...\n");
        return 2;
    }
    std::vector<Canvas> glyphs;
    Canvas logo;
    if (!paintLettering(argv[3], glyphs, logo)) {
        std::fprintf(stderr, "skavo-assetgen: cannot open the font %s\n", argv[3]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "skavo-assetgen: icon size %s is not a number from 16 to 1024\n", argv[i]);
            return 2;
        }
        const std::string path = std::string(argv[2]) + "/skavo-" + argv[i] + ".png";
        if (!writePng(paintIcon(logo, int(size)), path, PngUse::review)) return 1;
    }
    return 0;
}
