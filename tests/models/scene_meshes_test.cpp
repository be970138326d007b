// The catalogue and the four scene meshes: counts, shading, winding,
// mappings, materials, the first stored triangles, and what each mesh is
// for (the sky's tiling, the horizon's seam, the sun's two sides, the
// terrain's landscape).
#include "mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace meshcheck;

namespace {

constexpr double pi = 3.14159265358979323846;

TEST(MeshCatalogue, RowsAreInMeshIdOrderWithTheirNames)
{
    const char* names[meshCount] = {"terrain", "skyDome", "horizonBand", "sunDisc", "upperHull", "lowerHull",
                                    "rimBand", "cockpitFloor", "canopy", "cockpitWall", "beaconLamp",
                                    "engineHousing", "engineNozzle", "archPanel", "deck", "collar"};
    for (int i = 0; i < meshCount; ++i) {
        // The checks reach a mesh by indexing meshCatalogue with its MeshId, so a row out of order
        // would make them examine a different mesh under the right name. Position, id and name are
        // therefore pinned together here.
        EXPECT_EQ(meshCatalogue[i].id, i);
        EXPECT_STREQ(meshCatalogue[i].name, names[i]);
        // triangles() divides cornerCount by three as integers; one or two corners left over would
        // never be visited by the per-triangle checks.
        EXPECT_EQ(meshCatalogue[i].cornerCount % 3, 0) << names[i];
        EXPECT_NE(meshCatalogue[i].corners, nullptr) << names[i];
    }
}

// Expected values for one catalogue row. `positions` counts distinct points, not stored corners:
// the dome's 65 are four rings of 16 plus the apex, and its 112 triangles are three bands of 32
// plus a cap of 16. `flat` selects the shading rule the normals are recomputed with.
struct SceneRow {
    MeshId id;
    int triangles, positions;
    bool flat;
    float material[12];
    int textureSlot, texturingOffAfter;
};
const SceneRow sceneRows[] = {
    {terrain, 1338, 698, false, {0, 0, 1, 1, 1, 1, 1, 1, 1, 0.4f, 0.4f, 0.4f}, 0, 1},
    {skyDome, 112, 65, false, {1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1}, 1, 0},
    {horizonBand, 24, 24, false, {1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1}, 5, 1},
    {sunDisc, 4, 4, true, {1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 2, 1},
};

TEST(SceneMeshes, FollowTheirCatalogueRows)
{
    for (const SceneRow& r : sceneRows) {
        SCOPED_TRACE(row(r.id).name);
        EXPECT_EQ(triangles(r.id), r.triangles);
        // Equality with the full triangle count means no triangle is degenerate. A triangle of
        // zero area would also have no face normal, which the winding and shading checks depend
        // on.
        EXPECT_EQ(nonZeroAreaTriangles(r.id), r.triangles);
        EXPECT_EQ(distinctPositions(r.id), r.positions);
        EXPECT_TRUE(unitNormals(r.id));
        EXPECT_TRUE(windingFollowsNormals(r.id));
        // An empty vector makes normalsFollowShading treat each triangle as smooth, whereas
        // allFlat supplies one true per triangle. Smooth corners are grouped by position and
        // texture coordinate, so a texture seam also splits the normals.
        EXPECT_TRUE(normalsFollowShading(r.id, r.flat ? allFlat(r.id) : std::vector<bool>{}));
        EXPECT_TRUE(materialIs(r.id, r.material));
        EXPECT_EQ(row(r.id).textureSlot, r.textureSlot);
        EXPECT_EQ(row(r.id).texturingOffAfter, r.texturingOffAfter);
    }
}

// The rows are written to two decimals for most positions, hence a tolerance of 0.0051, just over
// half a unit of the last digit. firstTriangleIs widens it to a millionth of the coordinate where
// that is larger: 6225.29 gets about 0.0062. Corner order counts too, since row k is compared with
// stored corner k.
TEST(SceneMeshes, FirstStoredTrianglesAreAsDesigned)
{
    const CornerRow sky[3] = {{{-0.2287, -0.9079, -0.3512}, {1.5381, 1.1999}, {1238.01, 5739.66, 2176.87}},
                              {{0.0000, -1.0000, 0.0000}, {2.0000, 2.0000}, {17.29, 6225.29, 62.52}},
                              {{-0.3457, -0.9079, -0.2370}, {1.2671, 1.4376}, {1954.22, 5739.66, 1548.77}}};
    EXPECT_TRUE(firstTriangleIs(skyDome, sky, 0.00051, 0.0051));
    const CornerRow horizon[3] = {{{-0.9071, 0.0000, 0.4210}, {3.6667, 0.0005}, {3028.50, 756.83, -1616.43}},
                                  {{-0.9659, 0.0000, 0.2588}, {4.0000, 0.9995}, {3489.57, -75.69, 104.30}},
                                  {{-0.9659, 0.0000, 0.2588}, {4.0000, 0.0005}, {3489.57, 756.83, 104.30}}};
    EXPECT_TRUE(firstTriangleIs(horizonBand, horizon, 0.00051, 0.0051));
    const CornerRow sun[3] = {{{-0.0314, -0.7210, 0.6922}, {0.0005, 0.0005}, {-2205.93, 1180.70, -5730.80}},
                              {{-0.0314, -0.7210, 0.6922}, {0.9995, 0.0005}, {1855.63, 996.919, -5737.88}},
                              {{-0.0314, -0.7210, 0.6922}, {0.9995, 0.9995}, {1987.95, 3808.07, -2803.59}}};
    EXPECT_TRUE(firstTriangleIs(sunDisc, sun, 0.00051, 0.0051));
    // The terrain's positions and texture coordinates are fixed; its normals
    // follow from the smoothing of the designed neighbourhood, so they are
    // held only to point roughly the same way.
    const CornerRow ground[3] = {{{-0.0583, 0.9937, 0.0960}, {0.0844, -0.0511}, {-1626.04, 32.29, 2231.72}},
                                 {{-0.0451, 0.9938, 0.1014}, {0.0011, 0.0093}, {-1954.71, 32.29, 1993.43}},
                                 {{0.0000, 1.0000, 0.0000}, {0.0011, -0.0011}, {-1954.71, 32.29, 2034.52}}};
    // 0.06 applies to each component separately. For the third corner, designed to point straight
    // up, it lets the normal lean about 3.4 degrees along x or z.
    EXPECT_TRUE(firstTriangleIs(terrain, ground, 0.06, 0.0051));
}

// ---------------------------------------------------------------------------
// Sky dome.

const V3 skyCentre = {17.294, -154.495, 62.518};

// Elevation ring (0 … 3, 4 for the apex) and azimuth step of a dome corner.
void skyPlace(const MeshCorner& c, int& ring, int& step)
{
    // Angles are measured from the dome's centre, not the origin, and rounded to the nearest 22.5
    // degree step; azimuth step 0 lies at 15 degrees. The first stored corner is offset by about
    // (1220.7, 5894.2, 2114.4), which gives elevation 67.5 and azimuth 60, so ring 3 and step 2.
    V3 d = sub(position(c), skyCentre);
    double elevation = std::atan2(d.y, std::hypot(d.x, d.z)) * 180 / pi;
    ring = int(std::lround(elevation / 22.5));
    double azimuth = std::atan2(d.z, d.x) * 180 / pi;
    step = int(std::lround((azimuth - 15) / 22.5));
    // atan2 returns negative azimuths for half the circle and % keeps the sign in C++, so 16 is
    // added before the second %. An azimuth of -7.5 gives step -1, which becomes 15.
    step = ((step % 16) + 16) % 16;
}

TEST(SkyDome, IsAHemisphereOfFourRingsAndAnApexFacingItsCentre)
{
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < row(skyDome).cornerCount; ++i) {
        const MeshCorner& c = corner(skyDome, i);
        EXPECT_NEAR(len(sub(position(c), skyCentre)), 6379.79, 0.01) << "corner " << i;
        int ring, step;
        skyPlace(c, ring, step);
        // At the apex x and z hardly differ from the centre, so the azimuth is only rounding
        // noise. Storing step 0 for ring 4 keeps the apex one place, and the total is 4 * 16 + 1 =
        // 65.
        places.insert({ring, ring == 4 ? 0 : step});
        // Smoothed normals point at the centre to within the facets' spread.
        EXPECT_GT(dot(normal(c), unit(sub(skyCentre, position(c)))), 0.9) << "corner " << i;
    }
    EXPECT_EQ(places.size(), 65u);
    Extent e = extent(skyDome);
    EXPECT_NEAR(e.lo[1], -154.495, 0.001);
    EXPECT_NEAR(e.hi[1], 6225.29, 0.01);
}

TEST(SkyDome, TilesItsLowerBandsEvery90DegreesAndCapsWithATopMapping)
{
    // s at azimuth steps 0 … 3 of a repeat (15°, 37.5°, 60°, 82.5°); step 1
    // is the seam: the face above it in azimuth starts at the second value.
    const double tiles[3][5] = {{2.6248, 3.4696, 0.0847, 0.7929, 1.6849},
                                {2.5773, 3.3578, 0.2305, 0.8848, 1.7089},
                                {2.4418, 3.0392, 0.6457, 1.1465, 1.7772}};
    const double tOfRing[3] = {0.7929, 1.7168, 2.5000};
    int tiled = 0, capped = 0;
    for (int tri = 0; tri < triangles(skyDome); ++tri) {
        int rings[3], steps[3];
        for (int k = 0; k < 3; ++k) skyPlace(corner(skyDome, tri * 3 + k), rings[k], steps[k]);
        // A face's lowest ring tells its band: 0 or 1 means one of the two tiled bands, 2 or 3 the
        // cap. Corners on ring 2 belong to both, so the mapping has to be chosen per face and not
        // per corner.
        bool lowerBand = *std::min_element(rings, rings + 3) <= 1;
        // The face's lower azimuth step (faces span one step; 15 → 0 wraps).
        int lowStep = steps[0];
        for (int k = 1; k < 3; ++k) {
            // A difference of 15 modulo 16 means this corner lies one step behind the current
            // lowest. With steps 0 and 15 the result is 15, so the face that wraps round is taken
            // to start at 15 and not at 0.
            if ((steps[k] - lowStep + 16) % 16 == 15) lowStep = steps[k];
        }
        for (int k = 0; k < 3; ++k) {
            const MeshCorner& c = corner(skyDome, tri * 3 + k);
            if (lowerBand) {
                // tiles and tOfRing have entries for rings 0 to 2 only, so the test stops here
                // before a higher ring could index past them.
                ASSERT_LE(rings[k], 2);
                int inRepeat = steps[k] % 4;
                // The columns of tiles are step 0, step 1 as the end of a face, step 1 as the
                // start of the next, step 2 and step 3. On ring 0, s runs from 2.6248 to 3.4696
                // across the first face, then restarts at 0.0847 for the second. Steps 2 and 3
                // need the + 1 to skip the doubled column.
                double s = inRepeat == 0 ? tiles[rings[k]][0]
                         : inRepeat == 1 ? tiles[rings[k]][steps[k] == lowStep ? 2 : 1]
                                         : tiles[rings[k]][inRepeat + 1];
                EXPECT_NEAR(c.texCoord[0], s, 0.0001) << "triangle " << tri << " corner " << k;
                EXPECT_NEAR(c.texCoord[1], tOfRing[rings[k]], 0.0001) << "triangle " << tri << " corner " << k;
                ++tiled;
            } else {
                // The cap is projected straight down, with both coordinates falling away from 2 at
                // the centre. For the first stored corner, x = 1238.01 gives 2 - 0.00037839 *
                // 1220.716 = 1.5381.
                EXPECT_NEAR(c.texCoord[0], 2 - 0.00037839 * (c.position[0] - 17.294), 0.0001);
                EXPECT_NEAR(c.texCoord[1], 2 - 0.00037839 * (c.position[2] - 62.518), 0.0001);
                ++capped;
            }
        }
    }
    // Two tiled bands of 16 faces with two triangles each make 64; the cap has one more such band
    // of 32 plus 16 triangles at the apex, 48. The totals show that both branches ran as often as
    // intended.
    EXPECT_EQ(tiled, 64 * 3);
    EXPECT_EQ(capped, 48 * 3);
}

// ---------------------------------------------------------------------------
// Horizon band.

double horizonAngle(const MeshCorner& c)
{
    // Angle about the band's own axis, brought from atan2's -180 to 180 into 0 to 360. Values
    // within 0.001 of zero snap to 0, because a corner on the seam with a tiny negative angle
    // would otherwise come out near 360. The first stored corner measures -30 and becomes 330,
    // which matches its s of 4 * 330 / 360 = 3.6667.
    double a = std::atan2(c.position[2] - 104.30, c.position[0] - 48.10) * 180 / pi;
    return a < -1e-3 ? a + 360 : std::fabs(a) < 1e-3 ? 0 : a;
}

TEST(HorizonBand, IsATwelveSidedCylinderSeenFromInside)
{
    for (int i = 0; i < row(horizonBand).cornerCount; ++i) {
        const MeshCorner& c = corner(horizonBand, i);
        EXPECT_NEAR(std::hypot(c.position[0] - 48.10, c.position[2] - 104.30), 3441.47, 0.01);
        double angle = horizonAngle(c);
        // std::remainder gives the signed distance to the nearest multiple of 30, so an angle
        // slightly below a multiple passes as well as one slightly above.
        EXPECT_NEAR(std::remainder(angle, 30.0), 0, 0.001) << "corner " << i;
        bool top = c.position[1] > 0;
        EXPECT_NEAR(c.position[1], top ? 756.834 : -75.694, 0.001);
        EXPECT_NEAR(c.texCoord[1], top ? 0.0005 : 0.9995, 1e-6);
        EXPECT_EQ(c.normal[1], 0.0f);
        // Inward: toward the axis.
        EXPECT_LT(c.normal[0] * (c.position[0] - 48.10) + c.normal[2] * (c.position[2] - 104.30), 0);
    }
}

TEST(HorizonBand, ContinuesItsTextureAcrossTheSeamAtZeroDegrees)
{
    int withZero = 0, withFour = 0;
    for (int tri = 0; tri < triangles(horizonBand); ++tri) {
        double angles[3];
        for (int k = 0; k < 3; ++k) angles[k] = horizonAngle(corner(horizonBand, tri * 3 + k));
        // The face from 300 to 330 degrees also satisfies this test, but harmlessly: the flag only
        // matters for a corner at 0 degrees, and that face has none.
        bool beforeSeam = *std::max_element(angles, angles + 3) >= 330 - 1e-3;
        for (int k = 0; k < 3; ++k) {
            const MeshCorner& c = corner(horizonBand, tri * 3 + k);
            // The face before the seam (330° … 360°) runs to s = 4 at 0°,
            // the one after it (0° … 30°) starts there at s = 0.
            double angle = beforeSeam && angles[k] < 1e-3 ? 360 : angles[k];
            EXPECT_NEAR(c.texCoord[0], 4 * angle / 360, 1e-5) << "triangle " << tri << " corner " << k;
            if (angles[k] < 1e-3) (beforeSeam ? withFour : withZero)++;
        }
    }
    // Both counts must be positive, otherwise the loop could pass without having met a corner on
    // one side of the seam.
    EXPECT_GT(withZero, 0);
    EXPECT_GT(withFour, 0);
}

// ---------------------------------------------------------------------------
// Sun disc.

TEST(SunDisc, ShowsOneSideToTheOriginAndTheOtherAway)
{
    const V3 corners[4] = {{-2205.93, 1180.70, -5730.80}, {1855.63, 996.919, -5737.88},
                           {1987.95, 3808.07, -2803.59}, {-2073.62, 3991.84, -2796.50}};
    // The last two triangles repeat the first two with their second and third corners swapped,
    // which reverses the winding and so turns the face the other way.
    const int order[4][3] = {{0, 1, 2}, {3, 0, 2}, {0, 2, 1}, {3, 2, 0}};
    for (int tri = 0; tri < 4; ++tri) {
        V3 n = unit(faceCross(sunDisc, tri));
        // One corner is enough for this test: the side of a plane on which the origin lies is the
        // same from whichever of its points it is measured.
        V3 toOrigin = unit(sub({0, 0, 0}, position(corner(sunDisc, tri * 3))));
        EXPECT_EQ(dot(n, toOrigin) > 0, tri < 2) << "triangle " << tri;
        for (int k = 0; k < 3; ++k) {
            V3 p = position(corner(sunDisc, tri * 3 + k));
            EXPECT_LT(len(sub(p, corners[order[tri][k]])), 0.001) << "triangle " << tri << " corner " << k;
        }
    }
    V3 centre = {0, 0, 0};
    for (const V3& c : corners) centre = add(centre, {c.x / 4, c.y / 4, c.z / 4});
    // The mean of the four corners is the disc's centre, about (-109, 2494, -4267). Its length is
    // 4944 and its elevation seen from the origin about 30.3 degrees, within the half degree
    // allowed.
    EXPECT_NEAR(len(centre), 4944, 1);
    EXPECT_NEAR(std::asin(centre.y / len(centre)) * 180 / pi, 30, 0.5);
    EXPECT_NEAR(len(sub(corners[1], corners[0])), 4066, 1);
}

// ---------------------------------------------------------------------------
// Terrain.

// Height of the surface above (x, z), or NaN outside the outline.
double surfaceAt(double x, double z)
{
    // Searches the triangles in plan view, ignoring height. Each w is twice the signed area
    // between the point and the edge opposite one corner; equal signs mean the point is inside,
    // whichever way the triangle winds, and zero admits points on an edge. The same areas then
    // weight the corner heights. Outside the outline the NaN makes the callers' comparisons fail
    // instead of passing unnoticed.
    for (int tri = 0; tri < triangles(terrain); ++tri) {
        V3 p[3];
        for (int k = 0; k < 3; ++k) p[k] = position(corner(terrain, tri * 3 + k));
        auto turn = [](V3 a, V3 b, double px, double pz) { return (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x); };
        double w0 = turn(p[1], p[2], x, z), w1 = turn(p[2], p[0], x, z), w2 = turn(p[0], p[1], x, z);
        if ((w0 <= 0 && w1 <= 0 && w2 <= 0) || (w0 >= 0 && w1 >= 0 && w2 >= 0))
            return (w0 * p[0].y + w1 * p[1].y + w2 * p[2].y) / (w0 + w1 + w2);
    }
    return NAN;
}

std::set<std::tuple<float, float, float>> terrainPositions()
{
    std::set<std::tuple<float, float, float>> positions;
    for (int i = 0; i < row(terrain).cornerCount; ++i) {
        const MeshCorner& c = corner(terrain, i);
        positions.insert({c.position[0], c.position[1], c.position[2]});
    }
    return positions;
}

TEST(Terrain, SpansItsExtentOnATriangulatedDiskWithAnIrregularOutline)
{
    Extent e = extent(terrain);
    EXPECT_NEAR(e.lo[0], -2349.11, 0.005);
    EXPECT_NEAR(e.hi[0], 2482.29, 0.005);
    EXPECT_NEAR(e.lo[1], -60.25, 0.005);
    EXPECT_NEAR(e.hi[1], 1037.78, 0.005);
    EXPECT_NEAR(e.lo[2], -2205.28, 0.005);
    EXPECT_NEAR(e.hi[2], 2428.92, 0.005);

    // Every interior edge has two faces and the outline edges one; a disk
    // has V − E + F = 1. The outline is not the bounding rectangle.
    using Point = std::pair<float, float>;
    std::map<std::pair<Point, Point>, int> edges;
    for (int tri = 0; tri < triangles(terrain); ++tri) {
        for (int k = 0; k < 3; ++k) {
            const MeshCorner& a = corner(terrain, tri * 3 + k);
            const MeshCorner& b = corner(terrain, tri * 3 + (k + 1) % 3);
            Point pa = {a.position[0], a.position[2]}, pb = {b.position[0], b.position[2]};
            // Neighbouring triangles run along a shared edge in opposite directions, so the end
            // points are sorted to give both the same key.
            ++edges[{std::min(pa, pb), std::max(pa, pb)}];
        }
    }
    int outline = 0, cornersOfBox = 0;
    for (const auto& [edge, faces] : edges) {
        ASSERT_LE(faces, 2);
        if (faces == 1) {
            ++outline;
            for (Point p : {edge.first, edge.second}) {
                bool onX = std::fabs(p.first - e.lo[0]) < 1 || std::fabs(p.first - e.hi[0]) < 1;
                bool onZ = std::fabs(p.second - e.lo[2]) < 1 || std::fabs(p.second - e.hi[2]) < 1;
                cornersOfBox += onX && onZ;
            }
        }
    }
    EXPECT_EQ(outline, 56);
    EXPECT_EQ(cornersOfBox, 0);
    // With 698 points and 1338 triangles, Euler's rule requires 2035 edges. That agrees with the
    // outline: (3 * 1338 - 56) / 2 = 1979 interior edges plus 56 on the border.
    EXPECT_EQ(698 - int(edges.size()) + triangles(terrain), 1);
}

TEST(Terrain, MapsTheTextureFixedToTheWorld)
{
    for (int i = 0; i < row(terrain).cornerCount; ++i) {
        const MeshCorner& c = corner(terrain, i);
        // One texture repeat covers 3945.6 units, and t falls as z grows. The first stored corner
        // has x = -1626.04, so s = 333.02 / 3945.6 = 0.0844. The terrain is wider than one repeat,
        // so coordinates below 0 and above 1 are expected.
        ASSERT_NEAR(c.texCoord[0], (c.position[0] + 1959.06) / 3945.6, 0.001) << "corner " << i;
        ASSERT_NEAR(c.texCoord[1], (2030.08 - c.position[2]) / 3945.6, 0.001) << "corner " << i;
    }
}

TEST(Terrain, StandsOnTheLatticeWithAdaptiveTriangles)
{
    auto onLattice = [](double v, double origin) {
        // The deviation is turned back into world units before the comparison. z = 2034.52 is
        // 41.09 from the origin 1993.43: one step with 0.01 left over, inside the 0.02 allowed.
        double steps = (v - origin) / 41.08;
        return std::fabs(steps - std::round(steps)) * 41.08 < 0.02;
    };
    int latticed = 0;
    for (const auto& [x, y, z] : terrainPositions()) latticed += onLattice(x, -1954.71) && onLattice(z, 1993.43);
    // Integer arithmetic makes the bound 628, which leaves up to 70 positions free to stand off
    // the lattice.
    EXPECT_GE(latticed, 698 * 9 / 10);

    // Lattice steps in the relief, long edges across the plains; no edge is
    // shorter than a lattice step, not even along the outline.
    auto onPlain = [](double y) {
        return std::fabs(y - 32.29) < 0.005 || std::fabs(y - 34.14) < 0.005 || std::fabs(y - 35.99) < 0.005;
    };
    double shortest = 1e9, longest = 0, longestFlat = 0;
    int reliefSteps = 0;
    for (int tri = 0; tri < triangles(terrain); ++tri) {
        for (int k = 0; k < 3; ++k) {
            V3 a = position(corner(terrain, tri * 3 + k)), b = position(corner(terrain, tri * 3 + (k + 1) % 3));
            double d = std::hypot(a.x - b.x, a.z - b.z);
            shortest = std::min(shortest, d);
            longest = std::max(longest, d);
            if (onPlain(a.y) && onPlain(b.y)) longestFlat = std::max(longestFlat, d);
            // Counts edges one lattice step long in plan that climb or drop more than 10. An
            // interior edge is met from both of its triangles and so counts twice.
            reliefSteps += std::fabs(d - 41.08) < 0.02 && std::fabs(a.y - b.y) > 10;
        }
    }
    EXPECT_GT(reliefSteps, 100);
    EXPECT_NEAR(shortest, 41.08, 0.02);
    // The longest edges run across the plains, about 1183 long.
    EXPECT_NEAR(longestFlat, 1183, 15);
    // Exact equality is sound here because both maxima are picked from the same computed values of
    // d. It holds only if a longest edge of the whole terrain has both ends on the plains' levels.
    EXPECT_EQ(longest, longestFlat);
}

TEST(Terrain, HasPlainsMassifValleyAndHills)
{
    std::map<float, int> heightCounts;
    auto positions = terrainPositions();
    for (const auto& [x, y, z] : positions) ++heightCounts[y];
    std::vector<std::pair<int, float>> common;
    for (const auto& [height, count] : heightCounts) common.push_back({count, height});
    // Sorting the pairs in reverse puts the most frequent height first. The top three go into a
    // set, so their order among themselves does not matter, including the tie between the two
    // levels with 68 positions.
    std::sort(common.rbegin(), common.rend());
    std::set<float> plains = {common[0].second, common[1].second, common[2].second};
    EXPECT_EQ(plains, (std::set<float>{32.29f, 34.14f, 35.99f}));
    // The plains, the outline on them and the foot of the relief where it
    // meets them stand exactly on the plains' levels.
    EXPECT_EQ(heightCounts[32.29f], 68);
    EXPECT_EQ(heightCounts[34.14f], 68);
    EXPECT_EQ(heightCounts[35.99f], 41);

    // The summit of the massif and the bottom of the valley.
    for (const auto& [x, y, z] : positions) {
        if (y == 1037.78f) {
            EXPECT_NEAR(x, -1133, 30);
            EXPECT_NEAR(z, 925, 30);
        }
        if (y == -60.25f) {
            EXPECT_NEAR(x, 1332, 30);
            EXPECT_NEAR(z, -1909, 30);
        }
        // The massif fills the −x, +z quarter: nothing else reaches 500.
        if (y > 500) {
            EXPECT_TRUE(x > -1700 && x < -500 && z > 400 && z < 1700) << x << ", " << z;
        }
    }

    // The valley's floor is below zero along its course and the plains
    // beside it are not.
    for (auto [x, z] : {std::pair{250.0, 1900.0}, {500.0, 1100.0}, {750.0, 300.0}, {1000.0, -800.0}, {1250.0, -1900.0}}) {
        // Each point follows the valley from +z to -z, and the second probe lies 1000 further
        // toward -x at the same z. A probe outside the outline would return NaN and fail either
        // comparison.
        EXPECT_LT(surfaceAt(x, z), 0) << x << ", " << z;
        EXPECT_GT(surfaceAt(x - 1000, z), 0) << x - 1000 << ", " << z;
    }

    // Hills of 100 to 200 stand in the −x, −z quarter: local summits there.
    int hills = 0;
    for (const auto& [x, y, z] : positions) {
        if (x >= 0 || z >= 0 || y < 100) continue;
        EXPECT_LE(y, 200) << x << ", " << z;
        bool summit = true;
        for (const auto& [ox, oy, oz] : positions) {
            // A position is a summit if nothing within 150 in plan is strictly higher. The
            // comparison lets the point itself through, and also means that two equally high
            // neighbours on one top both count.
            if (std::hypot(ox - x, oz - z) < 150 && oy > y) summit = false;
        }
        hills += summit;
    }
    EXPECT_GE(hills, 4);
}

TEST(Terrain, LiesJustBelowTheCraftsStartPosition)
{
    EXPECT_NEAR(surfaceAt(552.6, 78.6), -0.6, 0.05);
}

}  // namespace
