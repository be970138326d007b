// The twelve craft parts: their catalogue rows, the rings they are built
// from and share, the shading and mappings, the first stored triangles, the
// lamp that closes the hull, the cockpit pit, and two views on a real GL
// context (the hull's opening, the canopy seen from inside).
#include "mesh_checks.h"

#include "support/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace meshcheck;

namespace {

constexpr double pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Catalogue rows

enum class Shading { smooth, flat, mixed };
// The two counts follow from how a part is built. A closed band between two 18-vertex rings is 36
// triangles, so lowerHull's four rings give 3 · 36 = 108 triangles and 4 · 18 = 72 positions. The
// canopy's five rings of 13 and one apex give 4 · 26 + 13 = 117 triangles and 5 · 13 + 1 = 66
// positions.
struct CraftRow {
    MeshId id;
    int triangles, positions;
    Shading shading;
};
// upperHull has two bands and would have 72 triangles if closed; it has 70 because one quad is
// left out for the lamp. This table also feeds AssembledCraftSpansItsExtent, so a part dropped
// here leaves that check as well.
const CraftRow craftRows[] = {
    {upperHull, 70, 54, Shading::smooth},    {lowerHull, 108, 72, Shading::smooth},
    {rimBand, 36, 36, Shading::smooth},      {cockpitFloor, 20, 21, Shading::flat},
    // The wall closes 37 triangles over vertices that all lie on its rim, so
    // it has two positions more than triangles.
    {canopy, 117, 66, Shading::smooth},      {cockpitWall, 37, 39, Shading::mixed},
    {beaconLamp, 10, 8, Shading::flat},      {engineHousing, 108, 72, Shading::smooth},
    {engineNozzle, 18, 19, Shading::smooth}, {archPanel, 120, 59, Shading::mixed},
    {deck, 52, 52, Shading::flat},           {collar, 36, 36, Shading::smooth},
};

// The normal is given to four decimals, so it is brought back to unit length before it is compared
// within 1e-4. The cockpit wall's corner faces and the arch's +Z face both use it.
const V3 cornerNormal = unit({0, -0.1781, 0.9840});

// For two unit vectors the distance is close to the angle in radians, so a tolerance of 1e-4
// allows about 0.006° between them. Opposite directions are 2 apart and never match.
bool near(V3 a, V3 b, double tolerance) { return len(sub(a, b)) <= tolerance; }

// A triangle of a mixed part is flat when it lies in one of the part's flat
// planes (up-facing strips, the leaning corner plane) and each of its
// corners carries its face normal.
std::vector<bool> flatTriangles(MeshId id)
{
    // Triangles start as smooth, so one skipped by the plane test below keeps false.
    std::vector<bool> flat(triangles(id), false);
    for (int t = 0; t < triangles(id); ++t) {
        V3 n = unit(faceCross(id, t));
        if (!near(n, {0, 1, 0}, 1e-4) && !near(n, cornerNormal, 1e-4)) continue;
        bool carried = true;
        // The plane alone does not make a triangle flat: if even one corner carries an averaged
        // normal, the triangle is left to the smooth rule.
        for (int k = 0; k < 3; ++k) carried = carried && near(normal(corner(id, t * 3 + k)), n, 1e-4);
        flat[t] = carried;
    }
    return flat;
}

// Turns a row's shading into the per-triangle flags that normalsFollowShading takes. A smooth part
// hands over an empty list, a flat one allFlat's list, and a mixed one is worked out from the mesh
// by flatTriangles.
std::vector<bool> shadingOf(const CraftRow& r)
{
    switch (r.shading) {
    case Shading::smooth: return {};
    case Shading::flat: return allFlat(r.id);
    case Shading::mixed: return flatTriangles(r.id);
    }
    // Reached only by a value outside the three enumerators; without it the function could end
    // without returning.
    return {};
}

TEST(CraftMeshes, FollowTheirCatalogueRows)
{
    for (const CraftRow& r : craftRows) {
        SCOPED_TRACE(row(r.id).name);
        EXPECT_EQ(triangles(r.id), r.triangles);
        // The same number is expected from both counts, so a degenerate triangle cannot make up
        // for a missing one. Face directions elsewhere rely on this too, since a triangle without
        // area has none.
        EXPECT_EQ(nonZeroAreaTriangles(r.id), r.triangles);
        EXPECT_EQ(distinctPositions(r.id), r.positions);
        EXPECT_TRUE(unitNormals(r.id));
        EXPECT_TRUE(windingFollowsNormals(r.id));
        EXPECT_TRUE(normalsFollowShading(r.id, shadingOf(r)));
        // These two values are the same for all twelve parts and so are not columns of CraftRow. A
        // part given its own slot would need one.
        EXPECT_EQ(row(r.id).textureSlot, -1);
        EXPECT_EQ(row(r.id).texturingOffAfter, 0);
    }
}

// Three parts carry no material of their own and the other nine are compared value by value, which
// accounts for all twelve. Each array must keep the order of values that materialIs reads.
TEST(CraftMeshes, MaterialsAreTheirOwnOrTheCallers)
{
    EXPECT_FALSE(row(upperHull).hasMaterial);
    EXPECT_FALSE(row(rimBand).hasMaterial);
    EXPECT_FALSE(row(canopy).hasMaterial);
    const float black[12] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(materialIs(cockpitFloor, black));
    EXPECT_TRUE(materialIs(cockpitWall, black));
    const float hull[12] = {0, 88, 1, 0.5f, 0.5f, 0.6f, 1, 1, 1, 0.2f, 0.2f, 0.2f};
    EXPECT_TRUE(materialIs(lowerHull, hull));
    const float housing[12] = {0, 64, 1, 0.4f, 0.35f, 0.28f, 1, 0.8f, 0.75f, 0, 0, 0};
    EXPECT_TRUE(materialIs(engineHousing, housing));
    const float arch[12] = {0, 0.5f, 1, 0.1f, 0.1f, 0.2f, 0.1f, 0.2f, 0.6f, 0.4f, 0.3f, 0.2f};
    EXPECT_TRUE(materialIs(archPanel, arch));
    const float deckPlate[12] = {0, 1, 1, 0.4f, 0.4f, 0.45f, 0.6f, 0.6f, 0.7f, 0.2f, 0.2f, 0.2f};
    EXPECT_TRUE(materialIs(deck, deckPlate));
    const float collarBand[12] = {0, 28, 1, 0.3f, 0.3f, 0.6f, 1, 1, 1, 0.1f, 0.1f, 0.1f};
    EXPECT_TRUE(materialIs(collar, collarBand));
    // The animated glow replaces the first value when drawn.
    const float lamp[12] = {0, 64, 1, 1, 0, 0, 1, 0.5f, 0.5f, 0.4f, 0.1f, 0.1f};
    EXPECT_TRUE(materialIs(beaconLamp, lamp));
    const float nozzle[12] = {0, 0, 1, 0.78f, 0.45f, 0.18f, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(materialIs(engineNozzle, nozzle));
}

TEST(CraftMeshes, MixedPartsHaveTheirFlatFaces)
{
    // Counts the triangles that are flat and also face n. flatTriangles accepts two planes, so the
    // second condition is needed to tell up-facing strips from corner faces.
    auto count = [](MeshId id, V3 n) {
        std::vector<bool> flat = flatTriangles(id);
        int c = 0;
        for (int t = 0; t < triangles(id); ++t) c += flat[t] && near(unit(faceCross(id, t)), n, 1e-4);
        return c;
    };
    // Three flat triangles in each of the wall's two −Z corners, the rest
    // smooth.
    EXPECT_EQ(count(cockpitWall, cornerNormal), 6);
    // The wall has no up-facing strips, so its flat faces are the six corner ones alone.
    EXPECT_EQ(count(cockpitWall, {0, 1, 0}), 0);
    // The arch: up-facing strips and the face toward +Z flat.
    EXPECT_EQ(count(archPanel, {0, 1, 0}), 33);
    EXPECT_EQ(count(archPanel, cornerNormal), 14);
    for (int t = 0; t < triangles(archPanel); ++t) {
        V3 n = unit(faceCross(archPanel, t));
        // This goes by geometry only, whatever normals the corners carry, and takes in faces
        // tilted by up to about 0.8°. An up-facing triangle that lost its flat normals is
        // therefore still held to the two heights.
        if (n.y < 0.9999) continue;
        // The face is level, so the height of one corner stands for the triangle. The comparison
        // is exact: the mesh must store the very floats 0.0001f, the deck's height, or -0.0643f,
        // the cockpit floor's.
        float y = corner(archPanel, t * 3).position[1];
        EXPECT_TRUE(y == 0.0001f || y == -0.0643f) << "up-facing triangle " << t << " at y " << y;
    }
}

// ---------------------------------------------------------------------------
// First stored triangles

struct FirstTriangle {
    MeshId id;
    // Each row is written normal, texture coordinates, position, so the position comes last.
    CornerRow rows[3];
};
// These rows tie down the order in which a mesh is stored, which the counts and ring checks do not
// see. They agree with the tables below: upperHull's first corner has x 0.3662 = 0.0097 + 0.3565,
// the k = 0 vertex of the ring at y -0.0998.
const FirstTriangle firstTriangles[] = {
    {upperHull,
     {{{0.4603, 0.8874, 0.0255}, {0.8404, 0.5212}, {0.3662, -0.0998, -0.3956}},
      {{0.5378, 0.8201, 0.1955}, {0.9339, 0.3532}, {0.4641, -0.1661, -0.2172}},
      {{0.6002, 0.7998, 0.0051}, {0.9617, 0.5136}, {0.4932, -0.1661, -0.3875}}}},
    {lowerHull,
     {{{0.6416, -0.7660, 0.0399}, {0.9995, 0.5000}, {0.5328, -0.2758, -0.3731}},
      {{0.4242, -0.8937, 0.1464}, {0.9299, 0.3511}, {0.4599, -0.3131, -0.2149}},
      {{0.4566, -0.8896, -0.0098}, {0.9575, 0.4969}, {0.4888, -0.3131, -0.3698}}}},
    {rimBand,
     {{{0.9984, 0.0000, 0.0570}, {0.7500, 0.0005}, {0.5328, -0.2081, -0.3731}},
      {{0.9603, 0.0000, 0.2790}, {0.8071, 0.9995}, {0.5012, -0.2758, -0.1888}},
      {{0.9984, 0.0000, -0.0570}, {0.7500, 0.9995}, {0.5328, -0.2758, -0.3731}}}},
    {cockpitFloor,
     {{{0.0000, 1.0000, 0.0000}, {0.9995, 0.7396}, {0.1871, -0.0643, -0.4608}},
      {{0.0000, 1.0000, 0.0000}, {0.7561, 0.8134}, {0.0999, -0.0643, -0.4788}},
      {{0.0000, 1.0000, 0.0000}, {0.9326, 0.3701}, {0.1632, -0.0643, -0.3707}}}},
    {canopy,
     {{{0.0000, 1.0000, 0.0000}, {0.4712, 0.9995}, {0.0101, 0.2940, -0.4144}},
      {{0.3927, 0.9193, -0.0246}, {0.4712, 0.9547}, {0.0768, 0.2807, -0.4144}},
      {{0.3374, 0.9206, -0.1965}, {0.4085, 0.9547}, {0.0691, 0.2807, -0.4470}}}},
    {cockpitWall,
     {{{0.0000, -0.1781, 0.9840}, {0.1306, 0.0005}, {-0.1422, -0.0643, -0.5242}},
      {{0.0000, -0.1781, 0.9840}, {0.1135, 0.0005}, {-0.1129, -0.0643, -0.5242}},
      {{0.0000, -0.1781, 0.9840}, {0.1156, 0.5994}, {-0.1099, -0.0257, -0.5172}}}},
    {beaconLamp,
     {{{0.0000, 0.8928, -0.4505}, {0.7422, 0.8172}, {-0.0310, -0.0842, -0.7822}},
      {{0.0000, 0.8928, -0.4505}, {0.1705, 0.1828}, {0.0651, -0.1283, -0.8695}},
      {{0.0000, 0.8928, -0.4505}, {0.8295, 0.1828}, {-0.0457, -0.1283, -0.8695}}}},
    {engineHousing,
     {{{0.8383, 0.5428, 0.0516}, {0.7500, 0.0005}, {0.2657, -0.3663, -0.3850}},
      {{0.7600, 0.5527, 0.3420}, {0.8033, 0.0005}, {0.2503, -0.3663, -0.3013}},
      {{0.8858, 0.3143, 0.3413}, {0.8049, 0.3202}, {0.2689, -0.3977, -0.2919}}}},
    {engineNozzle,
     {{{0.0019, -1.0000, 0.0013}, {0.4924, 0.5050}, {0.0059, -0.3983, -0.3850}},
      {{-0.2483, -0.9687, 0.0001}, {0.9995, 0.5000}, {0.2640, -0.4645, -0.3825}},
      {{-0.2322, -0.9687, -0.0883}, {0.9681, 0.3232}, {0.2481, -0.4645, -0.2960}}}},
    {archPanel,
     {{{-0.0019, -0.0035, -1.0000}, {0.1025, 0.3708}, {-0.0918, 0.0001, -0.5428}},
      {{-0.0006, -0.0012, -1.0000}, {0.1086, 0.4230}, {-0.0902, 0.0092, -0.5429}},
      {{-0.0005, -0.0009, -1.0000}, {0.1754, 0.3708}, {-0.0735, 0.0001, -0.5429}}}},
    {deck,
     {{{0.0000, 1.0000, 0.0000}, {0.8044, 0.4115}, {0.1857, 0.0001, -0.3459}},
      {{0.0000, 1.0000, 0.0000}, {0.9694, 0.3265}, {0.2811, 0.0001, -0.2969}},
      {{0.0000, 1.0000, 0.0000}, {0.9995, 0.5000}, {0.2985, 0.0001, -0.3970}}}},
    {collar,
     {{{0.8268, 0.5604, 0.0485}, {0.7508, 0.9995}, {0.2985, 0.0001, -0.3970}},
      {{0.7933, 0.5611, 0.2364}, {0.6944, 0.0005}, {0.3447, -0.0998, -0.2736}},
      {{0.8274, 0.5596, -0.0482}, {0.7500, 0.0005}, {0.3662, -0.0998, -0.3956}}}},
};

// The normals get the wider tolerance because a vertex normal depends on which diagonal splits
// each neighbouring quad, while positions and texture coordinates do not.
TEST(CraftMeshes, FirstStoredTrianglesAreAsGiven)
{
    // Positions and texture coordinates to the printed precision; normals,
    // which follow from the quad splits, to 0.01.
    for (const FirstTriangle& f : firstTriangles) EXPECT_TRUE(firstTriangleIs(f.id, f.rows, 0.01));
}

// ---------------------------------------------------------------------------
// Rings

struct RingRow {
    // One ring is a level ellipse at height y, centred on z = cz, with half-axis a along x and b
    // along z.
    double y, cz, a, b;
};
struct RingPart {
    MeshId id;
    // The centre's x is common to all rings of a part; only the centre's z may shift from ring to
    // ring.
    double cx;
    int n;
    std::vector<RingRow> rings;
    double strayDegrees;  // how far the vertex angles may leave k · 360° / n
};
// Where two parts meet, the same ring stands in both entries, so a change to one must be made in
// the other: the ring at -0.2758 belongs to rimBand and lowerHull. The 0.6° allowed to
// engineHousing has no effect on its ring at -0.3663, because that one must equal lowerHull's,
// which allows none.
const RingPart ringParts[] = {
    {upperHull,
     0.0097,
     18,
     {{-0.2081, -0.3731, 0.5231, 0.5388}, {-0.1661, -0.3875, 0.4835, 0.4981}, {-0.0998, -0.3956, 0.3565, 0.3566}},
     0},
    {rimBand, 0.0097, 18, {{-0.2758, -0.3731, 0.5231, 0.5388}, {-0.2081, -0.3731, 0.5231, 0.5388}}, 0},
    {lowerHull,
     0.0097,
     18,
     {{-0.2758, -0.3731, 0.5231, 0.5388},
      {-0.3131, -0.3698, 0.4791, 0.4530},
      {-0.3404, -0.3785, 0.3760, 0.3555},
      {-0.3663, -0.3850, 0.2560, 0.2446}},
     0},
    {engineHousing,
     0.0097,
     18,
     {{-0.3663, -0.3850, 0.2560, 0.2446},
      {-0.3977, -0.3850, 0.2763, 0.2682},
      {-0.4321, -0.3850, 0.2781, 0.2713},
      {-0.4645, -0.3825, 0.2543, 0.2480}},
     0.6},
    {engineNozzle, 0.0097, 18, {{-0.4645, -0.3825, 0.2543, 0.2480}}, 0.6},
    {collar, 0.0097, 18, {{-0.0998, -0.3956, 0.3565, 0.3566}, {0.0001, -0.3970, 0.2888, 0.2924}}, 0},
    {canopy,
     0.0101,
     13,
     {{-0.0021, -0.3994, 0.2488, 0.2616},
      {0.0756, -0.4027, 0.2230, 0.2345},
      {0.1670, -0.4095, 0.1821, 0.1915},
      {0.2433, -0.4138, 0.1288, 0.1354},
      {0.2807, -0.4144, 0.0667, 0.0701}},
     0},
};

// Gathers the distinct points of a mesh at one height. A vertex stored in several triangles with
// different normals or texture coordinates counts once, provided its floats are identical; a
// difference in the last bit makes it two points and upsets the ring counts.
std::set<std::tuple<float, float, float>> positionsAt(MeshId id, double y)
{
    std::set<std::tuple<float, float, float>> out;
    for (int i = 0; i < row(id).cornerCount; ++i) {
        const MeshCorner& c = corner(id, i);
        // y arrives as a double and the mesh stores floats, so -0.2081 and its stored value differ
        // slightly and an exact comparison would find nothing. The margin of 1e-6 is still far
        // below the distance between rings.
        if (std::fabs(c.position[1] - y) < 1e-6) out.insert({c.position[0], c.position[1], c.position[2]});
    }
    return out;
}

TEST(CraftRings, EveryRingVertexLiesOnItsEllipseAtItsAngle)
{
    for (const RingPart& part : ringParts) {
        SCOPED_TRACE(row(part.id).name);
        for (const RingRow& ring : part.rings) {
            auto points = positionsAt(part.id, ring.y);
            EXPECT_EQ(int(points.size()), part.n) << "ring at " << ring.y;
            std::set<int> indices;
            for (auto [x, y, z] : points) {
                // Dividing by the half-axes turns the ellipse into a unit circle. The angle below
                // is therefore the ellipse's parameter, x = cx + a · cos and z = cz + b · sin, and
                // not the angle seen from the centre.
                double u = (x - part.cx) / ring.a, v = (z - ring.cz) / ring.b;
                EXPECT_NEAR(u * u + v * v, 1.0, 2e-5) << "(" << x << ", " << y << ", " << z << ")";
                double degrees = std::atan2(v, u) * 180 / pi;
                // atan2 gives -180° to 180°, so -20° becomes 340° and, with 18 vertices, k = 17.
                // The limit is -1 and not 0 so that a first vertex straying to -0.6° stays next to
                // 0.
                if (degrees < -1) degrees += 360;
                double step = 360.0 / part.n;
                // An angle just short of a full turn rounds to n, and the remainder brings it back
                // to k = 0.
                int k = int(std::lround(degrees / step)) % part.n;
                EXPECT_LE(std::fabs(degrees - std::lround(degrees / step) * step), part.strayDegrees + 0.01);
                indices.insert(k);
            }
            // The right number of points is not enough, since two could share an angle and leave a
            // gap. A full set of indices shows that there is no gap.
            EXPECT_EQ(int(indices.size()), part.n) << "each k once on the ring at " << ring.y;
        }
    }
}

TEST(CraftRings, NeighbouringPartsShareTheirRings)
{
    struct Shared {
        MeshId a, b;
        double y;
    };
    const Shared shared[] = {
        {upperHull, rimBand, -0.2081},      {rimBand, lowerHull, -0.2758},      {lowerHull, engineHousing, -0.3663},
        {engineHousing, engineNozzle, -0.4645}, {upperHull, collar, -0.0998},
    };
    for (const Shared& s : shared) {
        SCOPED_TRACE(std::string(row(s.a).name) + " / " + row(s.b).name);
        auto a = positionsAt(s.a, s.y);
        // The size comes first because a mistyped height would give two empty sets, and those
        // compare equal.
        EXPECT_EQ(a.size(), 18u);
        // The sets are compared float for float, with no tolerance. edgeUse depends on the same
        // exactness when it matches edges across parts.
        EXPECT_EQ(a, positionsAt(s.b, s.y));
    }
    // The collar's upper ring is the deck's outer edge.
    auto collarTop = positionsAt(collar, 0.0001), deckPoints = positionsAt(deck, 0.0001);
    EXPECT_EQ(collarTop.size(), 18u);
    // The whole deck lies at this height, 52 positions in all, so the collar's 18 must be among
    // them and cannot be the whole set.
    for (const auto& p : collarTop) EXPECT_EQ(deckPoints.count(p), 1u);
}

TEST(CraftRings, ApexesCloseTheNozzleAndTheCanopy)
{
    auto apexOf = [](MeshId id, double y) {
        auto points = positionsAt(id, y);
        EXPECT_EQ(points.size(), 1u);
        // The count above does not stop the test, so an empty set is answered with the origin and
        // not dereferenced. The y returned is the one asked for; the stored height has already
        // been matched by positionsAt.
        return points.empty() ? V3{} : V3{std::get<0>(*points.begin()), y, std::get<2>(*points.begin())};
    };
    EXPECT_TRUE(near(apexOf(engineNozzle, -0.3983), {0.0059, -0.3983, -0.3850}, 1e-6));
    EXPECT_TRUE(near(apexOf(canopy, 0.2940), {0.0101, 0.2940, -0.4144}, 1e-6));
    // The nozzle is recessed 0.066 up into the housing.
    EXPECT_NEAR(-0.3983 - -0.4645, 0.066, 0.0005);
}

// Normals point the way each part faces.
TEST(CraftRings, NormalsFaceTheWayEachPartFaces)
{
    for (int i = 0; i < row(rimBand).cornerCount; ++i) EXPECT_EQ(corner(rimBand, i).normal[1], 0.0f);
    // The horizontal part of the normal measured along the line from the axis: positive when it
    // leans away from the axis, negative when it leans toward it.
    auto outward = [](const MeshCorner& c, double cx, double cz) {
        return (c.position[0] - cx) * c.normal[0] + (c.position[2] - cz) * c.normal[2];
    };
    for (int i = 0; i < row(lowerHull).cornerCount; ++i) {
        const MeshCorner& c = corner(lowerHull, i);
        EXPECT_LT(c.normal[1], 0) << "lowerHull corner " << i;
        EXPECT_GT(outward(c, 0.0097, -0.3731), 0) << "lowerHull corner " << i;
    }
    for (int i = 0; i < row(engineNozzle).cornerCount; ++i) {
        const MeshCorner& c = corner(engineNozzle, i);
        EXPECT_LT(c.normal[1], -0.9) << "engineNozzle corner " << i;
        // This picks out the nozzle's outer ring at -0.4645. The apex at -0.3983 is left out
        // because it sits almost on the axis, where inward and outward mean nothing. For the ring
        // corner at x 0.2640 the result is (0.2640 - 0.0097) · -0.2483 ≈ -0.063, so the cone opens
        // downward.
        if (c.position[1] < -0.4) {
            EXPECT_LT(outward(c, 0.0097, -0.3825), 0) << "engineNozzle corner " << i;
        }
    }
    for (int i = 0; i < row(upperHull).cornerCount; ++i) EXPECT_GT(corner(upperHull, i).normal[1], 0);
}

// The cockpit eye, 0.18 above the deck inside the dome, sees every canopy
// face from behind.
TEST(CraftRings, CanopyFacesAwayFromTheCockpitEye)
{
    const V3 eye = {0, 0.18, -0.42};
    for (int t = 0; t < triangles(canopy); ++t) {
        // Any corner will do, because all points of a triangle's plane give the same product. A
        // positive result puts the eye behind the face, where back-face culling drops it;
        // CanopyIsInvisibleFromInside checks the same on screen.
        V3 a = position(corner(canopy, t * 3));
        EXPECT_GT(dot(faceCross(canopy, t), sub(a, eye)), 0) << "canopy triangle " << t << " faces the eye";
    }
}

// ---------------------------------------------------------------------------
// Mappings

::testing::AssertionResult hullTopMapping(MeshId id)
{
    // Both hull halves share this one projection from above, in which y plays no part. The hull's
    // x from -0.5134 to 0.5328 becomes s from 0.0005 to 0.9995. The corner at x 0.3662, z -0.3956
    // gets s 0.8404 and t 0.5212, as in upperHull's first triangle.
    for (int i = 0; i < row(id).cornerCount; ++i) {
        const MeshCorner& c = corner(id, i);
        double s = 0.95493 * c.position[0] + 0.49072, t = 0.14881 - 0.94127 * c.position[2];
        if (std::fabs(s - c.texCoord[0]) > 1e-5 || std::fabs(t - c.texCoord[1]) > 1e-5)
            return ::testing::AssertionFailure() << row(id).name << " corner " << i;
    }
    return ::testing::AssertionSuccess();
}

// s from the angle around the vertical axis through the centre of the
// part's extent (+X at 0.75, turning `direction` toward +Z), t over its
// height.
::testing::AssertionResult cylindricalMapping(MeshId id, double direction, bool tRises)
{
    Extent e = extent(id);
    double ax = (e.lo[0] + e.hi[0]) / 2, az = (e.lo[2] + e.hi[2]) / 2;
    for (int i = 0; i < row(id).cornerCount; ++i) {
        const MeshCorner& c = corner(id, i);
        double phi = std::atan2(c.position[2] - az, c.position[0] - ax) * 180 / pi;
        // With direction +1 the side toward +Z lies at s = 1, with -1 at 0.5. A rimBand corner at
        // x 0.5012, z -0.1888 is 0.4915 and 0.1843 from the axis, so phi is 20.55° and s = 0.75 +
        // 0.0571 = 0.8071.
        double s = 0.75 + direction * phi / 360;
        // The computed s runs from 0.25 to 1.25 while the stored one must stay in [0, 1), so they
        // may differ by a whole turn. remainder takes that turn out: 1.1 against a stored 0.1
        // gives 0.
        double ds = std::remainder(s - c.texCoord[0], 1.0);
        double u = (c.position[1] - e.lo[1]) / (e.hi[1] - e.lo[1]);
        // t stops 0.0005 short of both ends of the texture. With tRises false the lower edge gets
        // 0.9995, as on rimBand; with true it gets 0.0005, as on the collar.
        double t = 0.0005 + 0.999 * (tRises ? u : 1 - u);
        if (std::fabs(ds) > 2e-5 || std::fabs(t - c.texCoord[1]) > 2e-5 || c.texCoord[0] < 0 || c.texCoord[0] >= 1)
            return ::testing::AssertionFailure() << row(id).name << " corner " << i << " has (" << c.texCoord[0]
                                                 << ", " << c.texCoord[1] << "), expected (" << s << ", " << t << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(CraftMappings, FollowEachPartsFormula)
{
    EXPECT_TRUE(hullTopMapping(upperHull));
    EXPECT_TRUE(hullTopMapping(lowerHull));
    EXPECT_TRUE(topMapping(cockpitFloor));
    EXPECT_TRUE(topMapping(engineNozzle));
    EXPECT_TRUE(sideMapping(canopy));
    EXPECT_TRUE(endMapping(archPanel));
    EXPECT_TRUE(cylindricalMapping(rimBand, +1, false));
    EXPECT_TRUE(cylindricalMapping(engineHousing, +1, false));
    EXPECT_TRUE(cylindricalMapping(collar, -1, true));
    EXPECT_TRUE(cylindricalMapping(cockpitWall, -1, true));
    for (int i = 0; i < row(deck).cornerCount; ++i) {
        const MeshCorner& c = corner(deck, i);
        // The deck has its own scale, which spreads its extent over nearly the whole texture: x
        // 0.2985 gives s 0.9995 and x -0.2791 gives 0.0004.
        EXPECT_NEAR(c.texCoord[0], 1.72975 * c.position[0] + 0.48320, 1e-5);
        EXPECT_NEAR(c.texCoord[1], -1.73457 * c.position[2] - 0.18854, 1e-5);
    }
}

// The lamp's face texture: s falls across the lamp's width, t rises
// straight up the top face's slope, the same wherever x is.
TEST(CraftMappings, LampFaceIsMappedAcrossItsSlope)
{
    Extent e = extent(beaconLamp);
    for (int i = 0; i < row(beaconLamp).cornerCount; ++i) {
        const MeshCorner& c = corner(beaconLamp, i);
        EXPECT_NEAR(c.texCoord[0], 0.0005 + 0.999 * (e.hi[0] - c.position[0]) / (e.hi[0] - e.lo[0]), 1e-5);
    }
    // The product is (0, 0.4505, 0.8928), at right angles to both the x axis and the top face's
    // normal. Measuring along it leaves x out of t altogether.
    const V3 upSlope = unit(cross({1, 0, 0}, {0, 0.8928, -0.4505}));
    std::vector<std::pair<double, double>> ut;
    for (int i = 0; i < row(beaconLamp).cornerCount; ++i) {
        const MeshCorner& c = corner(beaconLamp, i);
        ut.push_back({dot(position(c), upSlope), c.texCoord[1]});
    }
    // Pairs compare by u first, so these are the lowest and highest corners along the slope. Their
    // own t values serve as the ends of the line, and the loop then checks that all other corners
    // lie on it.
    auto [lo, hi] = std::minmax_element(ut.begin(), ut.end());
    for (auto [u, t] : ut) {
        double expected = lo->second + (u - lo->first) / (hi->first - lo->first) * (hi->second - lo->second);
        EXPECT_NEAR(t, expected, 1e-5);
    }
}

// ---------------------------------------------------------------------------
// Shape

TEST(CraftShape, AssembledCraftSpansItsExtent)
{
    // The starting values lie far outside the craft, so the first part replaces all of them.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const CraftRow& r : craftRows) {
        Extent e = extent(r.id);
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], e.lo[a]), hi[a] = std::max(hi[a], e.hi[a]);
    }
    // The same six numbers stand in contact_sheet_test.cpp and must change together. The z ends
    // are not simply cz ± b: with a vertex every 20°, the nearest to the z axis is at 80°, which
    // gives -0.3731 - 0.5388 · 0.9848 ≈ -0.9037, within the tolerance.
    const double expectLo[3] = {-0.5134, -0.4645, -0.9038}, expectHi[3] = {0.5328, 0.2940, 0.1576};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], expectLo[a], 1.5e-4) << "axis " << a;
        EXPECT_NEAR(hi[a], expectHi[a], 1.5e-4) << "axis " << a;
    }
}

