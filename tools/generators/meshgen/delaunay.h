// Incremental Delaunay triangulation of points on an integer grid, with
// exact predicates, for the terrain. Points are inserted one at a time
// (Bowyer–Watson) inside a far-away enclosing triangle; the triangles that
// touch it are dropped when the result is read. With integer coordinates
// well inside ±2^27 every orientation and in-circle decision is exact, so
// lattice points that are cocircular or collinear never make it fail or
// produce a flat triangle. The caller checks that the hull came out whole
// (the triangle count of a disk) before using the result.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct GridPoint {
    int64_t x, z;
};

struct Triangulation {
    std::vector<GridPoint> points;           // the first three enclose everything
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise in (x, z)
};

// > 0 when a, b, c turn counter-clockwise in the (x, z) plane.
int64_t orient(GridPoint a, GridPoint b, GridPoint c);

Triangulation makeTriangulation();
// Inserts a point (not one already inserted) and returns its index among
// the inserted points.
int insertPoint(Triangulation& t, GridPoint p);
// The triangles of inserted points only (not touching the enclosing one),
// with indices shifted so the first inserted point is 0.
std::vector<std::array<int, 3>> innerTriangles(const Triangulation& t);
