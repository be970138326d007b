// The sky's textures: the star field of the dome, the canopy's reflection
// map, the sun and the band of distant hills.
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

// stars24.png: tiles in both directions on the dome.
constexpr int starSize = 512;
constexpr int starCount = 1400;
const Rgba nightSky = {0.012f, 0.016f, 0.045f, 1};
const Rgba milkyHaze = {0.07f, 0.075f, 0.11f, 1};

// phong.png: a sphere map; the light sits up and to the left of the viewer.
constexpr int sphereSize = 256;
constexpr float highlightSharpness = 60;
constexpr float lightX = -0.35f, lightY = 0.55f, lightZ = 0.76f;

// sun32.png: the disc covers discRadius of the half-width, the glow the rest.
constexpr int sunSize = 128;
constexpr float discRadius = 0.28f;
const Rgba sunCore = {1.0f, 0.98f, 0.90f, 1};
const Rgba sunGlow = {1.0f, 0.78f, 0.45f, 1};

// horizon_a.png: the band runs four times around; t = 0 is its upper edge.
constexpr int horizonWidth = 1024;
constexpr int horizonHeight = 128;
const Rgba farHills = {0.43f, 0.50f, 0.60f, 1};
const Rgba nearHills = {0.26f, 0.33f, 0.34f, 1};
const Rgba haze = {0.66f, 0.71f, 0.78f, 1};

float distanceWrapped(float a, float b, int period)
{
    float d = std::fabs(a - b);
    return d > period / 2.0f ? period - d : d;
}

void addStar(Canvas& canvas, float cx, float cy, float radius, Rgba colour)
{
    const int reach = int(std::ceil(radius * 3));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = (int(cx) + dx + starSize) % starSize;
            const int y = (int(cy) + dy + starSize) % starSize;
            const float ddx = distanceWrapped(x + 0.5f, cx, starSize);
            const float ddy = distanceWrapped(y + 0.5f, cy, starSize);
            const float falloff = std::exp(-(ddx * ddx + ddy * ddy) / (2 * radius * radius));
            Rgba& t = texel(canvas, x, y);
            t.r += colour.r * falloff;
            t.g += colour.g * falloff;
            t.b += colour.b * falloff;
        }
    }
}

}  // namespace

Canvas paintStars()
{
    Canvas canvas = makeCanvas("stars24.png", starSize, starSize, 3, nightSky);
    for (int y = 0; y < starSize; ++y) {
        for (int x = 0; x < starSize; ++x) {
            const float cloud = smoothStep(0.5f, 0.85f, fractalNoise(x / 64.0f, y / 64.0f, starSize / 64, 4, 5));
            texel(canvas, x, y) = mix(nightSky, milkyHaze, cloud * 0.6f);
        }
    }
    for (int i = 0; i < starCount; ++i) {
        const float x = hashUnit(i, 1, 77) * starSize;
        const float y = hashUnit(i, 2, 77) * starSize;
        // Most stars faint, a few bright: brightness follows a steep power.
        const float magnitude = std::pow(hashUnit(i, 3, 77), 6.0f);
        const float brightness = 0.25f + 0.75f * magnitude;
        const float radius = 0.45f + 0.9f * magnitude;
        const float tint = hashUnit(i, 4, 77);
        const Rgba colour = tint < 0.2f ? Rgba{1.0f, 0.85f, 0.7f, 1}
                          : tint < 0.45f ? Rgba{0.75f, 0.85f, 1.0f, 1}
                                         : Rgba{1, 1, 1, 1};
        addStar(canvas, x, y, radius, {colour.r * brightness, colour.g * brightness, colour.b * brightness, 1});
    }
    for (Rgba& t : canvas.texels) t = {clamp01(t.r), clamp01(t.g), clamp01(t.b), 1};
    return canvas;
}