TEST(CraftShape, CockpitPartsHaveTheirExtents)
{
    struct Row {
        MeshId id;
        double lo[3], hi[3];
    };
    // The heights show how the pit fits together: the wall rises from the floor at -0.0643 to the
    // deck at 0.0001, and the arch starts at the floor and stands up through the deck to 0.1094.
    const Row rows[] = {
        {cockpitFloor, {-0.1694, -0.0643, -0.5242}, {0.1871, -0.0643, -0.2806}},
        {archPanel, {-0.1173, -0.0643, -0.5429}, {0.1330, 0.1094, -0.4788}},
        {cockpitWall, {-0.1953, -0.0643, -0.5242}, {0.2130, 0.0001, -0.2427}},
        {deck, {-0.2791, 0.0001, -0.6850}, {0.2985, 0.0001, -0.1090}},
    };
    for (const Row& r : rows) {
        Extent e = extent(r.id);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(e.lo[a], r.lo[a], 1e-4) << row(r.id).name << " axis " << a;
            EXPECT_NEAR(e.hi[a], r.hi[a], 1e-4) << row(r.id).name << " axis " << a;
        }
    }
}

// The arch's crest and edges stand at their heights at the given stations.
TEST(CraftShape, ArchCrestAndEdgesHaveTheirHeights)
{
    std::set<std::tuple<float, float, float>> points;
    for (int i = 0; i < row(archPanel).cornerCount; ++i) {
        const MeshCorner& c = corner(archPanel, i);
        points.insert({c.position[0], c.position[1], c.position[2]});
    }
    // Looks for any vertex near the given point. The caller sets the z tolerance because the crest
    // and the -Z edge lie at a fixed z and the +Z edge does not.
    auto has = [&](double x, double y, double z, double zTolerance) {
        for (auto [px, py, pz] : points)
            if (std::fabs(px - x) < 2e-4 && std::fabs(py - y) < 1e-4 && std::fabs(pz - z) < zTolerance) return true;
        return false;
    };
    const double stations[5] = {-0.1009, -0.0549, 0.0078, 0.0706, 0.1166};
    const double crest[5] = {0.0249, 0.0867, 0.1094, 0.0867, 0.0249};
    const double minusZ[5] = {0.0092, 0.0662, 0.0863, 0.0662, 0.0092};
    const double plusZ[5] = {0.0048, 0.0533, 0.0710, 0.0533, 0.0048};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(has(stations[k], crest[k], -0.5172, 1e-4)) << "crest at x " << stations[k];
        EXPECT_TRUE(has(stations[k], minusZ[k], -0.5429, 1e-4)) << "-Z edge at x " << stations[k];
        // The band from -0.515 to -0.485 takes in the varying z of this edge but stops short of
        // the crest at -0.5172.
        EXPECT_TRUE(has(stations[k], plusZ[k], -0.50, 0.015)) << "+Z edge at x " << stations[k];
    }
}

