// Checks that hold for every built-in mesh, written once so that the scene
// and the craft tests apply the same rules to each catalogue row. Each check
// recomputes its property from the stored corners and returns an
// AssertionResult that names the first corner or triangle that breaks it.
#pragma once

#include "models/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace meshcheck {

struct V3 {
    double x, y, z;
};
inline V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double len(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 unit(V3 a)
{
    double l = len(a);
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : V3{0, 0, 0};
}

inline const MeshRecord& row(MeshId id) { return meshCatalogue[id]; }
inline int triangles(MeshId id) { return row(id).cornerCount / 3; }
inline const MeshCorner& corner(MeshId id, int i) { return row(id).corners[i]; }
inline V3 position(const MeshCorner& c) { return {c.position[0], c.position[1], c.position[2]}; }
inline V3 normal(const MeshCorner& c) { return {c.normal[0], c.normal[1], c.normal[2]}; }

// Cross product of the triangle's edges: its length is twice the area, its
// direction the side from which the corners run counter-clockwise.
inline V3 faceCross(MeshId id, int tri)
{
    V3 a = position(corner(id, tri * 3)), b = position(corner(id, tri * 3 + 1)), c = position(corner(id, tri * 3 + 2));
    return cross(sub(b, a), sub(c, a));
}

// Area below which a triangle counts as degenerate, relative to its longest
// edge so that it means the same for the terrain and the craft.
inline bool hasArea(MeshId id, int tri)
{
    double longest = 0;
    for (int k = 0; k < 3; ++k) {
        V3 e = sub(position(corner(id, tri * 3 + (k + 1) % 3)), position(corner(id, tri * 3 + k)));
        longest = std::fmax(longest, len(e));
    }
    return len(faceCross(id, tri)) > 1e-6 * longest * longest;
}

inline int nonZeroAreaTriangles(MeshId id)
{
    int n = 0;
    for (int t = 0; t < triangles(id); ++t) n += hasArea(id, t);
    return n;
}

inline int distinctPositions(MeshId id)
{
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < row(id).cornerCount; ++i) {
        const MeshCorner& c = corner(id, i);
        seen.insert({c.position[0], c.position[1], c.position[2]});
    }
    return int(seen.size());
}

inline ::testing::AssertionResult unitNormals(MeshId id, double tolerance = 1e-6)
{
    for (int i = 0; i < row(id).cornerCount; ++i) {
        double l = len(normal(corner(id, i)));
        if (std::fabs(l - 1.0) > tolerance)
            return ::testing::AssertionFailure() << row(id).name << " corner " << i << " normal length " << l;
    }
    return ::testing::AssertionSuccess();
}

// Counter-clockwise seen from the side the stored normals point to: the
// face's own normal agrees with the mean of its corners' normals. (A single
// smoothed corner may lean past a steep face; the face as a whole may not.)
inline ::testing::AssertionResult windingFollowsNormals(MeshId id)
{
    for (int t = 0; t < triangles(id); ++t) {
        V3 n = unit(faceCross(id, t));
        V3 mean = add(add(normal(corner(id, t * 3)), normal(corner(id, t * 3 + 1))), normal(corner(id, t * 3 + 2)));
        if (dot(n, mean) <= 0)
            return ::testing::AssertionFailure() << row(id).name << " triangle " << t << " is wound against its normals";
    }
    return ::testing::AssertionSuccess();
}

