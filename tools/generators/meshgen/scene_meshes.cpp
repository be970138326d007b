// The sky dome, horizon band and sun disc: fixed shapes in world units. The
// terrain, a design of its own, is in terrain.cpp.
#include "gen_mesh.h"
#include "mesh_math.h"

#include <cmath>

namespace {

constexpr double degrees = 3.14159265358979323846 / 180.0;

// Orders a triangle so that it is counter-clockwise seen from `toward`
// (a direction the face should point to), keeping corner a first.
void addFacing(GenMesh& mesh, Vec3 toward, const GenCorner& a, const GenCorner& b, const GenCorner& c)
{
    Vec3 n = cross(positionOf(b) - positionOf(a), positionOf(c) - positionOf(a));
    if (dot(n, toward) > 0) addTriangle(mesh, a, b, c);
    else addTriangle(mesh, a, c, b);
}

// ---------------------------------------------------------------------------
// Sky dome: a hemisphere seen from inside, four rings of 16 and an apex.

const Vec3 skyCentre = {17.294, -154.495, 62.518};
constexpr double skyRadius = 6379.79;
constexpr int skyRings = 4;         // elevations 0°, 22.5°, 45°, 67.5°
constexpr int skySegments = 16;     // azimuths 15° + k · 22.5°, from +X toward +Z
constexpr double skyElevationStep = 22.5;
constexpr double skyFirstAzimuth = 15.0;

// The lower two bands tile the stars every 90° of azimuth (four segments).
// Per ring: s at the azimuths 15°, 37.5° (end of a repeat), 37.5° (start of
// the next), 60°, 82.5°; t grows with height.
struct SkyTile {
    double s15, s37End, s37Start, s60, s82, t;
};
const SkyTile skyTiles[3] = {
    {2.6248, 3.4696, 0.0847, 0.7929, 1.6849, 0.7929},  // elevation 0°
    {2.5773, 3.3578, 0.2305, 0.8848, 1.7089, 1.7168},  // elevation 22.5°
    {2.4418, 3.0392, 0.6457, 1.1465, 1.7772, 2.5000},  // elevation 45°
};
// The upper band and the cap: a top mapping centred on the apex.
constexpr double skyCapScale = 0.00037839;

Vec3 skyPoint(int ring, int k)
{
    double elevation = ring * skyElevationStep * degrees;
    double azimuth = (skyFirstAzimuth + k * 360.0 / skySegments) * degrees;
    double r = skyRadius * std::cos(elevation);
    return {skyCentre.x + r * std::cos(azimuth), skyCentre.y + skyRadius * std::sin(elevation),
            skyCentre.z + r * std::sin(azimuth)};
}

GenCorner skyCapCorner(Vec3 p)
{
    return makeCorner(p, 2 - skyCapScale * (p.x - skyCentre.x), 2 - skyCapScale * (p.z - skyCentre.z));
}

// Tiled corner of segment k's face: `leftEdge` is true for the face's lower
// azimuth, which decides the side of the seam at 37.5° (+ 90° · n).
GenCorner skyTileCorner(int ring, int k, bool leftEdge)
{
    const SkyTile& tile = skyTiles[ring];
    double s = 0;
    switch (((k % skySegments) + skySegments) % 4) {
    case 0: s = tile.s15; break;
    case 1: s = leftEdge ? tile.s37Start : tile.s37End; break;
    case 2: s = tile.s60; break;
    case 3: s = tile.s82; break;
    }
    return makeCorner(skyPoint(ring, k), s, tile.t);
}

GenMesh buildSkyDome()
{
    GenMesh mesh{"skyDome", {}};
    Vec3 apex = skyCentre + Vec3{0, skyRadius, 0};
    // The cap: a fan from the top ring to the apex, faces pointing down.
    for (int j = 0; j < skySegments; ++j) {
        int k = (j + 2) % skySegments;  // the stored order starts at the 60° segment
        int previous = (k + skySegments - 1) % skySegments;
        addFacing(mesh, {0, -1, 0}, skyCapCorner(skyPoint(3, k)), skyCapCorner(apex),
                  skyCapCorner(skyPoint(3, previous)));
    }
    // Three bands, each quad split along the diagonal from its lower-left
    // corner to its upper-right one; faces point at the centre.
    for (int ring = skyRings - 2; ring >= 0; --ring) {
        for (int k = 0; k < skySegments; ++k) {
            int next = k + 1;
            GenCorner lowLeft, lowRight, highLeft, highRight;
            if (ring == 2) {  // 45° … 67.5°: the cap's mapping
                lowLeft = skyCapCorner(skyPoint(ring, k));
                lowRight = skyCapCorner(skyPoint(ring, next));
                highLeft = skyCapCorner(skyPoint(ring + 1, k));
                highRight = skyCapCorner(skyPoint(ring + 1, next));
            } else {
                lowLeft = skyTileCorner(ring, k, true);
                lowRight = skyTileCorner(ring, next, false);
                highLeft = skyTileCorner(ring + 1, k, true);
                highRight = skyTileCorner(ring + 1, next, false);
            }
            Vec3 inward = skyCentre - (positionOf(lowLeft) + positionOf(highRight)) * 0.5;
            addFacing(mesh, inward, lowLeft, highRight, highLeft);
            addFacing(mesh, inward, lowLeft, lowRight, highRight);
        }
    }
    smoothNormals(mesh);
    return mesh;
}

// ---------------------------------------------------------------------------
// Horizon band: an open twelve-sided cylinder seen from inside, its texture
// four times around.

constexpr double horizonAxisX = 48.10, horizonAxisZ = 104.30;
constexpr double horizonRadius = 3441.47;
constexpr double horizonBottom = -75.694, horizonTop = 756.834;
constexpr int horizonSides = 12;
constexpr double horizonRepeats = 4;

GenCorner horizonCorner(int k, bool top)
{
    double angle = k * 360.0 / horizonSides;
    Vec3 p = {horizonAxisX + horizonRadius * std::cos(angle * degrees), top ? horizonTop : horizonBottom,
              horizonAxisZ + horizonRadius * std::sin(angle * degrees)};
    // k runs to 12 so the seam at 0° has both s = 0 and s = 4.
    return makeCorner(p, horizonRepeats * angle / 360.0, top ? 0.0005 : 0.9995);
}

GenMesh buildHorizonBand()
{
    GenMesh mesh{"horizonBand", {}};
    // From the seam backwards; each quad split from its upper-left corner to
    // its lower-right one.
    for (int k = horizonSides - 1; k >= 0; --k) {
        GenCorner upLeft = horizonCorner(k, true), upRight = horizonCorner(k + 1, true);
        GenCorner lowLeft = horizonCorner(k, false), lowRight = horizonCorner(k + 1, false);
        Vec3 axis = {horizonAxisX, 0, horizonAxisZ};
        Vec3 mid = (positionOf(upLeft) + positionOf(lowRight)) * 0.5;
        Vec3 inward = {axis.x - mid.x, 0, axis.z - mid.z};
        addFacing(mesh, inward, upLeft, lowRight, upRight);
        addFacing(mesh, inward, upLeft, lowLeft, lowRight);
    }
    smoothNormals(mesh);
    return mesh;
}

// ---------------------------------------------------------------------------
// Sun disc: a double-sided square high in the south-west sky facing the
// origin, its texture once across it.

GenMesh buildSunDisc()
{
    const GenCorner c1 = makeCorner({-2205.93, 1180.70, -5730.80}, 0.0005, 0.0005);
    const GenCorner c2 = makeCorner({1855.63, 996.919, -5737.88}, 0.9995, 0.0005);
    const GenCorner c3 = makeCorner({1987.95, 3808.07, -2803.59}, 0.9995, 0.9995);
    const GenCorner c4 = makeCorner({-2073.62, 3991.84, -2796.50}, 0.0005, 0.9995);
    GenMesh mesh{"sunDisc", {}};
    addTriangle(mesh, c1, c2, c3);  // the side facing the origin
    addTriangle(mesh, c4, c1, c3);
    addTriangle(mesh, c1, c3, c2);  // the far side
    addTriangle(mesh, c4, c3, c1);
    flatNormals(mesh);
    return mesh;
}

}  // namespace

void buildSceneMeshes(std::vector<GenMesh>& meshes)
{
    meshes.push_back(buildTerrain());
    meshes.push_back(buildSkyDome());
    meshes.push_back(buildHorizonBand());
    meshes.push_back(buildSunDisc());
    for (size_t i = meshes.size() - 4; i < meshes.size(); ++i) requireNoDegenerateTriangles(meshes[i]);
}