// Undirected edges of a set of meshes, each split at any vertex of the set
// that lies on it, with the number of triangles using each piece.
using Key3 = std::tuple<float, float, float>;
// A piece used once is an open edge and one used twice is closed. The splitting matters where a
// long edge of one part meets two short ones of another: with V on A–B, the long edge counts as
// A–V and V–B and so matches its neighbours. Without it, all three would look open.
std::map<std::pair<Key3, Key3>, int> edgeUse(const std::vector<MeshId>& ids)
{
    std::set<Key3> vertices;
    for (MeshId id : ids)
        for (int i = 0; i < row(id).cornerCount; ++i)
            vertices.insert({corner(id, i).position[0], corner(id, i).position[1], corner(id, i).position[2]});
    auto v3 = [](const Key3& k) { return V3{std::get<0>(k), std::get<1>(k), std::get<2>(k)}; };
    std::map<std::pair<Key3, Key3>, int> use;
    for (MeshId id : ids) {
        for (int t = 0; t < triangles(id); ++t) {
            for (int k = 0; k < 3; ++k) {
                const MeshCorner &p = corner(id, t * 3 + k), &q = corner(id, t * 3 + (k + 1) % 3);
                Key3 a{p.position[0], p.position[1], p.position[2]}, b{q.position[0], q.position[1], q.position[2]};
                // Vertices on the segment, ordered along it.
                V3 pa = v3(a), d = sub(v3(b), pa);
                std::vector<std::pair<double, Key3>> on = {{0, a}, {1, b}};
                for (const Key3& v : vertices) {
                    V3 w = sub(v3(v), pa);
                    // u is the vertex's place along the edge, 0 at a and 1 at b. The division
                    // needs an edge of some length, which holds as long as no triangle is
                    // degenerate.
                    double u = dot(w, d) / dot(d, d);
                    // The margins at both ends keep a and b, already in the list, from being added
                    // again. The second half of the test is the vertex's distance from the line.
                    if (u > 1e-6 && u < 1 - 1e-6 && len(cross(w, d)) / len(d) < 1e-6) on.push_back({u, v});
                }
                std::sort(on.begin(), on.end());
                // After sorting, neighbours in the list are the pieces. minmax puts the two ends
                // in a fixed order, so triangles that run along an edge in opposite directions
                // count for the same key.
                for (size_t s = 0; s + 1 < on.size(); ++s)
                    ++use[std::minmax(on[s].second, on[s + 1].second)];
            }
        }
    }
    return use;
}

