// The landscape: a height field over an irregular convex outline, sampled on
// a 41.08-unit lattice and triangulated adaptively, fine where the relief
// needs it and coarse across the plains.
//
// The relief is a sum of readable features over three plain levels: a
// mountain massif in the north-west, a valley that runs north to south
// through the east half with its floor below zero, and scattered hills in
// the south-west. Vertices are chosen greedily: starting from the outline
// and a few fixed points, the lattice point whose height the current
// triangulation misses most is inserted, in batches, until the vertex
// budget is spent. Each plain gets a fixed number of positions on its level:
// once it has them it offers no more, and a plain still short of them takes,
// last, the points on its level that the surface misses most, along the foot
// of the relief. There is no randomness: every build makes the same mesh.
#include "delaunay.h"
#include "gen_mesh.h"
#include "mesh_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// ---------------------------------------------------------------------------
// Design parameters.

// Vertex budget: a triangulated disk has 2V − B − 2 triangles, so 698
// positions with 56 on the outline give 1338 triangles.
constexpr int vertexCount = 698;
constexpr int outlineCount = 56;
constexpr int triangleTarget = 2 * vertexCount - outlineCount - 2;

// Extent of the outline in x and z (world units).
constexpr double extentMinX = -2349.11, extentMaxX = 2482.29;
constexpr double extentMinZ = -2205.28, extentMaxZ = 2428.92;

// The lattice: coordinates in hundredths of a unit.
constexpr int64_t latticeStep = 4108;
constexpr int64_t latticeOriginX = -195471, latticeOriginZ = 199343;
constexpr GridPoint latticePoint(int64_t i, int64_t j)
{
    return {latticeOriginX + i * latticeStep, latticeOriginZ + j * latticeStep};
}
// Lattice points closer than this (one lattice step) to the outline are not
// used, so no edge is shorter than a lattice step and the triangles along
// the margin do not become slivers.
constexpr double outlineClearance = 41.08;
// Triangles with a longer edge than this are split first, whatever the
// relief, so no plain is crossed by one enormous triangle. The refinement
// after it shortens the plains' edges further, to about 1190 at most.
constexpr double longestEdge = 1500.0;

// The outline, built by turning: walking around it counter-clockwise, the
// direction turns a little at every vertex along the four sides and a lot
// at the vertices of the four rounded corners. Side edges are long, corner
// edges short; the lengths are then nudged so the walk closes, and the
// shape is stretched to the extent. Every turn is positive, so the outline
// is strictly convex.
struct OutlineCorner {
    int firstVertex, vertices;
    double turnWeight, edgeLength;
};
const OutlineCorner outlineCorners[] = {
    {4, 6, 3.0, 140},   // south-east: no outline edge shorter than a lattice step
    {18, 5, 3.4, 130},  // north-east
    {31, 7, 2.6, 75},   // north-west: squarer, around the first triangle
    {45, 6, 3.2, 110},  // south-west
};
constexpr double sideTurnWeight = 0.35, sideEdgeLength = 400;
constexpr double turnJitter = 0.3, lengthJitter = 0.35;  // relative

// The first stored triangle: a corner of the north-west plain, with normals
// up. Its circumcircle is kept clear of other vertices so the triangulation
// always contains it.
const GridPoint anchorTriangle[3] = {{-162604, 223172}, {-195471, 199343}, {-195471, 203452}};

// Plains: west and north at the lowest level, east a step higher, the south
// higher still; the steps are ramps this wide.
constexpr double plainWest = 32.29, plainEast = 34.14, plainSouth = 35.99;
constexpr double plainEastFromX = -650.0, plainSouthBelowZ = -1250.0, plainRamp = 120.0;
// How many positions stand exactly on each plain's level: the outline, the
// foot of the relief where it meets the plain, and the plain itself.
struct PlainTarget {
    double level;
    int positions;
};
const PlainTarget plainTargets[] = {{plainWest, 68}, {plainEast, 68}, {plainSouth, 41}};
int plainOf(double height)
{
    for (int k = 0; k < int(std::size(plainTargets)); ++k) {
        if (std::fabs(height - plainTargets[k].level) < 0.001) return k;
    }
    return -1;
}

