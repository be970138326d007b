// vexo-top.png: the craft seen from above, painted through the hull's top
// mapping s = 0.95493 x + 0.49072, t = 0.14881 - 0.94127 z (craft model
// frame), so rim, hull panels, collar, deck, cockpit opening and the lamp
// housing fall where the geometry puts them.
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int size = 512;
constexpr float mapS = 0.95493f, offsetS = 0.49072f;
constexpr float mapT = 0.94127f, offsetT = 0.14881f;

// The hull's rings (horizontal ellipses around x = axisX).
struct Ring {
    float cz, a, b;
};
constexpr float axisX = 0.0097f;
constexpr Ring rim = {-0.3731f, 0.5231f, 0.5388f};
constexpr Ring shoulder = {-0.3875f, 0.4835f, 0.4981f};
constexpr Ring collarFoot = {-0.3956f, 0.3565f, 0.3566f};
constexpr Ring deckEdge = {-0.3970f, 0.2888f, 0.2924f};
constexpr int hullSegments = 18;  // the rings' vertex count: panel seams

// The cockpit opening: x -0.1953 … 0.2130, z -0.5429 … -0.2427, flat at -Z.
constexpr float cockpitX0 = -0.1953f, cockpitX1 = 0.2130f;
constexpr float cockpitZ0 = -0.5429f, cockpitZ1 = -0.2427f;
// The lamp housing on the -Z side of the hull.
constexpr float lampX0 = -0.0742f, lampX1 = 0.0937f;
constexpr float lampZ0 = -0.8780f, lampZ1 = -0.7467f;

const Rgba hullPlate = {0.60f, 0.64f, 0.70f, 1};
const Rgba hullPlateAlt = {0.53f, 0.57f, 0.64f, 1};
const Rgba seam = {0.22f, 0.24f, 0.28f, 1};
const Rgba rimEdge = {0.30f, 0.32f, 0.36f, 1};
const Rgba accent = {0.85f, 0.42f, 0.12f, 1};
const Rgba collarBlue = {0.22f, 0.26f, 0.45f, 1};
const Rgba deckPlate = {0.70f, 0.71f, 0.74f, 1};
const Rgba cockpitDark = {0.04f, 0.04f, 0.05f, 1};
const Rgba lampHousing = {0.45f, 0.12f, 0.10f, 1};

float ringRadius(float x, float z, const Ring& ring)
{
    const float u = (x - axisX) / ring.a;
    const float v = (z - ring.cz) / ring.b;
    return std::sqrt(u * u + v * v);
}

// Ring parameter angle in degrees, 0 at +X, 90 at +Z, as the rings count.
float ringAngle(float x, float z, const Ring& ring)
{
    const float degrees = std::atan2((z - ring.cz) / ring.b, (x - axisX) / ring.a) * 57.29578f;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Signed distance-like measure of the cockpit opening: < 1 inside. Rounded
// at +Z and the sides, straight at -Z.
float cockpitMeasure(float x, float z)
{
    const float cx = (cockpitX0 + cockpitX1) / 2, hx = (cockpitX1 - cockpitX0) / 2;
    const float u = (x - cx) / hx;
    const float v = (z - cockpitZ0) / (cockpitZ1 - cockpitZ0);  // 0 at the straight edge
    if (v < 0) return 1 - v * 50;
    const float w = v * 2 - 1;
    return std::pow(std::pow(std::fabs(u), 3.0f) + std::pow(std::max(0.0f, w), 2.5f), 1 / 3.0f);
}

// 1 on a line of the given width (in the same units as d) around d = 0.
float line(float d, float width)
{
    return 1 - smoothStep(width * 0.5f, width, std::fabs(d));
}

Rgba hullColour(float x, float z, float grime)
{
    const float rr = ringRadius(x, z, rim);
    if (rr > 1.0f) return rimEdge;
    const float angle = ringAngle(x, z, rim);
    const int panel = int(angle / (360.0f / hullSegments));
    const float seamAngle = std::fmod(angle, 360.0f / hullSegments);
    const float toSeam = std::min(seamAngle, 360.0f / hullSegments - seamAngle) * 0.0174533f * rr * rim.a;

    Rgba colour = (panel % 2) ? hullPlate : hullPlateAlt;
    colour = mix(colour, rimEdge, smoothStep(0.975f, 0.995f, rr));
    const float rs = ringRadius(x, z, shoulder);
    const float rc = ringRadius(x, z, collarFoot);
    // An orange band on the outer slope, broken at the lamp.
    const bool nearLamp = angle > 250 && angle < 290;
    if (!nearLamp) colour = mix(colour, accent, smoothStep(0.955f, 0.96f, rs) * (1 - smoothStep(0.985f, 0.99f, rs)));
    // Seams: radial between panels, around the rings where the mesh bends.
    float seams = line(toSeam, 0.004f);
    seams = std::max(seams, line(rs - 1, 0.008f));
    seams = std::max(seams, line(rc - 1, 0.01f));
    colour = mix(colour, seam, seams * 0.85f);
    // Weathering.
    const float dirt = 0.9f + 0.2f * grime;
    return {colour.r * dirt, colour.g * dirt, colour.b * dirt, 1};
}

Rgba craftColour(float x, float z, float grime)
{
    if (x > lampX0 && x < lampX1 && z > lampZ0 && z < lampZ1) {
        const float edge = std::min({x - lampX0, lampX1 - x, z - lampZ0, lampZ1 - z});
        return mix(seam, lampHousing, smoothStep(0.004f, 0.01f, edge));
    }
    const float rc = ringRadius(x, z, collarFoot);
    if (rc > 1) return hullColour(x, z, grime);
    const float rd = ringRadius(x, z, deckEdge);
    if (rd > 1) return mix(collarBlue, seam, line(rc - 1, 0.02f));

    const float cockpit = cockpitMeasure(x, z);
    if (cockpit < 1) return cockpitDark;
    // The deck: light plates in a fine grid, a trim around the opening.
    const float gx = std::fmod(std::fabs(x - axisX) + 0.02f, 0.08f);
    const float gz = std::fmod(std::fabs(z + 0.4f) + 0.02f, 0.08f);
    Rgba colour = mix(deckPlate, seam, std::max(line(gx, 0.004f), line(gz, 0.004f)) * 0.5f);
    colour = mix(colour, accent, 1 - smoothStep(1.0f, 1.08f, cockpit));
    colour = mix(colour, seam, line(rd - 1, 0.03f));
    const float dirt = 0.93f + 0.14f * grime;
    return {colour.r * dirt, colour.g * dirt, colour.b * dirt, 1};
}

}  // namespace

Canvas paintCraftTop()
{
    Canvas canvas = makeCanvas("vexo-top.png", size, size, 3, rimEdge);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float s = (x + 0.5f) / size;
            const float t = (y + 0.5f) / size;
            const float modelX = (s - offsetS) / mapS;
            const float modelZ = (offsetT - t) / mapT;
            const float grime = fractalNoise(x / 32.0f, y / 32.0f, size / 32, 4, 211);
            texel(canvas, x, y) = craftColour(modelX, modelZ, grime);
        }
    }
    return canvas;
}