TEST(CraftShape, BeaconLampClosesTheUpperHullsOpening)
{
    auto isRingEdge = [](const std::pair<Key3, Key3>& e, float y) {
        return std::get<1>(e.first) == y && std::get<1>(e.second) == y;
    };
    // Alone, the hull has its rim and top rings open and, between them, the
    // opening's three other edges.
    int hullOpen = 0;
    for (const auto& [edge, n] : edgeUse({upperHull}))
        if (n == 1 && !isRingEdge(edge, -0.2081f) && !isRingEdge(edge, -0.0998f)) ++hullOpen;
    // The missing quad lies between the rings at -0.1661 and -0.0998, so the open edges are its
    // two sides and its lower edge. Its upper edge would lie on the top ring, and in the hull
    // alone no triangle uses it.
    EXPECT_EQ(hullOpen, 3);
    // With the lamp every edge is shared, but for the two rings that meet
    // the rim band and the collar.
    int ringEdges = 0;
    for (const auto& [edge, n] : edgeUse({upperHull, beaconLamp})) {
        bool ring = isRingEdge(edge, -0.2081f) || isRingEdge(edge, -0.0998f);
        EXPECT_EQ(n, ring ? 1 : 2) << "edge at y " << std::get<1>(edge.first) << " / " << std::get<1>(edge.second);
        ringEdges += ring;
    }
    // 18 edges on each of the two rings. The hull alone has only 17 on its top ring; the lamp
    // supplies the one that the opening took away.
    EXPECT_EQ(ringEdges, 36);
    // Its top face, facing up and toward −Z, lies 0.030 above the hull
    // vertices it stands on.
    V3 top = unit(faceCross(beaconLamp, 0));
    EXPECT_TRUE(near(top, {0, 0.8928, -0.4505}, 1e-4));
    // The position measured along the face normal, the same for every point of the top face, about
    // 0.277. The hull vertices at the opening's upper edge give about 0.247, hence the 0.030
    // below.
    double topHeight = dot(top, position(corner(beaconLamp, 0)));
    for (int i = 0; i < row(beaconLamp).cornerCount; ++i) {
        double h = topHeight - dot(top, position(corner(beaconLamp, i)));
        EXPECT_TRUE(std::fabs(h) < 1e-5 || std::fabs(h - 0.030) < 0.001) << "lamp corner " << i << " at " << h;
    }
}

