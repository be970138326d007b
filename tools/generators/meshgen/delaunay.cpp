// The terrain's Delaunay triangulation (delaunay.h), with exact integer
// predicates. Writes nothing but the Triangulation it builds.
#include "delaunay.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int64_t farAway = int64_t(1) << 28;

// > 0 when d lies strictly inside the circle through the counter-clockwise
// a, b, c. Products of four coordinate differences (< 2^30) fit in 128 bits.
bool inCircle(GridPoint a, GridPoint b, GridPoint c, GridPoint d)
{
    using Wide = __int128;
    Wide adx = a.x - d.x, adz = a.z - d.z;
    Wide bdx = b.x - d.x, bdz = b.z - d.z;
    Wide cdx = c.x - d.x, cdz = c.z - d.z;
    Wide ad = adx * adx + adz * adz, bd = bdx * bdx + bdz * bdz, cd = cdx * cdx + cdz * cdz;
    Wide det = ad * (bdx * cdz - bdz * cdx) - bd * (adx * cdz - adz * cdx) + cd * (adx * bdz - adz * bdx);
    return det > 0;
}

}  // namespace

int64_t orient(GridPoint a, GridPoint b, GridPoint c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

Triangulation makeTriangulation()
{
    Triangulation t;
    t.points = {{-farAway, -farAway}, {farAway, -farAway}, {0, farAway}};
    t.triangles.push_back({0, 1, 2});
    return t;
}

int insertPoint(Triangulation& t, GridPoint p)
{
    int index = int(t.points.size());
    t.points.push_back(p);
    // The cavity: every triangle whose circumcircle holds p. Its outline is
    // made of the edges that only one cavity triangle has.
    std::map<std::pair<int, int>, int> edges;
    std::vector<std::array<int, 3>> kept;
    kept.reserve(t.triangles.size() + 2);
    for (const auto& tri : t.triangles) {
        if (inCircle(t.points[tri[0]], t.points[tri[1]], t.points[tri[2]], p)) {
            for (int k = 0; k < 3; ++k) ++edges[{std::min(tri[k], tri[(k + 1) % 3]), std::max(tri[k], tri[(k + 1) % 3])}];
        } else {
            kept.push_back(tri);
        }
    }
    for (const auto& tri : t.triangles) {
        if (!inCircle(t.points[tri[0]], t.points[tri[1]], t.points[tri[2]], p)) continue;
        for (int k = 0; k < 3; ++k) {
            int a = tri[k], b = tri[(k + 1) % 3];
            if (edges[{std::min(a, b), std::max(a, b)}] == 1) kept.push_back({a, b, index});  // keeps the turn
        }
    }
    t.triangles.swap(kept);
    return index - 3;
}

std::vector<std::array<int, 3>> innerTriangles(const Triangulation& t)
{
    std::vector<std::array<int, 3>> inner;
    for (const auto& tri : t.triangles) {
        if (tri[0] < 3 || tri[1] < 3 || tri[2] < 3) continue;
        inner.push_back({tri[0] - 3, tri[1] - 3, tri[2] - 3});
    }
    return inner;
}