// The stored normals equal those recomputed by the rules: a flat triangle's
// corners carry its face normal; a smooth corner carries the normalized sum
// of the face normals of the smooth triangles sharing its position and
// texture coordinate. `flat` lists which triangles are flat (empty: none).
inline ::testing::AssertionResult normalsFollowShading(MeshId id, const std::vector<bool>& flat,
                                                       double tolerance = 2e-4)
{
    using Key = std::tuple<float, float, float, float, float>;
    auto key = [](const MeshCorner& c) {
        return Key{c.position[0], c.position[1], c.position[2], c.texCoord[0], c.texCoord[1]};
    };
    auto isFlat = [&](int t) { return !flat.empty() && flat[t]; };
    std::map<Key, V3> sums;
    for (int t = 0; t < triangles(id); ++t) {
        if (isFlat(t)) continue;
        V3 n = unit(faceCross(id, t));
        for (int k = 0; k < 3; ++k) {
            V3& s = sums[key(corner(id, t * 3 + k))];
            s = add(s, n);
        }
    }
    for (int t = 0; t < triangles(id); ++t) {
        for (int k = 0; k < 3; ++k) {
            const MeshCorner& c = corner(id, t * 3 + k);
            V3 expected = isFlat(t) ? unit(faceCross(id, t)) : unit(sums[key(c)]);
            if (len(sub(expected, normal(c))) > tolerance)
                return ::testing::AssertionFailure()
                       << row(id).name << " triangle " << t << " corner " << k << " normal (" << c.normal[0] << ", "
                       << c.normal[1] << ", " << c.normal[2] << ") but the " << (isFlat(t) ? "flat" : "smooth")
                       << " rule gives (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline std::vector<bool> allFlat(MeshId id) { return std::vector<bool>(triangles(id), true); }

struct Extent {
    double lo[3], hi[3];
};
inline Extent extent(MeshId id)
{
    Extent e{{1e30, 1e30, 1e30}, {-1e30, -1e30, -1e30}};
    for (int i = 0; i < row(id).cornerCount; ++i) {
        for (int a = 0; a < 3; ++a) {
            e.lo[a] = std::fmin(e.lo[a], corner(id, i).position[a]);
            e.hi[a] = std::fmax(e.hi[a], corner(id, i).position[a]);
        }
    }
    return e;
}

// Planar mapping over the mesh's own extent onto 0.0005 … 0.9995 along two
// axes. sAxis/tAxis are 0, 1, 2 for x, y, z; a falling axis runs 0.9995 at
// its smallest coordinate.
inline ::testing::AssertionResult planarMapping(MeshId id, int sAxis, bool sFalls, int tAxis, bool tFalls,
                                                double tolerance = 2e-4)
{
    Extent e = extent(id);
    auto expect = [&](const MeshCorner& c, int axis, bool falls) {
        double u = (c.position[axis] - e.lo[axis]) / (e.hi[axis] - e.lo[axis]);
        return 0.0005 + 0.999 * (falls ? 1.0 - u : u);
    };
    for (int i = 0; i < row(id).cornerCount; ++i) {
        const MeshCorner& c = corner(id, i);
        double s = expect(c, sAxis, sFalls), t = expect(c, tAxis, tFalls);
        if (std::fabs(s - c.texCoord[0]) > tolerance || std::fabs(t - c.texCoord[1]) > tolerance)
            return ::testing::AssertionFailure() << row(id).name << " corner " << i << " has (" << c.texCoord[0]
                                                 << ", " << c.texCoord[1] << "), the mapping gives (" << s << ", "
                                                 << t << ")";
    }
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult topMapping(MeshId id) { return planarMapping(id, 0, false, 2, true); }
inline ::testing::AssertionResult sideMapping(MeshId id) { return planarMapping(id, 2, false, 1, false); }
inline ::testing::AssertionResult endMapping(MeshId id) { return planarMapping(id, 0, false, 1, false); }

// One corner as a table row gives it: normal, texture coordinate, position.
struct CornerRow {
    double normal[3], texCoord[2], position[3];
};

// The first stored triangle: positions and texture coordinates to the
// printed precision (half a unit of the last printed digit), normals to
// `normalTolerance`.
inline ::testing::AssertionResult firstTriangleIs(MeshId id, const CornerRow (&rows)[3], double normalTolerance,
                                                  double positionTolerance = 0.00051,
                                                  double texCoordTolerance = 0.00051)
{
    if (row(id).cornerCount < 3) return ::testing::AssertionFailure() << row(id).name << " is empty";
    for (int k = 0; k < 3; ++k) {
        const MeshCorner& c = corner(id, k);
        for (int a = 0; a < 3; ++a) {
            double posTolerance = std::fmax(positionTolerance, std::fabs(rows[k].position[a]) * 1e-6);
            if (std::fabs(c.position[a] - rows[k].position[a]) > posTolerance)
                return ::testing::AssertionFailure() << row(id).name << " corner " << k + 1 << " position[" << a
                                                     << "] " << c.position[a] << ", expected " << rows[k].position[a];
            if (std::fabs(c.normal[a] - rows[k].normal[a]) > normalTolerance)
                return ::testing::AssertionFailure() << row(id).name << " corner " << k + 1 << " normal[" << a
                                                     << "] " << c.normal[a] << ", expected " << rows[k].normal[a];
        }
        for (int a = 0; a < 2; ++a) {
            if (std::fabs(c.texCoord[a] - rows[k].texCoord[a]) > texCoordTolerance)
                return ::testing::AssertionFailure() << row(id).name << " corner " << k + 1 << " texCoord[" << a
                                                     << "] " << c.texCoord[a] << ", expected " << rows[k].texCoord[a];
        }
    }
    return ::testing::AssertionSuccess();
}

// The material row as the catalogue gives it (12 values of setMaterial).
inline ::testing::AssertionResult materialIs(MeshId id, const float (&expected)[12])
{
    if (!row(id).hasMaterial) return ::testing::AssertionFailure() << row(id).name << " has no material";
    for (int i = 0; i < 12; ++i) {
        if (row(id).material[i] != expected[i])
            return ::testing::AssertionFailure() << row(id).name << " material[" << i << "] is "
                                                 << row(id).material[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace meshcheck