// The pit is closed: every open edge of deck, floor, wall and arch together
// is either the deck's seam with the collar or hidden under the arch's top,
// and no open edge reaches below the deck outside the arch's span.
TEST(CraftShape, CockpitIsClosedWhereItCanBeSeen)
{
    auto collarTop = positionsAt(collar, 0.0001);
    Extent arch = extent(archPanel);
    int seam = 0;
    for (const auto& [edge, n] : edgeUse({deck, cockpitFloor, cockpitWall, archPanel})) {
        if (n != 1) continue;
        // Both ends must be on the collar's ring; an edge that only touches it has to pass the
        // arch test below.
        if (collarTop.count(edge.first) && collarTop.count(edge.second)) {
            ++seam;
            continue;
        }
        // Both ends must lie within the arch's x range, give or take 0.01, and between its -Z side
        // and z -0.5125. A gap that begins under the arch and runs out into view therefore fails.
        for (const Key3& end : {edge.first, edge.second}) {
            EXPECT_TRUE(std::get<0>(end) >= arch.lo[0] - 0.01 && std::get<0>(end) <= arch.hi[0] + 0.01 &&
                        std::get<2>(end) <= -0.5125 + 1e-4 && std::get<2>(end) >= arch.lo[2] - 1e-4)
                << "open edge end (" << std::get<0>(end) << ", " << std::get<1>(end) << ", " << std::get<2>(end)
                << ") lies outside the arch's shadow";
        }
    }
    // The ring has 18 edges, so the count shows that the deck's outer edge is whole and meets the
    // collar all the way round.
    EXPECT_EQ(seam, 18);
}

