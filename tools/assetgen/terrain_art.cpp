// The landscape texture, painted from the terrain mesh itself: every texel
// is a world point under the terrain's world mapping, and its colour comes
// from the height and slope of the triangle above it, so colour follows
// relief wherever the mesh puts it.
#include "painters.h"

#include "models/mesh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int size = 1024;
// The terrain's world mapping: s = (x + originX) / span, t = (originZ - z) / span.
constexpr float originX = 1959.06f;
constexpr float originZ = 2030.08f;
constexpr float span = 3945.6f;

// Heights (world units) where the ground changes character.
constexpr float riverBank = 4.0f;      // below: wet earth, then river floor below 0
constexpr float plainsHeight = 34.0f;  // the margins' flat plains
constexpr float treeLine = 420.0f;     // grass thins out to rock above
constexpr float snowLine = 700.0f;     // snow starts, full from snowFull
constexpr float snowFull = 880.0f;
// Slope as 1 - normal.y: rock shows from rockSlope, all rock at cliffSlope.
constexpr float rockSlope = 0.12f;
constexpr float cliffSlope = 0.30f;

const Rgba grass = {0.30f, 0.42f, 0.17f, 1};
const Rgba dryGrass = {0.45f, 0.46f, 0.24f, 1};
const Rgba earth = {0.42f, 0.33f, 0.22f, 1};
const Rgba wetEarth = {0.28f, 0.24f, 0.18f, 1};
const Rgba riverFloor = {0.16f, 0.19f, 0.20f, 1};
const Rgba rock = {0.45f, 0.42f, 0.39f, 1};
const Rgba darkRock = {0.30f, 0.28f, 0.27f, 1};
const Rgba snow = {0.92f, 0.93f, 0.96f, 1};

// Light direction for the baked relief shading (from the upper left).
constexpr float sunX = -0.45f, sunY = 0.80f, sunZ = 0.40f;

struct Ground {
    float height;
    float normal[3];
    bool covered;
};

// Heights and normals of the mesh, rasterised into texel space through the
// world mapping (computed from x and z, so it holds for every corner).
void rasteriseTerrain(std::vector<Ground>& ground)
{
    const MeshRecord& mesh = meshCatalogue[terrain];
    for (int i = 0; i + 2 < mesh.cornerCount; i += 3) {
        const MeshCorner* c = mesh.corners + i;
        float u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = (c[k].position[0] + originX) / span * size - 0.5f;
            v[k] = (originZ - c[k].position[2]) / span * size - 0.5f;
        }
        const float area = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({u[0], u[1], u[2]}))));
        const int x1 = std::min(size - 1, int(std::ceil(std::max({u[0], u[1], u[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({v[0], v[1], v[2]}))));
        const int y1 = std::min(size - 1, int(std::ceil(std::max({v[0], v[1], v[2]}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float w[3];
                for (int k = 0; k < 3; ++k) {
                    const int a = (k + 1) % 3, b = (k + 2) % 3;
                    w[k] = ((u[b] - u[a]) * (y - v[a]) - (x - u[a]) * (v[b] - v[a])) / area;
                }
                if (w[0] < -1e-4f || w[1] < -1e-4f || w[2] < -1e-4f) continue;
                Ground& g = ground[size_t(y) * size + x];
                g.covered = true;
                g.height = w[0] * c[0].position[1] + w[1] * c[1].position[1] + w[2] * c[2].position[1];
                float n[3];
                for (int j = 0; j < 3; ++j) n[j] = w[0] * c[0].normal[j] + w[1] * c[1].normal[j] + w[2] * c[2].normal[j];
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (int j = 0; j < 3; ++j) g.normal[j] = length > 0 ? n[j] / length : (j == 1);
            }
        }
    }
}

Rgba groundColour(const Ground& g, float detail, float patch)
{
    const float slope = 1 - g.normal[1];
    const float h = g.height + (detail - 0.5f) * 40;  // ragged boundaries

    Rgba colour = mix(grass, dryGrass, smoothStep(0.35f, 0.75f, patch));
    colour = mix(colour, earth, smoothStep(0.62f, 0.85f, patch) * 0.8f);
    colour = mix(colour, rock, smoothStep(treeLine - 80, treeLine + 120, h));
    if (g.height < riverBank) colour = mix(wetEarth, colour, smoothStep(0, riverBank, g.height));
    if (g.height < 0) colour = mix(colour, riverFloor, smoothStep(0, -25, g.height) * 0.9f + 0.1f);

    const Rgba cliff = mix(rock, darkRock, detail);
    colour = mix(colour, cliff, smoothStep(rockSlope, cliffSlope, slope + (detail - 0.5f) * 0.06f));
    // Snow settles less on steep faces.
    const float snowCover = smoothStep(snowLine, snowFull, h) * (1 - smoothStep(0.35f, 0.6f, slope));
    colour = mix(colour, snow, snowCover);

    const float light = g.normal[0] * sunX + g.normal[1] * sunY + g.normal[2] * sunZ;
    const float shade = 0.78f + 0.28f * light + (detail - 0.5f) * 0.12f;
    return {clamp01(colour.r * shade), clamp01(colour.g * shade), clamp01(colour.b * shade), 1};
}

}  // namespace

Canvas paintTerrain()
{
    // Where the mesh leaves a texel uncovered (or there is no mesh yet) the
    // ground is taken as flat plain.
    std::vector<Ground> ground(size_t(size) * size, Ground{plainsHeight, {0, 1, 0}, false});
    rasteriseTerrain(ground);

    Canvas canvas = makeCanvas("terrain_1024c.png", size, size, 3, {0, 0, 0, 1});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The texture repeats at the terrain's margins: tile the noise too.
            const float detail = fractalNoise(x / 8.0f, y / 8.0f, size / 8, 4, 11);
            const float patch = fractalNoise(x / 64.0f, y / 64.0f, size / 64, 4, 23);
            texel(canvas, x, y) = groundColour(ground[size_t(y) * size + x], detail, patch);
        }
    }
    return canvas;
}