// The massif: overlapping peaks, heights above the plain; the first is the
// summit, on the lattice point (−1133.11, 925.35), exactly 1037.78 high.
constexpr GridPoint summitPoint = latticePoint(20, -26);
constexpr double summitHeight = 1037.78;
struct Peak {
    double x, z, height, radius;
};
const Peak massifPeaks[] = {
    {summitPoint.x / 100.0, summitPoint.z / 100.0, summitHeight - plainWest, 520}, {-880, 1190, 720, 380}, {-1330, 1240, 640, 340},
    {-820, 760, 560, 300},            {-1360, 700, 470, 300}, {-1010, 1400, 430, 260},
    {-1190, 1120, 820, 260},          {-960, 960, 760, 240},
};
// A low apron north of the massif, rising from the plain beside the first
// triangle.
const Peak northernApron = {-1500, 1750, 100, 580};
constexpr double massifRoughness = 0.32;  // share of the height given to noise

// The valley: a floor along a polyline, flat across its middle, with walls
// that rise to the plain. Floor heights are given at distances along the
// path from its north end.
const double valleyPath[][2] = {{250, 1900}, {750, 300}, {1250, -1900}};
struct FloorPoint {
    double along, height;
};
// Level at −0.6 where the craft starts, 0.6 below its reference point.
const FloorPoint valleyFloor[] = {{0, -6.0}, {900, -2.0}, {1650, -0.6}, {2050, -0.6}, {2450, -2.5}, {3932, -42.0}};
constexpr double valleyFlatHalfWidth = 330, valleyWallEnd = 760;
// The floor drops into a basin at its south end; its lowest point is the
// lattice point (1331.69, −1909.17), exactly −60.25 deep.
constexpr GridPoint basinPoint = latticePoint(80, -95);
constexpr double basinRadius = 330, lowestHeight = -60.25;

// Hills in the south-west: heights above the plain.
const Peak hills[] = {
    {-1500, -700, 150, 270}, {-900, -1300, 110, 230}, {-1800, -1500, 90, 220}, {-520, -620, 125, 240},
    {-1220, -1880, 75, 200}, {-420, -1640, 140, 260}, {-1680, -260, 100, 210}, {-1050, -420, 85, 190},
};
constexpr double hillRoughness = 0.06;

// Fixed vertices: the lattice cell around the craft's start position (552.6,
// 78.6), so the surface there is the floor's own level, the summit and the
// lowest point.
const GridPoint fixedPoints[] = {
    latticePoint(61, -47), latticePoint(62, -47), latticePoint(61, -46), latticePoint(62, -46),
    summitPoint,           basinPoint,
};

// World-fixed top mapping: the texture is painted over this square.
constexpr double mapOriginX = -1959.06, mapOriginZ = 2030.08, mapSize = 3945.6;

// ---------------------------------------------------------------------------
// Height field.

double smoothstep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
// Exact at both ends, so flat regions keep their level to the last bit.
double mix(double a, double b, double w) { return w <= 0 ? a : w >= 1 ? b : a + (b - a) * w; }
// Rounded hump: flat on top and at the foot.
double bell(double distance, double radius)
{
    double t = distance / radius;
    return t >= 1 ? 0 : (1 - t * t) * (1 - t * t);
}
// Mountain: a pointed top over steep, concave flanks that spread into a
// smooth foot.
double mountain(double distance, double radius)
{
    double t = distance / radius;
    return t >= 1 ? 0 : (1 - t) * (1 - t) * (1 + t);
}

