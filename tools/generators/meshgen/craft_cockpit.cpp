// The cockpit: a pit recessed into the deck under the canopy.
//
//   deck          the flat ring between the collar's upper ring and the
//                 cockpit opening
//   cockpitFloor  the pit's floor, 0.0644 below the deck
//   cockpitWall   the wall from the floor outline up to the opening, open in
//                 the middle of the −Z end
//   archPanel     the arched block that closes the wall's open −Z end and
//                 stands on plates of floor and deck
//
// Seen from above the pit is a rounded U: its sides and +Z end follow an
// ellipse whose −Z half is flatter than its +Z half, and its −Z end is cut
// straight where the arch stands. The outlines are built from the tables
// below; every vertex that two parts share is computed once.
#include "craft_parts.h"

#include <algorithm>

namespace {

// ---------------------------------------------------------------------------
// Design parameters

constexpr double deckY = 0.0001;
constexpr double floorY = -0.0643;

// The wall's −Z corners lie in one plane that leans into the pit, through
// the point where each corner's edge passes at mid-height; the arch's face
// toward +Z lies in the same plane, so the two read as one surface.
const Vec3 cornerNormal = normalized({0, -0.1781, 0.9840});
constexpr double cornerMidY = -0.0257;
constexpr double cornerMidZ = -0.5172;
const double cornerMidX[2] = {-0.1099, 0.1256};

// z of the corner plane at height y.
double cornerPlaneZ(double y) { return cornerMidZ - cornerNormal.y / cornerNormal.z * (y - cornerMidY); }

// A rounded outline: an ellipse around (cx, cz) with semi-axis a along x, bz
// toward +Z and bzMinus toward −Z, sampled at the listed angles (degrees
// from +X toward +Z).
struct RoundedOutline {
    double cx, cz, a, bz, bzMinus;
    std::vector<double> angles;
};

Vec3 outlinePoint(const RoundedOutline& o, double angleDegrees, double y)
{
    double r = angleDegrees * M_PI / 180.0;
    double s = std::sin(r);
    return {o.cx + o.a * std::cos(r), y, o.cz + (s >= 0 ? o.bz : o.bzMinus) * s};
}

// The opening in the deck: 14 rounded vertices, the two shoulders on each
// side, a point where the step down from each shoulder meets the floor's
// reach, and 14 vertices along the straight −Z edge (34 in all). The
// rounded part's top pair stands at the opening's +Z end.
const RoundedOutline opening = {0.00885, -0.4509, 0.20415, 0.2100, 0.12,
                                {195, 180, 165, 150, 130, 112.5, 97.5, 82.5, 67.5, 50, 30, 15, 0, -15}};
const double shoulderZ = cornerPlaneZ(deckY);  // -0.5125
const double shoulderX[2][2] = {{-0.1642, -0.1263}, {0.1820, 0.1457}};  // outer, inner; left, right
const double straightEdgeZ = -0.5429;
const double straightEdgeX[14] = {-0.09174, -0.0735, -0.0590, -0.0445, -0.0300, -0.0155, -0.0010,
                                  0.0167,   0.0312,  0.0457,  0.0602,  0.0747,  0.0892,  0.10744};

// The floor: 13 rounded vertices and seven at the −Z end, where it reaches
// to the wall's corners on both sides of the arch's plate (20 in all), and
// one inner vertex.
const RoundedOutline floorOutline = {0.00885, -0.4608, 0.17825, 0.1802, 0.12,
                                     {195, 180, 150, 135, 120, 105, 90, 75, 60, 45, 30, 0, -15}};
const double floorCornerZ = cornerPlaneZ(floorY);  // -0.5242
const double floorCornerX[2][2] = {{-0.1422, -0.1129}, {0.1599, 0.1306}};  // outer, inner; left, right
const double floorEdgeZ = -0.4788;
// The right end sits at 0.1001 rather than the mirror image of the left, where
// its position and its texture coordinate on the top mapping both hold.
const double floorEdgeX[3] = {-0.0843, 0.00785, 0.1001};
const Vec3 floorInner = {0.0, floorY, -0.32};  // sees all the rim but the +X side

// The arch: its crest and edges at the listed stations (x), symmetric about
// x = 0.00785.
constexpr double archMirrorX = 0.00785;
const double archStationX[3] = {-0.1009, -0.0549, 0.00785};
const double archMinusZEdgeY[3] = {0.0092, 0.0662, 0.0863};
const double archCrestY[3] = {0.0249, 0.0867, 0.1094};
const double archPlusZEdgeY[3] = {0.0048, 0.0533, 0.0710};
constexpr double archCrestZ = cornerMidZ;  // the crest ends at the corners' mid points
constexpr double archEndX = -0.1173;  // the face toward −Z reaches this far at the floor
// The face toward −Z is one plane from the floor to its top edge; a row of
// vertices at the height of its outer top corners divides it.
constexpr double archRowY = 0.0092;
const double archRowX[5] = {-0.0902, -0.0735, -0.0600, -0.0420, -0.0200};
const double archFloorRowX[4] = {archEndX, -0.0824, -0.0422, -0.0092};  // left half at the floor
constexpr int archFootVertices = 9;  // between the corners, where the +Z face meets the floor
const double archDeckPlateX[3] = {-0.0549, 0.00785, 0.0706};

// ---------------------------------------------------------------------------
// Building blocks

Vec3 mirrorArch(Vec3 p) { return {2 * archMirrorX - p.x, p.y, p.z}; }

Vec3 cornerMid(int side) { return {cornerMidX[side], cornerMidY, cornerMidZ}; }
Vec3 floorCorner(int side, int which) { return {floorCornerX[side][which], floorY, floorCornerZ}; }
Vec3 shoulder(int side, int which) { return {shoulderX[side][which], deckY, shoulderZ}; }
// Where the arch's face toward −Z, whose side runs from its floor corner up
// to its top edge's end, rises through the deck.
Vec3 archSideAtDeck(int side)
{
    Vec3 low = {archFloorRowX[0], floorY, straightEdgeZ}, high = {archStationX[0], archMinusZEdgeY[0], straightEdgeZ};
    Vec3 p = low + (high - low) * ((deckY - low.y) / (high.y - low.y));
    return side ? mirrorArch(p) : p;
}

// Where the step from each inner shoulder down to the straight edge passes
// the floor's reach: on the plane of the arch's end (through its floor
// corner, the point where its face toward −Z rises through the deck and the
// wall's corner point), so deck, wall and arch meet there without a fin.
Vec3 stepPoint(int side)
{
    Vec3 low = {archFloorRowX[0], floorY, straightEdgeZ}, rise = archSideAtDeck(0), mid = cornerMid(0);
    Vec3 n = cross(rise - low, mid - low);
    // Solve n · (p − low) = 0 for x at the deck's height and the floor's reach.
    Vec3 p = {0, deckY, floorCornerZ};
    p.x = low.x - (n.y * (p.y - low.y) + n.z * (p.z - low.z)) / n.x;
    return side ? mirrorArch(p) : p;
}

// Adds a triangle wound counter-clockwise seen from `facing`.
void addFacing(GenMesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 facing)
{
    if (dot(cross(b - a, c - a), facing) < 0) std::swap(b, c);
    addTriangle(mesh, makeCorner(a, 0, 0), makeCorner(b, 0, 0), makeCorner(c, 0, 0));
}

// Adds a triangle that must already run counter-clockwise seen from
// `facing`: fans use this, so a fan that folds over stops the generator.
void addWound(GenMesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 facing)
{
    requireDesign(dot(cross(b - a, c - a), facing) > 0, mesh.name.c_str(), "a fan triangle folds over");
    addTriangle(mesh, makeCorner(a, 0, 0), makeCorner(b, 0, 0), makeCorner(c, 0, 0));
}

bool samePoint(Vec3 a, Vec3 b) { return length(a - b) < 1e-9; }

// Joins two polylines, each ordered by a rising key, with the triangles of
// a merge walk: at each step the polyline whose next vertex comes first
// advances. Polylines may share their first or last vertex.
void addStrip(GenMesh& mesh, const std::vector<Vec3>& lower, const std::vector<double>& lowerKey,
              const std::vector<Vec3>& upper, const std::vector<double>& upperKey, Vec3 facing)
{
    auto flat = [](Vec3 a, Vec3 b, Vec3 c) { return length(cross(b - a, c - a)) < 1e-12; };
    size_t i = 0, j = 0;
    while (i + 1 < lower.size() || j + 1 < upper.size()) {
        bool canLower = i + 1 < lower.size(), canUpper = j + 1 < upper.size();
        bool advanceLower = canLower && (!canUpper || lowerKey[i + 1] <= upperKey[j + 1]);
        // Never close a triangle along a straight run of one polyline.
        if (advanceLower && canUpper && flat(lower[i], upper[j], lower[i + 1]) && !samePoint(lower[i], upper[j]))
            advanceLower = false;
        else if (!advanceLower && canLower && flat(lower[i], upper[j], upper[j + 1]) && !samePoint(lower[i], upper[j]))
            advanceLower = true;
        Vec3 a = lower[i], b = upper[j], c = advanceLower ? lower[i + 1] : upper[j + 1];
        if (!samePoint(a, b) && !samePoint(a, c) && !samePoint(b, c)) addFacing(mesh, a, b, c, facing);
        (advanceLower ? i : j) += 1;
    }
}

std::vector<double> xKeys(const std::vector<Vec3>& points)
{
    std::vector<double> keys;
    for (const Vec3& p : points) keys.push_back(p.x);
    return keys;
}

void addStripAlongX(GenMesh& mesh, const std::vector<Vec3>& lower, const std::vector<Vec3>& upper, Vec3 facing)
{
    addStrip(mesh, lower, xKeys(lower), upper, xKeys(upper), facing);
}

// Moves the triangle with these three corners to the front of the mesh,
// its corners in this order: each part's first stored triangle is fixed.
void storeFirst(GenMesh& mesh, Vec3 a, Vec3 b, Vec3 c)
{
    auto near = [](const GenCorner& corner, Vec3 p) { return length(positionOf(corner) - p) < 2e-4; };
    for (size_t t = 0; t < triangleCount(mesh); ++t) {
        for (int r = 0; r < 3; ++r) {
            const GenCorner* k[3] = {&mesh.corners[t * 3 + r], &mesh.corners[t * 3 + (r + 1) % 3],
                                     &mesh.corners[t * 3 + (r + 2) % 3]};
            if (near(*k[0], a) && near(*k[1], b) && near(*k[2], c)) {
                GenCorner first[3] = {*k[0], *k[1], *k[2]};
                mesh.corners.erase(mesh.corners.begin() + t * 3, mesh.corners.begin() + t * 3 + 3);
                mesh.corners.insert(mesh.corners.begin(), first, first + 3);
                return;
            }
        }
    }
    requireDesign(false, mesh.name.c_str(), "the first triangle is not in the mesh");
}

// Angle of p around the deck's centre, in degrees 0 … 360.
double deckAngle(Vec3 p)
{
    double a = std::atan2(p.z - collarTopRing.cz, p.x - hullAxisX) * 180.0 / M_PI;
    return a < 0 ? a + 360.0 : a;
}

// ---------------------------------------------------------------------------
// Outlines shared between parts

// The opening as one loop: from the right-hand step round the +Z end to the
// left-hand one, then along the straight edge.
std::vector<Vec3> openingOutline()
{
    std::vector<Vec3> v;
    v.push_back(stepPoint(1));
    v.push_back(shoulder(1, 1));
    v.push_back(shoulder(1, 0));
    for (auto it = opening.angles.rbegin(); it != opening.angles.rend(); ++it)
        v.push_back(outlinePoint(opening, *it, deckY));
    v.push_back(shoulder(0, 0));
    v.push_back(shoulder(0, 1));
    v.push_back(stepPoint(0));
    for (double x : straightEdgeX) v.push_back({x, deckY, straightEdgeZ});
    return v;
}

// The wall's rounded parts from the left corner round the +Z end to the
// right one: opening vertices at the top, floor vertices at the foot.
std::vector<Vec3> wallTop()
{
    std::vector<Vec3> v = {shoulder(0, 0)};
    for (double a : opening.angles) v.push_back(outlinePoint(opening, a, deckY));
    v.push_back(shoulder(1, 0));
    return v;
}
std::vector<Vec3> wallFoot()
{
    std::vector<Vec3> v = {floorCorner(0, 0)};
    for (double a : floorOutline.angles) v.push_back(outlinePoint(floorOutline, a, floorY));
    v.push_back(floorCorner(1, 0));
    return v;
}
std::vector<double> angleKeys(double firstKey, const std::vector<double>& angles, double lastKey)
{
    std::vector<double> keys = {-firstKey};
    for (double a : angles) keys.push_back(-a);
    keys.push_back(-lastKey);
    return keys;
}

// ---------------------------------------------------------------------------
// The parts

GenMesh deckMesh()
{
    GenMesh mesh{"deck", {}};
    std::vector<Vec3> outer, inner = openingOutline();
    for (int k = 0; k < hullRingVertices; ++k) outer.push_back(ringPoint(collarTopRing, hullAxisX, k * 20.0));
    std::rotate(inner.begin(), std::min_element(inner.begin(), inner.end(),
                                                [](Vec3 a, Vec3 b) { return deckAngle(a) < deckAngle(b); }),
                inner.end());
    // Close both loops and unwrap their angles, then walk them together.
    std::vector<double> outerKey, innerKey;
    for (Vec3 p : outer) outerKey.push_back(deckAngle(p));
    for (Vec3 p : inner) innerKey.push_back(deckAngle(p));
    outer.push_back(outer.front()), outerKey.push_back(360.0);
    inner.push_back(inner.front()), innerKey.push_back(innerKey.front() + 360.0);
    addStrip(mesh, outer, outerKey, inner, innerKey, {0, 1, 0});
    storeFirst(mesh, outlinePoint(opening, 30, deckY), outer[1], outer[0]);
    for (GenCorner& c : mesh.corners) {
        c.texCoord[0] = 1.72975 * c.position[0] + 0.48320;
        c.texCoord[1] = -1.73457 * c.position[2] - 0.18854;
    }
    flatNormals(mesh);
    return mesh;
}

GenMesh cockpitFloorMesh()
{
    GenMesh mesh{"cockpitFloor", {}};
    const Vec3 up = {0, 1, 0};
    auto rounded = [](double a) { return outlinePoint(floorOutline, a, floorY); };
    Vec3 edge[3];
    for (int k = 0; k < 3; ++k) edge[k] = {floorEdgeX[k], floorY, floorEdgeZ};
    // The +X side is seen whole from the right end of the floor's −Z edge.
    addWound(mesh, rounded(0), edge[2], rounded(30), up);
    addWound(mesh, edge[2], floorCorner(1, 0), floorCorner(1, 1), up);
    addWound(mesh, edge[2], rounded(-15), floorCorner(1, 0), up);
    addWound(mesh, edge[2], rounded(0), rounded(-15), up);
    // The rest is a fan around the inner vertex. Rising angles run clockwise
    // seen from above, so the fan walks the rim backwards.
    std::vector<Vec3> rim;
    for (auto it = floorOutline.angles.rbegin(); it != floorOutline.angles.rend(); ++it)
        if (*it >= 30) rim.push_back(rounded(*it));
    rim.push_back(floorCorner(0, 0));
    rim.push_back(floorCorner(0, 1));
    for (const Vec3& p : edge) rim.push_back(p);
    for (size_t k = 0; k < rim.size(); ++k) addWound(mesh, floorInner, rim[(k + 1) % rim.size()], rim[k], up);
    planarMapping(mesh, PlanarAxis::top);
    flatNormals(mesh);
    return mesh;
}

GenMesh cockpitWallMesh()
{
    GenMesh mesh{"cockpitWall", {}};
    // The corners first: three flat triangles each, in the corner plane.
    for (int side = 0; side < 2; ++side) {
        Vec3 f0 = floorCorner(side, 0), f1 = floorCorner(side, 1), m = cornerMid(side);
        addFacing(mesh, f0, f1, m, cornerNormal);
        addFacing(mesh, f0, m, shoulder(side, 1), cornerNormal);
        addFacing(mesh, f0, shoulder(side, 1), shoulder(side, 0), cornerNormal);
    }
    size_t cornerTriangles = triangleCount(mesh);
    // The step from each inner shoulder down to the floor's reach.
    for (int side = 0; side < 2; ++side)
        addFacing(mesh, shoulder(side, 1), stepPoint(side), cornerMid(side), {side ? -1.0 : 1.0, 0, 1});
    // The rounded wall, facing the pit's middle.
    std::vector<Vec3> top = wallTop(), foot = wallFoot();
    size_t before = triangleCount(mesh);
    addStrip(mesh, foot, angleKeys(212, floorOutline.angles, -32), top, angleKeys(212, opening.angles, -32),
             {0, 1, 0});
    for (size_t t = before; t < triangleCount(mesh); ++t) {
        // Re-wind each against the direction toward the pit's middle.
        GenCorner* c = &mesh.corners[t * 3];
        Vec3 centroid = (positionOf(c[0]) + positionOf(c[1]) + positionOf(c[2])) * (1.0 / 3.0);
        Vec3 inward = {floorInner.x - centroid.x, 0.3, floorInner.z - centroid.z};
        if (dot(faceCross(mesh, t), inward) < 0) std::swap(c[1], c[2]);
    }
    cylindricalMapping(mesh, -1, true);
    flatNormals(mesh, 0, cornerTriangles);
    smoothNormals(mesh, cornerTriangles);
    return mesh;
}

GenMesh archPanelMesh()
{
    GenMesh mesh{"archPanel", {}};
    const Vec3 minusZ = {0, 0, -1}, up = {0, 1, 0};
    auto both = [](std::vector<Vec3> leftHalf, bool centre) {
        // leftHalf runs from the left end toward the middle; the result runs
        // from left to right, the middle vertex once.
        std::vector<Vec3> v = leftHalf;
        for (int k = int(leftHalf.size()) - (centre ? 2 : 1); k >= 0; --k) v.push_back(mirrorArch(leftHalf[k]));
        return v;
    };
    auto stationRow = [&](const double* heights, double z, bool onCornerPlane) {
        std::vector<Vec3> half;
        for (int k = 0; k < 3; ++k)
            half.push_back({archStationX[k], heights[k], onCornerPlane ? cornerPlaneZ(heights[k]) : z});
        return both(half, true);
    };
    std::vector<Vec3> minusZEdge = stationRow(archMinusZEdgeY, straightEdgeZ, false);
    std::vector<Vec3> crest = stationRow(archCrestY, archCrestZ, false);
    std::vector<Vec3> plusZEdge = stationRow(archPlusZEdgeY, 0, true);
    Vec3 mid[2] = {cornerMid(0), cornerMid(1)};
    Vec3 foot[2] = {floorCorner(0, 1), floorCorner(1, 1)};
    crest.insert(crest.begin(), mid[0]), crest.push_back(mid[1]);

    // The face toward −Z: one plane from the floor up to the top edge, in
    // three layers (floor to deck, deck to the row, row to the top edge).
    std::vector<Vec3> floorRowHalf, rowHalf;
    for (double x : archFloorRowX) floorRowHalf.push_back({x, floorY, straightEdgeZ});
    for (double x : archRowX) rowHalf.push_back({x, archRowY, straightEdgeZ});
    std::vector<Vec3> floorRow = both(floorRowHalf, false);
    std::vector<Vec3> deckRow = {archSideAtDeck(0), {straightEdgeX[0], deckY, straightEdgeZ},
                                 {straightEdgeX[1], deckY, straightEdgeZ}, {straightEdgeX[12], deckY, straightEdgeZ},
                                 {straightEdgeX[13], deckY, straightEdgeZ}, archSideAtDeck(1)};
    std::vector<Vec3> row = both(rowHalf, false);
    row.insert(row.begin(), minusZEdge.front()), row.push_back(minusZEdge.back());
    addStripAlongX(mesh, deckRow, row, minusZ);  // holds the first stored triangle
    addStripAlongX(mesh, floorRow, deckRow, minusZ);
    addStripAlongX(mesh, row, minusZEdge, minusZ);

    // The arched top: −Z edge to crest to +Z edge; the crest ends where the
    // wall's corners turn.
    std::vector<Vec3> plusZWithEnds = plusZEdge;
    plusZWithEnds.insert(plusZWithEnds.begin(), mid[0]), plusZWithEnds.push_back(mid[1]);
    addStripAlongX(mesh, minusZEdge, crest, {0, 1, -0.5});
    addStripAlongX(mesh, plusZWithEnds, crest, {0, 1, 0.3});
    // Each end, from the floor up to the top, through the wall's corner
    // point and the step in the deck's opening.
    for (int side = 0; side < 2; ++side) {
        Vec3 out = {side ? 1.0 : -1.0, 0, 0}, intoPit = out;
        Vec3 floorEnd = side ? floorRow.back() : floorRow.front();
        Vec3 topEnd = side ? minusZEdge.back() : minusZEdge.front();
        Vec3 plusEnd = side ? plusZEdge.back() : plusZEdge.front();
        Vec3 step = stepPoint(side), rise = archSideAtDeck(side);
        addFacing(mesh, floorEnd, foot[side], mid[side], out);
        addFacing(mesh, floorEnd, mid[side], step, out);
        addFacing(mesh, floorEnd, step, rise, out);
        addFacing(mesh, mid[side], topEnd, rise, intoPit);
        addFacing(mesh, mid[side], rise, step, intoPit);
        addFacing(mesh, foot[side], mid[side], plusEnd, cornerNormal);
    }
    size_t smoothEnd = triangleCount(mesh);

    // The face toward +Z, in the wall's corner plane, down to the floor.
    std::vector<Vec3> footRow = {foot[0]};
    for (int k = 1; k <= archFootVertices; ++k)
        footRow.push_back(foot[0] + (foot[1] - foot[0]) * (double(k) / (archFootVertices + 1)));
    footRow.push_back(foot[1]);
    addStripAlongX(mesh, footRow, plusZEdge, cornerNormal);
    // The plates it stands on: the floor strip reaching out to the floor's
    // edge and on under the block, and the deck across its top.
    std::vector<Vec3> floorEdge = {{floorEdgeX[0], floorY, floorEdgeZ}, {floorEdgeX[2], floorY, floorEdgeZ}};
    addStripAlongX(mesh, footRow, floorEdge, up);
    addStripAlongX(mesh, floorRow, footRow, up);
    std::vector<Vec3> deckPlateBack;
    for (double x : archDeckPlateX) deckPlateBack.push_back({x, deckY, cornerPlaneZ(deckY)});
    addStripAlongX(mesh, std::vector<Vec3>(deckRow.begin() + 1, deckRow.end() - 1), deckPlateBack, up);

    storeFirst(mesh, deckRow[1], row[1], deckRow[2]);
    planarMapping(mesh, PlanarAxis::end);
    smoothNormals(mesh, 0, smoothEnd);
    flatNormals(mesh, smoothEnd);
    return mesh;
}

}  // namespace

void buildCockpitMeshes(std::vector<GenMesh>& meshes)
{
    meshes.push_back(cockpitFloorMesh());
    meshes.push_back(cockpitWallMesh());
    meshes.push_back(archPanelMesh());
    meshes.push_back(deckMesh());
}