Canvas paintSphereMap()
{
    Canvas canvas = makeCanvas("phong.png", sphereSize, sphereSize, 3, {0, 0, 0, 1});
    const float lightLength = std::sqrt(lightX * lightX + lightY * lightY + lightZ * lightZ);
    for (int y = 0; y < sphereSize; ++y) {
        for (int x = 0; x < sphereSize; ++x) {
            // Sphere-map coordinates back to the reflected direction; t = 0
            // (row 0) is the downward reflection.
            float u = 2 * (x + 0.5f) / sphereSize - 1;
            float v = 2 * (y + 0.5f) / sphereSize - 1;
            const float r2 = u * u + v * v;
            if (r2 > 1) {
                const float r = std::sqrt(r2);
                u /= r;
                v /= r;
            }
            const float nz = std::sqrt(std::max(0.0f, 1 - u * u - v * v));
            const float rx = 2 * nz * u, ry = 2 * nz * v, rz = 2 * nz * nz - 1;
            // A dim sky above, darker ground below, a soft highlight.
            const float up = ry * 0.5f + 0.5f;
            Rgba colour = mix(Rgba{0.10f, 0.10f, 0.12f, 1}, Rgba{0.42f, 0.48f, 0.58f, 1}, smoothStep(0.3f, 0.8f, up));
            const float facing = std::max(0.0f, (rx * lightX + ry * lightY + rz * lightZ) / lightLength);
            const float highlight = std::pow(facing, highlightSharpness) + 0.25f * std::pow(facing, 6.0f);
            colour = {clamp01(colour.r + highlight), clamp01(colour.g + highlight), clamp01(colour.b + 0.95f * highlight), 1};
            texel(canvas, x, y) = colour;
        }
    }
    return canvas;
}

Canvas paintSun()
{
    Canvas canvas = makeCanvas("sun32.png", sunSize, sunSize, 4, {0, 0, 0, 0});
    // Border texels end fully transparent: the glow reaches 0 before them.
    const float edge = (sunSize / 2.0f - 1.5f) / (sunSize / 2.0f);
    for (int y = 0; y < sunSize; ++y) {
        for (int x = 0; x < sunSize; ++x) {
            const float dx = (x + 0.5f) / (sunSize / 2.0f) - 1;
            const float dy = (y + 0.5f) / (sunSize / 2.0f) - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float disc = 1 - smoothStep(discRadius - 0.02f, discRadius + 0.02f, r);
            const float g = 1 - smoothStep(discRadius, edge, r);
            const float glow = 0.75f * g * g * g;
            Rgba colour = mix(sunGlow, sunCore, disc);
            colour.a = std::max(disc, glow);
            texel(canvas, x, y) = colour;
        }
    }
    return canvas;
}

Canvas paintHorizon()
{
    Canvas canvas = makeCanvas("horizon_a.png", horizonWidth, horizonHeight, 4, {0, 0, 0, 0});
    for (int x = 0; x < horizonWidth; ++x) {
        // Ridge lines as t of the silhouette; periodic in x so the band tiles.
        const float s = (x + 0.5f) / horizonWidth;
        const float far = 0.56f - 0.16f * fractalNoise(s * 8, 0.5f, 8, 5, 31)
                        - 0.03f * std::sin(2 * pi * s * 3);
        const float near = 0.74f - 0.12f * fractalNoise(s * 12, 3.5f, 12, 5, 47);
        for (int y = 0; y < horizonHeight; ++y) {
            const float t = (y + 0.5f) / horizonHeight;
            const float pixel = 1.0f / horizonHeight;
            const float farCover = smoothStep(far - pixel, far + pixel, t);
            const float nearCover = smoothStep(near - pixel, near + pixel, t);
            // Haze thickens towards the ground and lingers above the ridges.
            const float depthHaze = smoothStep(far, 1.0f, t);
            const Rgba farColour = mix(farHills, haze, 0.35f * (1 - depthHaze));
            const Rgba nearColour = mix(nearHills, haze, 0.3f * smoothStep(near + 0.2f, near, t));
            Rgba colour = {haze.r, haze.g, haze.b, 0.45f * smoothStep(far - 0.18f, far, t)};
            colour = over({farColour.r, farColour.g, farColour.b, farCover}, colour);
            colour = over({nearColour.r, nearColour.g, nearColour.b, nearCover}, colour);
            // The band repeats in t as well: fade the lowest rows (under
            // the ground) and keep the top rows clear, so neither edge
            // bleeds into the other.
            colour.a *= smoothStep(1.0f, 0.94f, t) * smoothStep(0.0f, 0.06f, t);
            texel(canvas, x, y) = colour;
        }
    }
    return canvas;
}