// Value noise in −1 … 1, smooth, from an integer hash: no state.
double latticeNoise(int64_t i, int64_t j)
{
    uint32_t h = uint32_t(i) * 0x8da6b343u ^ uint32_t(j) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return (h & 0xffff) / 32767.5 - 1.0;
}
double valueNoise(double x, double z)
{
    double fx = std::floor(x), fz = std::floor(z);
    double u = smoothstep(x - fx), v = smoothstep(z - fz);
    int64_t i = int64_t(fx), j = int64_t(fz);
    return mix(mix(latticeNoise(i, j), latticeNoise(i + 1, j), u), mix(latticeNoise(i, j + 1), latticeNoise(i + 1, j + 1), u), v);
}
double roughness(double x, double z)
{
    return 0.5 * valueNoise(x / 220, z / 220) + 0.35 * valueNoise(x / 90, z / 90) + 0.15 * valueNoise(x / 45, z / 45);
}

double plainLevel(double x, double z)
{
    double north = mix(plainWest, plainEast, smoothstep((x - plainEastFromX) / plainRamp + 0.5));
    return mix(north, plainSouth, smoothstep((plainSouthBelowZ - z) / plainRamp + 0.5));
}

double massifHeight(double x, double z)
{
    const Peak& summit = massifPeaks[0];
    double height = 0;
    for (const Peak& p : massifPeaks) height = std::max(height, p.height * mountain(std::hypot(x - p.x, z - p.z), p.radius));
    // The noise fades in with the square of the distance from the summit,
    // slower than the summit's peak falls away, so the summit stays the
    // highest point.
    double fromSummit = std::min(1.0, std::pow(std::hypot(x - summit.x, z - summit.z) / 300, 2));
    return height * (1 + massifRoughness * roughness(x, z) * fromSummit);
}

double hillsHeight(double x, double z)
{
    double height = 0;
    for (const Peak& p : hills) height = std::max(height, p.height * bell(std::hypot(x - p.x, z - p.z), p.radius));
    return height * (1 + hillRoughness * roughness(x + 5000, z));
}

// Distance from the valley's path and the floor height beside that point.
void valleyAt(double x, double z, double& distance, double& floor)
{
    distance = 1e30;
    double along = 0, bestAlong = 0;
    for (size_t k = 0; k + 1 < std::size(valleyPath); ++k) {
        double ax = valleyPath[k][0], az = valleyPath[k][1];
        double dx = valleyPath[k + 1][0] - ax, dz = valleyPath[k + 1][1] - az;
        double segment = std::hypot(dx, dz);
        double u = std::clamp(((x - ax) * dx + (z - az) * dz) / (segment * segment), 0.0, 1.0);
        double d = std::hypot(x - ax - u * dx, z - az - u * dz);
        if (d < distance) {
            distance = d;
            bestAlong = along + u * segment;
        }
        along += segment;
    }
    floor = valleyFloor[std::size(valleyFloor) - 1].height;
    for (size_t k = 0; k + 1 < std::size(valleyFloor); ++k) {
        if (bestAlong <= valleyFloor[k + 1].along) {
            double w = (bestAlong - valleyFloor[k].along) / (valleyFloor[k + 1].along - valleyFloor[k].along);
            floor = mix(valleyFloor[k].height, valleyFloor[k + 1].height, std::max(0.0, w));
            break;
        }
    }
    double basin = bell(std::hypot(x - basinPoint.x / 100.0, z - basinPoint.z / 100.0), basinRadius);
    floor = mix(floor, lowestHeight, basin);
}

double terrainHeight(double x, double z)
{
    const Peak& apron = northernApron;
    double height = plainLevel(x, z) + massifHeight(x, z) + hillsHeight(x, z) +
                    apron.height * bell(std::hypot(x - apron.x, z - apron.z), apron.radius);
    double distance, floor;
    valleyAt(x, z, distance, floor);
    double wall = smoothstep((distance - valleyFlatHalfWidth) / (valleyWallEnd - valleyFlatHalfWidth));
    height = mix(floor, height, wall);
    return std::round(height * 100) / 100;  // heights to the hundredth, like the positions
}