// ---------------------------------------------------------------------------
// On a real GL context

class CraftPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureGlContext());
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without lighting, textures or blending, a face drawn in the current colour comes out
        // plain white on black, which is what litPixels counts.
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        // Both pixel tests depend on culling: the canopy vanishes from inside only because its
        // faces there are back faces.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0, 0, 0, 1);
        glColor3f(1, 1, 1);
    }
    // White pixels in the window's centre square of `half` pixels.
    static int litPixels(int half)
    {
        // The square is 2 · half pixels on a side, so 40 reads 80 × 80 = 6400 pixels. half may not
        // exceed 300, or the square would leave the 600-pixel window.
        std::vector<unsigned char> rgb(size_t(4 * half * half) * 3);
        // Rows are packed to 4 bytes by default. With half 299 a row is 1794 bytes and would be
        // padded to 1796, so the read would run past the end of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(400 - half, 300 - half, 2 * half, 2 * half, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] > 128;
        return lit;
    }
};

// Looking straight down the lamp's top face onto the hull: without the
// lamp the opening shows the background, with it the hull is closed.
TEST_F(CraftPixels, LampFillsTheHullsOpening)
{
    const double c[3] = {0.0097, -0.1330, -0.8124};  // the opening's middle
    const double n[3] = {0, 0.8928, -0.4505};
    glMatrixMode(GL_PROJECTION);
    // The view is 0.1 by 0.075 over 800 by 600 pixels, or 0.000125 a pixel. The 80 pixels that are
    // read cover 0.01, a small patch in the middle of the opening. glOrtho multiplies the current
    // matrix and relies on the identity from SetUp.
    glOrtho(-0.05, 0.05, -0.0375, 0.0375, 0.01, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye stands one unit out along the top face's normal, midway between the near and far
    // planes. The up vector is the face's slope direction, at right angles to the line of sight.
    gluLookAt(c[0] + n[0], c[1] + n[1], c[2] + n[2], c[0], c[1], c[2], 0, 0.4505, 0.8928);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawMesh(upperHull);
    EXPECT_EQ(litPixels(40), 0) << "the opening is covered without the lamp";

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawMesh(upperHull);
    // Colour and lighting are set again so that the count does not rest on what drawing the hull
    // left behind.
    glColor3f(1, 1, 1);
    glDisable(GL_LIGHTING);
    drawMesh(beaconLamp, 0);
    glDisable(GL_LIGHTING);
    // 6400 is every pixel read, so even a hairline gap in this patch fails.
    EXPECT_EQ(litPixels(40), 6400) << "the lamp leaves the opening partly open";
    swapGlContext();
}

// From the cockpit eye the canopy shows nothing in any direction; from
// outside it is seen.
TEST_F(CraftPixels, CanopyIsInvisibleFromInside)
{
    glMatrixMode(GL_PROJECTION);
    // The near plane is very close so that it cannot cut the canopy away, whose top is only 0.114
    // above the eye. An empty picture then comes from culling and not from clipping.
    gluPerspective(90, 800.0 / 600.0, 0.001, 10);
    glMatrixMode(GL_MODELVIEW);
    const double eye[3] = {0, 0.18, -0.42};
    // The upward look leans by 0.001 because gluLookAt cannot build a view whose direction is
    // parallel to its up vector (0, 1, 0).
    const double looks[][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0.001}, {0.5, 0.5, 0.5}};
    for (const auto& d : looks) {
        // gluLookAt multiplies the current matrix, so without the reset each view would pile up on
        // the one before.
        glLoadIdentity();
        gluLookAt(eye[0], eye[1], eye[2], eye[0] + d[0], eye[1] + d[1], eye[2] + d[2], 0, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawMesh(canopy);
        EXPECT_EQ(litPixels(299), 0) << "looking along (" << d[0] << ", " << d[1] << ", " << d[2] << ")";
    }
    glLoadIdentity();
    // The counterpart from outside, at the same height and looking toward -Z. It shows that the
    // mesh does draw under this state, without which the zero counts above would prove nothing.
    gluLookAt(0, 0.18, 1, 0, 0.18, -0.42, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawMesh(canopy);
    EXPECT_GT(litPixels(100), 1000);
    swapGlContext();
}

}  // namespace
