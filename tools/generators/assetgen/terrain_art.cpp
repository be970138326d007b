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
constexpr float riverBank = 4.0f;      // below: wet soil, then river bed below 0
constexpr float plainsHeight = 34.0f;  // the margins' flat plains
constexpr float treeLine = 420.0f;     // grass gives way to scree and rock above
constexpr float snowLine = 620.0f;     // snow starts, full from snowFull
constexpr float snowFull = 800.0f;
// Slope as 1 - normal.y: scree from screeSlope, rock from rockSlope, all
// rock at cliffSlope.
constexpr float screeSlope = 0.06f;
constexpr float rockSlope = 0.16f;
constexpr float cliffSlope = 0.42f;

// Colours as seen (after the loader's gamma), before the baked shading. The
// ground is lit dimly at night, so even the river bed stays mid-toned.
const Rgba grass = {0.32f, 0.45f, 0.18f, 1};
const Rgba dryGrass = {0.50f, 0.49f, 0.26f, 1};
const Rgba soil = {0.47f, 0.36f, 0.24f, 1};
const Rgba wetSoil = {0.36f, 0.30f, 0.22f, 1};
const Rgba gravel = {0.52f, 0.50f, 0.45f, 1};
const Rgba sand = {0.58f, 0.52f, 0.40f, 1};
const Rgba wetGravel = {0.30f, 0.31f, 0.30f, 1};
const Rgba blueStone = {0.40f, 0.44f, 0.50f, 1};
const Rgba redStone = {0.56f, 0.40f, 0.32f, 1};
const Rgba scree = {0.52f, 0.49f, 0.45f, 1};
const Rgba rock = {0.56f, 0.53f, 0.49f, 1};
const Rgba darkRock = {0.36f, 0.34f, 0.32f, 1};
const Rgba snow = {0.92f, 0.93f, 0.96f, 1};
const Rgba snowShadow = {0.74f, 0.78f, 0.90f, 1};

// Grain: how far single texels (speckle) and clusters of a few texels
// (clumps) stray from a surface's colour, as a share of its lightness.
struct Grain {
    float speckle, clumps;
};
// Seen from the craft a texel is a hand's breadth of screen, so the grain
// of single texels is strong: it is what the ground shows up close.
constexpr Grain grassGrain = {0.32f, 0.14f};
constexpr Grain soilGrain = {0.30f, 0.16f};
constexpr Grain riverGrain = {0.55f, 0.12f};
constexpr Grain screeGrain = {0.48f, 0.10f};
constexpr Grain rockGrain = {0.16f, 0.12f};
constexpr Grain snowGrain = {0.06f, 0.06f};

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

// The noise one texel is painted with, every value in [0, 1]. All of it
// repeats over the texture, as the texture repeats at the terrain's margins.
struct Noise {
    float texel[3];  // three independent values of this very texel
    float clump;     // a few texels across
    float patch;     // tens of texels across
    float field;     // a hundred texels and more
    float streak;    // long along t (north to south, the valley's course), narrow along s
    float ragged;    // eight texels and finer: frays the borders between surfaces
};

// Value noise on cells cellX by cellY texels, repeating over the texture
// (both must divide its size).
float stretchedNoise(int x, int y, int cellX, int cellY, uint32_t seed)
{
    const int i = x / cellX, j = y / cellY;
    const float u = smoothStep(0, 1, float(x % cellX) / cellX), v = smoothStep(0, 1, float(y % cellY) / cellY);
    const uint32_t i0 = uint32_t(i), i1 = uint32_t((i + 1) % (size / cellX));
    const uint32_t j0 = uint32_t(j), j1 = uint32_t((j + 1) % (size / cellY));
    return mix(mix(hashUnit(i0, j0, seed), hashUnit(i1, j0, seed), u), mix(hashUnit(i0, j1, seed), hashUnit(i1, j1, seed), u), v);
}

Noise noiseAt(int x, int y)
{
    Noise n;
    for (uint32_t k = 0; k < 3; ++k) n.texel[k] = hashUnit(uint32_t(x), uint32_t(y), 101 + k);
    n.clump = fractalNoise(x / 2.0f, y / 2.0f, size / 2, 2, 31);
    n.patch = fractalNoise(x / 16.0f, y / 16.0f, size / 16, 3, 37);
    n.field = fractalNoise(x / 128.0f, y / 128.0f, size / 128, 3, 41);
    // Streaks meander: their cells are shifted sideways by the patches.
    const int meander = int(std::lround((n.patch - 0.5f) * 24)) + size;
    n.streak = 0.7f * stretchedNoise((x + meander) % size, y, 4, 32, 43) + 0.3f * stretchedNoise((x + meander) % size, y, 2, 16, 47);
    n.ragged = fractalNoise(x / 8.0f, y / 8.0f, size / 8, 4, 11);
    return n;
}