// ---------------------------------------------------------------------------
// Outline.

std::vector<GridPoint> makeOutline()
{
    const double pi = 3.14159265358979323846;
    double weight[outlineCount], length[outlineCount];
    for (int k = 0; k < outlineCount; ++k) {
        weight[k] = sideTurnWeight * (1 + turnJitter * latticeNoise(k, 11));
        length[k] = sideEdgeLength * (1 + lengthJitter * latticeNoise(k, 13));
        for (const OutlineCorner& c : outlineCorners) {
            if (k < c.firstVertex || k >= c.firstVertex + c.vertices) continue;
            weight[k] = c.turnWeight * (1 + turnJitter * latticeNoise(k, 12));
            length[k] = c.edgeLength * (1 + lengthJitter * latticeNoise(k, 13));
        }
    }
    double totalWeight = 0;
    for (double w : weight) totalWeight += w;
    double dirX[outlineCount], dirZ[outlineCount], heading = 0;
    for (int k = 0; k < outlineCount; ++k) {
        dirX[k] = std::cos(heading);
        dirZ[k] = std::sin(heading);
        heading += 2 * pi * weight[k] / totalWeight;
    }
    // Close the walk: remove from the lengths the least change that makes
    // the edges sum to zero (a projection with the 2 x 2 normal equations).
    double sumX = 0, sumZ = 0, xx = 0, xz = 0, zz = 0;
    for (int k = 0; k < outlineCount; ++k) {
        sumX += length[k] * dirX[k];
        sumZ += length[k] * dirZ[k];
        xx += dirX[k] * dirX[k];
        xz += dirX[k] * dirZ[k];
        zz += dirZ[k] * dirZ[k];
    }
    double det = xx * zz - xz * xz;
    double ux = (zz * sumX - xz * sumZ) / det, uz = (xx * sumZ - xz * sumX) / det;
    std::vector<double> xs, zs;
    double x = 0, z = 0;
    for (int k = 0; k < outlineCount; ++k) {
        xs.push_back(x);
        zs.push_back(z);
        double l = length[k] - (ux * dirX[k] + uz * dirZ[k]);
        requireDesign(l > 0, "terrain", "the outline does not close with positive edges");
        x += l * dirX[k];
        z += l * dirZ[k];
    }
    auto [loX, hiX] = std::minmax_element(xs.begin(), xs.end());
    auto [loZ, hiZ] = std::minmax_element(zs.begin(), zs.end());
    double x0 = *loX, x1 = *hiX, z0 = *loZ, z1 = *hiZ;
    std::vector<GridPoint> outline;
    for (int k = 0; k < outlineCount; ++k) {
        double wx = extentMinX + (xs[k] - x0) / (x1 - x0) * (extentMaxX - extentMinX);
        double wz = extentMinZ + (zs[k] - z0) / (z1 - z0) * (extentMaxZ - extentMinZ);
        outline.push_back({std::llround(wx * 100), std::llround(wz * 100)});
    }
    for (int k = 0; k < outlineCount; ++k) {
        GridPoint a = outline[k], b = outline[(k + 1) % outlineCount], c = outline[(k + 2) % outlineCount];
        requireDesign(orient(a, b, c) > 0, "terrain", "the outline is not strictly convex");
    }
    return outline;
}

// Signed distance inside the convex outline (world units).
double insideDistance(const std::vector<GridPoint>& outline, double x, double z)
{
    double inside = 1e30;
    for (size_t k = 0; k < outline.size(); ++k) {
        GridPoint a = outline[k], b = outline[(k + 1) % outline.size()];
        double ex = (b.x - a.x) / 100.0, ez = (b.z - a.z) / 100.0;
        double d = (ex * (z - a.z / 100.0) - ez * (x - a.x / 100.0)) / std::hypot(ex, ez);
        inside = std::min(inside, d);
    }
    return inside;
}

