// The craft's hull: the parts built from rings (upperHull, rimBand,
// lowerHull, engineHousing, engineNozzle, collar, canopy) and the beaconLamp
// that closes the hull's opening. The cockpit is in craft_cockpit.cpp.
//
// Rings that two parts share are written once below, so neighbouring parts
// meet on exactly the same vertices.
#include "craft_parts.h"

namespace {

// ---------------------------------------------------------------------------
// Ring tables (height y, centre z, semi-axes a and b)

const Ring rimTop = {-0.2081, -0.3731, 0.5231, 0.5388};
const Ring rimBottom = {-0.2758, -0.3731, 0.5231, 0.5388};
const Ring hullShoulder = {-0.1661, -0.3875, 0.4835, 0.4981};
const Ring hullTop = {-0.0998, -0.3956, 0.3565, 0.3566};
const Ring lowerHullRings[] = {
    rimBottom,
    {-0.3131, -0.3698, 0.4791, 0.4530},
    {-0.3404, -0.3785, 0.3760, 0.3555},
    {-0.3663, -0.3850, 0.2560, 0.2446},
};
const Ring housingRings[] = {
    lowerHullRings[3],
    {-0.3977, -0.3850, 0.2763, 0.2682},
    {-0.4321, -0.3850, 0.2781, 0.2713},
    {-0.4645, -0.3825, 0.2543, 0.2480},
};
const Vec3 nozzleApex = {0.0059, -0.3983, -0.3850};

constexpr double canopyAxisX = 0.0101;
constexpr int canopyRingVertices = 13;
const Ring canopyRings[] = {
    {-0.0021, -0.3994, 0.2488, 0.2616}, {0.0756, -0.4027, 0.2230, 0.2345}, {0.1670, -0.4095, 0.1821, 0.1915},
    {0.2433, -0.4138, 0.1288, 0.1354},  {0.2807, -0.4144, 0.0667, 0.0701},
};
const Vec3 canopyApex = {0.0101, 0.2940, -0.4144};

// The engine barrel was not turned true: on its three lower rings a few
// vertices stand a little off k · 20° (degrees added to the angle).
struct AngleStray {
    int ring, vertex;
    double degrees;
};
const AngleStray housingStrays[] = {
    {1, 1, 0.31},
    {2, 1, 0.36},
    {3, 1, 0.41},
};

// The upper band of the upperHull has no quad between 260° and 280°: the
// beaconLamp stands there.
constexpr int lampQuad = 13;

// The hull's shared top mapping, one top view over upperHull and lowerHull.
constexpr double hullS[2] = {0.95493, 0.49072};   // s = hullS[0] x + hullS[1]
constexpr double hullT[2] = {0.14881, -0.94127};  // t = hullT[0] + hullT[1] z

// The beaconLamp's raised top face; its foot is the hull opening.
const Vec3 lampTop[4] = {
    {-0.0457, -0.12826, -0.8695},  // −X, −Z
    {0.0651, -0.12826, -0.8695},   // +X, −Z
    {-0.0310, -0.08421, -0.7822},  // −X, +Z
    {0.0504, -0.08421, -0.7822},   // +X, +Z
};
// Its face texture: s across the lamp (falling with x, over its width), t up
// the top face's slope, placing the top face's lower and upper edges here.
constexpr double lampTopFaceT[2] = {0.1828, 0.8172};

// ---------------------------------------------------------------------------
// Building blocks

using RingVertices = std::vector<Vec3>;

RingVertices ringVertices(const Ring& ring, double cx, int n, const double* strays = nullptr)
{
    RingVertices v(n);
    for (int k = 0; k < n; ++k) v[k] = ringPoint(ring, cx, k * 360.0 / n + (strays ? strays[k] : 0.0));
    return v;
}

void addPositions(GenMesh& mesh, Vec3 a, Vec3 b, Vec3 c)
{
    addTriangle(mesh, makeCorner(a, 0, 0), makeCorner(b, 0, 0), makeCorner(c, 0, 0));
}

// How each quad is split and which half is stored first. Seen from outside,
// with U the upper ring and L the lower one, quad k runs U[k] U[k+1] L[k+1]
// L[k]. The split decides the smooth normals (a corner sums the faces that
// touch it), so each band keeps the one it was modelled with.
enum class Split {
    rising,         // along U[k]–L[k+1], the lower half first
    risingUpper,    // along U[k]–L[k+1], the upper half first
    falling,        // along U[k+1]–L[k], the upper half first
};

// Joins two rings with quads whose faces point away from the axis.
void addBand(GenMesh& mesh, const RingVertices& upper, const RingVertices& lower, Split split, int skipQuad = -1)
{
    int n = int(upper.size());
    for (int k = 0; k < n; ++k) {
        if (k == skipQuad) continue;
        int next = (k + 1) % n;
        switch (split) {
        case Split::rising:
            addPositions(mesh, upper[k], lower[next], lower[k]);
            addPositions(mesh, upper[k], upper[next], lower[next]);
            break;
        case Split::risingUpper:
            addPositions(mesh, upper[k], upper[next], lower[next]);
            addPositions(mesh, upper[k], lower[next], lower[k]);
            break;
        case Split::falling:
            addPositions(mesh, upper[k], upper[next], lower[k]);
            addPositions(mesh, upper[next], lower[next], lower[k]);
            break;
        }
    }
}

void setTopHullMapping(GenMesh& mesh)
{
    for (GenCorner& c : mesh.corners) {
        c.texCoord[0] = hullS[0] * c.position[0] + hullS[1];
        c.texCoord[1] = hullT[0] + hullT[1] * c.position[2];
    }
}

RingVertices housingRing(int i)
{
    double strays[hullRingVertices] = {};
    for (const AngleStray& s : housingStrays)
        if (s.ring == i) strays[s.vertex] = s.degrees;
    return ringVertices(housingRings[i], hullAxisX, hullRingVertices, strays);
}

// ---------------------------------------------------------------------------
// The parts

GenMesh upperHullMesh()
{
    GenMesh mesh{"upperHull", {}};
    RingVertices rim = ringVertices(rimTop, hullAxisX, hullRingVertices);
    RingVertices shoulder = ringVertices(hullShoulder, hullAxisX, hullRingVertices);
    RingVertices top = ringVertices(hullTop, hullAxisX, hullRingVertices);
    addBand(mesh, top, shoulder, Split::rising, lampQuad);
    addBand(mesh, shoulder, rim, Split::rising);
    setTopHullMapping(mesh);
    smoothNormals(mesh);
    return mesh;
}

GenMesh rimBandMesh()
{
    GenMesh mesh{"rimBand", {}};
    addBand(mesh, ringVertices(rimTop, hullAxisX, hullRingVertices),
            ringVertices(rimBottom, hullAxisX, hullRingVertices), Split::rising);
    cylindricalMapping(mesh, +1, false);
    smoothNormals(mesh);
    return mesh;
}

GenMesh lowerHullMesh()
{
    GenMesh mesh{"lowerHull", {}};
    for (int i = 0; i < 3; ++i)
        addBand(mesh, ringVertices(lowerHullRings[i], hullAxisX, hullRingVertices),
                ringVertices(lowerHullRings[i + 1], hullAxisX, hullRingVertices), Split::rising);
    setTopHullMapping(mesh);
    smoothNormals(mesh);
    return mesh;
}

GenMesh engineHousingMesh()
{
    GenMesh mesh{"engineHousing", {}};
    for (int i = 0; i < 3; ++i) addBand(mesh, housingRing(i), housingRing(i + 1), Split::risingUpper);
    cylindricalMapping(mesh, +1, false);
    smoothNormals(mesh);
    return mesh;
}

// A cone recessed up into the housing, closing it from below: its faces
// point down and in.
GenMesh engineNozzleMesh()
{
    GenMesh mesh{"engineNozzle", {}};
    RingVertices rim = housingRing(3);
    for (int k = 0; k < hullRingVertices; ++k) addPositions(mesh, nozzleApex, rim[k], rim[(k + 1) % hullRingVertices]);
    planarMapping(mesh, PlanarAxis::top);
    smoothNormals(mesh);
    return mesh;
}

GenMesh collarMesh()
{
    GenMesh mesh{"collar", {}};
    addBand(mesh, ringVertices(collarTopRing, hullAxisX, hullRingVertices),
            ringVertices(hullTop, hullAxisX, hullRingVertices), Split::rising);
    cylindricalMapping(mesh, -1, true);
    smoothNormals(mesh);
    return mesh;
}

GenMesh canopyMesh()
{
    GenMesh mesh{"canopy", {}};
    const int n = canopyRingVertices, rings = int(std::size(canopyRings));
    RingVertices top = ringVertices(canopyRings[rings - 1], canopyAxisX, n);
    for (int i = 0; i < n; ++i) {
        int k = (n - 1 + i) % n;  // the fan starts at the quad that ends at 0°
        addPositions(mesh, canopyApex, top[(k + 1) % n], top[k]);
    }
    for (int i = rings - 1; i > 0; --i)
        addBand(mesh, ringVertices(canopyRings[i], canopyAxisX, n), ringVertices(canopyRings[i - 1], canopyAxisX, n),
                Split::falling);
    planarMapping(mesh, PlanarAxis::side);
    smoothNormals(mesh);
    return mesh;
}

// A small raised block over the upperHull's opening: four sloping sides and
// a top, no bottom. Its foot is the opening's four hull vertices.
GenMesh beaconLampMesh()
{
    GenMesh mesh{"beaconLamp", {}};
    Vec3 foot[4] = {
        ringPoint(hullShoulder, hullAxisX, lampQuad * 20.0),
        ringPoint(hullShoulder, hullAxisX, (lampQuad + 1) * 20.0),
        ringPoint(hullTop, hullAxisX, lampQuad * 20.0),
        ringPoint(hullTop, hullAxisX, (lampQuad + 1) * 20.0),
    };
    const Vec3* t = lampTop;
    addPositions(mesh, t[2], t[1], t[0]);  // top
    addPositions(mesh, t[2], t[3], t[1]);
    addPositions(mesh, foot[0], t[1], foot[1]);  // toward −Z
    addPositions(mesh, foot[0], t[0], t[1]);
    addPositions(mesh, foot[2], foot[3], t[3]);  // toward +Z
    addPositions(mesh, foot[2], t[3], t[2]);
    addPositions(mesh, foot[0], foot[2], t[2]);  // toward −X
    addPositions(mesh, foot[0], t[2], t[0]);
    addPositions(mesh, foot[1], t[3], foot[3]);  // toward +X
    addPositions(mesh, foot[1], t[1], t[3]);

    Vec3 faceNormal = normalized(cross(t[1] - t[2], t[0] - t[2]));
    Vec3 upSlope = cross(Vec3{1, 0, 0}, faceNormal);
    double lo = 1e30, hi = -1e30;
    for (const Vec3& p : foot) lo = std::fmin(lo, p.x), hi = std::fmax(hi, p.x);
    double uLow = dot(t[0], upSlope), uHigh = dot(t[2], upSlope);
    for (GenCorner& c : mesh.corners) {
        c.texCoord[0] = 0.0005 + 0.999 * (hi - c.position[0]) / (hi - lo);
        double u = (dot(positionOf(c), upSlope) - uLow) / (uHigh - uLow);
        c.texCoord[1] = lampTopFaceT[0] + u * (lampTopFaceT[1] - lampTopFaceT[0]);
    }
    flatNormals(mesh);
    return mesh;
}

}  // namespace

void buildCraftMeshes(std::vector<GenMesh>& meshes)
{
    meshes.push_back(upperHullMesh());
    meshes.push_back(lowerHullMesh());
    meshes.push_back(rimBandMesh());
    meshes.push_back(canopyMesh());
    meshes.push_back(beaconLampMesh());
    meshes.push_back(engineHousingMesh());
    meshes.push_back(engineNozzleMesh());
    meshes.push_back(collarMesh());
    buildCockpitMeshes(meshes);
    for (size_t i = meshes.size() - 12; i < meshes.size(); ++i) requireNoDegenerateTriangles(meshes[i]);
}