Rgba scaled(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// 1 ± the grain's share: single texels and small clumps brighter or darker.
float grainOf(Grain grain, float texel, float clump)
{
    return 1 + grain.speckle * (2 * texel - 1) + grain.clumps * (2 * clump - 1);
}

// Grass: green and dry tufts in patches, single blades lighter or yellower.
Rgba grassAt(const Noise& n)
{
    Rgba c = mix(grass, dryGrass, smoothStep(0.38f, 0.72f, n.field));
    c = mix(c, dryGrass, smoothStep(0.55f, 0.85f, n.patch) * 0.6f);
    c = mix(c, dryGrass, smoothStep(0.82f, 1.0f, n.texel[1]) * 0.8f);
    return scaled(c, grainOf(grassGrain, n.texel[0], n.clump));
}

// Bare soil: clods and damp hollows.
Rgba soilAt(const Noise& n)
{
    Rgba c = mix(soil, wetSoil, smoothStep(0.35f, 0.75f, n.patch));
    return scaled(c, grainOf(soilGrain, n.texel[0], n.clump));
}

// River bed: gravel with sand bars, dark wet streaks along the flow, and
// pebbles that catch the light or sit in shadow one texel at a time.
Rgba riverBedAt(const Noise& n)
{
    Rgba c = mix(gravel, sand, smoothStep(0.55f, 0.8f, n.patch));
    c = mix(c, wetGravel, smoothStep(0.5f, 0.8f, n.streak) * 0.85f);
    // Single pebbles of other stone: bluish, reddish, or sand between them.
    c = mix(c, blueStone, smoothStep(0.7f, 0.95f, n.texel[1]) * 0.7f);
    c = mix(c, redStone, smoothStep(0.3f, 0.05f, n.texel[1]) * 0.6f);
    c = mix(c, sand, smoothStep(0.8f, 1.0f, n.texel[2]) * 0.6f);
    return scaled(c, grainOf(riverGrain, n.texel[0], n.clump));
}

// Scree: loose stones, each a texel or two, pale on top, dark in the gaps.
Rgba screeAt(const Noise& n)
{
    float stone = smoothStep(0.55f, 0.9f, n.texel[0]) - smoothStep(0.45f, 0.1f, n.texel[0]);
    Rgba c = mix(scree, darkRock, smoothStep(0.6f, 0.9f, n.texel[2]) * 0.5f);
    return scaled(c, 1 + screeGrain.speckle * stone + screeGrain.clumps * (2 * n.clump - 1));
}

// Rock: bedding planes that run across the slopes, bent by the patches,
// and dark cracks.
Rgba rockAt(const Noise& n, int x, int y)
{
    const float bands = std::sin((y + 0.4f * x) * 0.55f + 9 * n.patch);
    Rgba c = mix(rock, darkRock, 0.35f + 0.3f * bands + 0.3f * (n.field - 0.5f));
    const float crack = 1 - smoothStep(0.0f, 0.06f, std::fabs(n.clump - 0.5f));
    c = scaled(c, 1 - 0.35f * crack);
    return scaled(c, grainOf(rockGrain, n.texel[0], n.clump));
}

// Snow: bright, wind ripples in blue shadow, a faint sparkle.
Rgba snowAt(const Noise& n)
{
    Rgba c = mix(snow, snowShadow, smoothStep(0.45f, 0.85f, n.streak) * 0.6f + 0.2f * (n.patch - 0.5f));
    return scaled(c, grainOf(snowGrain, n.texel[0], n.clump));
}

Rgba groundColour(const Ground& g, const Noise& n, int x, int y)
{
    const float slope = 1 - g.normal[1];
    const float h = g.height + (n.ragged - 0.5f) * 40;  // ragged borders

    // Lowland: grass with fields of bare soil, wet soil near the river and
    // the river bed on the valley floor (ragged on the scale of patches).
    Rgba colour = mix(grassAt(n), soilAt(n), smoothStep(0.6f, 0.75f, n.field) * 0.85f);
    const float wet = g.height + (n.patch - 0.5f) * 4;
    if (wet < riverBank) colour = mix(soilAt(n), colour, smoothStep(0.5f, riverBank, wet));
    if (wet < 0.5f) colour = mix(colour, riverBedAt(n), smoothStep(0.5f, -1.0f, wet));
    // Above the tree line grass gives way to scree.
    colour = mix(colour, screeAt(n), smoothStep(treeLine - 80, treeLine + 120, h));

    // Scree on the slopes, rock on the steep ones.
    const float steep = slope + (n.ragged - 0.5f) * 0.06f;
    colour = mix(colour, screeAt(n), smoothStep(screeSlope, rockSlope, steep) * 0.8f);
    colour = mix(colour, rockAt(n, x, y), smoothStep(rockSlope, cliffSlope, steep));
    // Snow settles less on steep faces.
    const float snowCover = smoothStep(snowLine, snowFull, h) * (1 - smoothStep(0.45f, 0.75f, slope));
    colour = mix(colour, snowAt(n), snowCover);

    const float light = g.normal[0] * sunX + g.normal[1] * sunY + g.normal[2] * sunZ;
    const float shade = 0.78f + 0.28f * light;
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
        for (int x = 0; x < size; ++x) texel(canvas, x, y) = groundColour(ground[size_t(y) * size + x], noiseAt(x, y), x, y);
    }
    return canvas;
}