// ---------------------------------------------------------------------------
// Adaptive selection.

struct Candidate {
    GridPoint at;
    double height;
    int plain;  // index into plainTargets when exactly on a plain's level, else −1
    bool used;
};

double heightAt(GridPoint p) { return terrainHeight(p.x / 100.0, p.z / 100.0); }

bool insideAnchorCircle(GridPoint p)
{
    // Strictly inside the circle through the anchor triangle (which is
    // clockwise in (x, z): its normal points up).
    const GridPoint &a = anchorTriangle[0], &b = anchorTriangle[2], &c = anchorTriangle[1];
    using Wide = __int128;
    Wide adx = a.x - p.x, adz = a.z - p.z, bdx = b.x - p.x, bdz = b.z - p.z, cdx = c.x - p.x, cdz = c.z - p.z;
    Wide det = (adx * adx + adz * adz) * (bdx * cdz - bdz * cdx) - (bdx * bdx + bdz * bdz) * (adx * cdz - adz * cdx) +
               (cdx * cdx + cdz * cdz) * (adx * bdz - adz * bdx);
    return det > 0;
}

// Largest vertical miss of one triangle over the unused candidates inside it.
struct Miss {
    int candidate;
    double error;
};

template <typename Accept>
Miss worstMiss(const Triangulation& t, const std::array<int, 3>& tri, const std::vector<double>& heights,
               const std::vector<Candidate>& candidates, const std::vector<int>& grid, int64_t i0, int64_t j0,
               int64_t columns, int64_t rows, Accept accept)
{
    GridPoint a = t.points[tri[0]], b = t.points[tri[1]], c = t.points[tri[2]];
    double ha = heights[tri[0]], hb = heights[tri[1]], hc = heights[tri[2]];
    double area = double(orient(a, b, c));
    auto column = [&](int64_t x) { return (x - latticeOriginX) / latticeStep - i0; };
    auto row = [&](int64_t z) { return (z - latticeOriginZ) / latticeStep - j0; };
    int64_t loI = std::max<int64_t>(0, column(std::min({a.x, b.x, c.x})) - 1);
    int64_t hiI = std::min<int64_t>(columns - 1, column(std::max({a.x, b.x, c.x})) + 1);
    int64_t loJ = std::max<int64_t>(0, row(std::min({a.z, b.z, c.z})) - 1);
    int64_t hiJ = std::min<int64_t>(rows - 1, row(std::max({a.z, b.z, c.z})) + 1);
    double longest = std::max({std::hypot(double(a.x - b.x), double(a.z - b.z)),
                               std::hypot(double(b.x - c.x), double(b.z - c.z)),
                               std::hypot(double(c.x - a.x), double(c.z - a.z))}) / 100;
    double centreX = (a.x + b.x + c.x) / 300.0, centreZ = (a.z + b.z + c.z) / 300.0;
    bool tooLong = longest > longestEdge;
    Miss worst = {-1, -1};
    for (int64_t j = loJ; j <= hiJ; ++j) {
        for (int64_t i = loI; i <= hiI; ++i) {
            int index = grid[j * columns + i];
            if (index < 0 || candidates[index].used || !accept(candidates[index])) continue;
            GridPoint p = candidates[index].at;
            int64_t wa = orient(b, c, p), wb = orient(c, a, p), wc = orient(a, b, p);
            if (wa < 0 || wb < 0 || wc < 0) continue;
            double surface = (wa * ha + wb * hb + wc * hc) / area;
            double error = std::fabs(candidates[index].height - surface);
            // An over-long triangle is split near its middle before anything else.
            if (tooLong) error = 1e6 - std::hypot(p.x / 100.0 - centreX, p.z / 100.0 - centreZ);
            if (error > worst.error) worst = {index, error};
        }
    }
    return worst;
}

}  // namespace

GenMesh buildTerrain()
{
    std::vector<GridPoint> outline = makeOutline();
    Triangulation t = makeTriangulation();
    std::vector<double> heights = {0, 0, 0};  // per point of t, the enclosing three first
    auto insert = [&](GridPoint p, double height) {
        insertPoint(t, p);
        heights.push_back(height);
    };
    // The margins are plain: the outline takes the plain's level.
    for (GridPoint p : outline) {
        requireDesign(!insideAnchorCircle(p), "terrain", "the outline cuts the first triangle's circle");
        insert(p, plainLevel(p.x / 100.0, p.z / 100.0));
    }

    // Candidate lattice points inside the outline.
    const int64_t i0 = (std::llround(extentMinX * 100) - latticeOriginX) / latticeStep - 1;
    const int64_t j0 = (std::llround(extentMinZ * 100) - latticeOriginZ) / latticeStep - 1;
    const int64_t columns = (std::llround(extentMaxX * 100) - latticeOriginX) / latticeStep - i0 + 2;
    const int64_t rows = (std::llround(extentMaxZ * 100) - latticeOriginZ) / latticeStep - j0 + 2;
    std::vector<Candidate> candidates;
    std::vector<int> grid(size_t(columns * rows), -1);
    for (int64_t j = 0; j < rows; ++j) {
        for (int64_t i = 0; i < columns; ++i) {
            GridPoint p = {latticeOriginX + (i0 + i) * latticeStep, latticeOriginZ + (j0 + j) * latticeStep};
            if (insideDistance(outline, p.x / 100.0, p.z / 100.0) < outlineClearance || insideAnchorCircle(p)) continue;
            grid[j * columns + i] = int(candidates.size());
            candidates.push_back({p, heightAt(p), plainOf(heightAt(p)), false});
        }
    }
    // A fixed point takes the place of the lattice point at (or, for the
    // anchor just off the lattice, next to) it.
    auto useFixed = [&](GridPoint p, double height) {
        for (Candidate& c : candidates) {
            if (std::llabs(c.at.x - p.x) < latticeStep / 2 && std::llabs(c.at.z - p.z) < latticeStep / 2) c.used = true;
        }
        insert(p, height);
    };
    for (GridPoint p : anchorTriangle) useFixed(p, plainWest);
    for (GridPoint p : fixedPoints) useFixed(p, heightAt(p));

    // Greedy refinement in batches: each triangle offers its worst-missed
    // point; the worst offers are inserted. A plain that has all its
    // positions offers no more points at its level; the budget left for the
    // plains that still lack positions is kept for the second pass.
    int onPlain[std::size(plainTargets)] = {};
    for (double h : heights) {
        if (plainOf(h) >= 0) ++onPlain[plainOf(h)];
    }
    auto shortfall = [&] {
        int missing = 0;
        for (size_t k = 0; k < std::size(plainTargets); ++k) missing += std::max(0, plainTargets[k].positions - onPlain[k]);
        return missing;
    };
    auto open = [&](const Candidate& c) { return c.plain < 0 || onPlain[c.plain] < plainTargets[c.plain].positions; };
    auto refine = [&](auto accept, auto room) {
        while (room() > 0) {
            std::vector<Miss> offers;
            for (const auto& tri : t.triangles) {
                if (tri[0] < 3 || tri[1] < 3 || tri[2] < 3) continue;
                Miss m = worstMiss(t, tri, heights, candidates, grid, i0, j0, columns, rows, accept);
                if (m.candidate >= 0) offers.push_back(m);
            }
            requireDesign(!offers.empty(), "terrain", "ran out of lattice points");
            std::sort(offers.begin(), offers.end(), [](const Miss& a, const Miss& b) {
                return a.error != b.error ? a.error > b.error : a.candidate < b.candidate;
            });
            int batch = std::min<int>({room(), int(offers.size()), std::max<int>(4, int(offers.size()) / 8)});
            for (int k = 0; k < batch; ++k) {
                Candidate& c = candidates[offers[k].candidate];
                if (c.used || !accept(c)) continue;  // offered twice, or its plain filled up in this batch
                c.used = true;
                if (c.plain >= 0) ++onPlain[c.plain];
                insert(c.at, c.height);
            }
        }
    };
    auto placed = [&] { return int(t.points.size()) - 3; };
    refine(open, [&] { return vertexCount - placed() - shortfall(); });
    // Second pass: the plains short of positions take the points on their
    // level that the surface misses most, which lie at the foot of the relief.
    refine([&](const Candidate& c) { return c.plain >= 0 && open(c); }, shortfall);

    std::vector<std::array<int, 3>> triangles = innerTriangles(t);
    requireDesign(int(triangles.size()) == triangleTarget, "terrain", "the triangle count is off");

    // Stored order: the anchor triangle first, then row by row from north to
    // south. Every triangle is turned to face up.
    const int anchor[3] = {outlineCount, outlineCount + 1, outlineCount + 2};
    auto isAnchor = [&](const std::array<int, 3>& tri) {
        return std::is_permutation(tri.begin(), tri.end(), std::begin(anchor));
    };
    requireDesign(std::count_if(triangles.begin(), triangles.end(), isAnchor) == 1, "terrain",
                  "the first triangle is missing");
    auto centreZ = [&](const std::array<int, 3>& tri) {
        return t.points[tri[0] + 3].z + t.points[tri[1] + 3].z + t.points[tri[2] + 3].z;
    };
    auto centreX = [&](const std::array<int, 3>& tri) {
        return t.points[tri[0] + 3].x + t.points[tri[1] + 3].x + t.points[tri[2] + 3].x;
    };
    std::stable_sort(triangles.begin(), triangles.end(), [&](const auto& a, const auto& b) {
        if (isAnchor(a) != isAnchor(b)) return isAnchor(a);
        int64_t rowA = centreZ(a) / (3 * 4 * latticeStep), rowB = centreZ(b) / (3 * 4 * latticeStep);
        return rowA != rowB ? rowA > rowB : centreX(a) < centreX(b);
    });

    GenMesh mesh{"terrain", {}};
    auto cornerOf = [&](int index) {
        GridPoint p = t.points[index + 3];
        double x = p.x / 100.0, z = p.z / 100.0;
        return makeCorner({x, heights[index + 3], z}, (x - mapOriginX) / mapSize, (mapOriginZ - z) / mapSize);
    };
    for (const auto& tri : triangles) {
        if (isAnchor(tri)) {
            addTriangle(mesh, cornerOf(anchor[0]), cornerOf(anchor[1]), cornerOf(anchor[2]));
        } else {
            // Counter-clockwise in (x, z) is clockwise seen from above.
            addTriangle(mesh, cornerOf(tri[0]), cornerOf(tri[2]), cornerOf(tri[1]));
        }
    }
    smoothNormals(mesh);

    auto byHeight = [](const GenCorner& a, const GenCorner& b) { return a.position[1] < b.position[1]; };
    const GenCorner& lowest = *std::min_element(mesh.corners.begin(), mesh.corners.end(), byHeight);
    const GenCorner& highest = *std::max_element(mesh.corners.begin(), mesh.corners.end(), byHeight);
    auto at = [](const GenCorner& c, GridPoint p) {
        return std::llround(c.position[0] * 100) == p.x && std::llround(c.position[2] * 100) == p.z;
    };
    requireDesign(highest.position[1] == summitHeight && at(highest, summitPoint), "terrain",
                  "the summit is not the highest point");
    requireDesign(lowest.position[1] == lowestHeight && at(lowest, basinPoint), "terrain",
                  "the basin is not the lowest point");
    return mesh;
}
