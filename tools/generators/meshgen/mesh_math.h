// Shared helpers for every mesh builder (scene and craft): small vector
// maths, the smooth and flat normal rules, planar texture mappings and the
// checks the generator runs before it writes anything.
//
// Smoothing groups corners by their position and texture coordinate as they
// will be stored (rounded to float), so two corners that print the same are
// the same vertex, and a texture seam keeps its two sides apart.
#pragma once

#include "gen_mesh.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(Vec3 a)
{
    double l = length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{0, 0, 0};
}

inline Vec3 positionOf(const GenCorner& c) { return {c.position[0], c.position[1], c.position[2]}; }

// A corner from a position and texture coordinate; the normal is filled in
// later by smoothNormals or flatNormals.
inline GenCorner makeCorner(Vec3 p, double s, double t)
{
    return {{0, 0, 0}, {s, t}, {p.x, p.y, p.z}};
}

inline void addTriangle(GenMesh& mesh, const GenCorner& a, const GenCorner& b, const GenCorner& c)
{
    mesh.corners.push_back(a);
    mesh.corners.push_back(b);
    mesh.corners.push_back(c);
}

// Unnormalized face normal of triangle `first` (corners 3·first … 3·first+2):
// counter-clockwise seen from the side it points to.
inline Vec3 faceCross(const GenMesh& mesh, size_t first)
{
    Vec3 a = positionOf(mesh.corners[first * 3]);
    Vec3 b = positionOf(mesh.corners[first * 3 + 1]);
    Vec3 c = positionOf(mesh.corners[first * 3 + 2]);
    return cross(b - a, c - a);
}

inline size_t triangleCount(const GenMesh& mesh) { return mesh.corners.size() / 3; }

// The key under which the stored (float) corner is one vertex.
using VertexKey = std::tuple<float, float, float, float, float>;
inline VertexKey vertexKey(const GenCorner& c)
{
    return VertexKey{float(c.position[0]), float(c.position[1]), float(c.position[2]), float(c.texCoord[0]),
                     float(c.texCoord[1])};
}

// Unit face normal from the positions as stored, so the generator and the
// tests agree on what "the face normal" is.
inline Vec3 storedFaceNormal(const GenMesh& mesh, size_t tri)
{
    Vec3 p[3];
    for (int k = 0; k < 3; ++k) {
        const GenCorner& c = mesh.corners[tri * 3 + k];
        p[k] = {float(c.position[0]), float(c.position[1]), float(c.position[2])};
    }
    return normalized(cross(p[1] - p[0], p[2] - p[0]));
}

// Smooth rule: each corner gets the normalized sum of the unit face normals
// of all triangles of this mesh that use the same vertex. Triangles in
// [begin, end) are smoothed among themselves only; a mixed mesh smooths its
// smooth part and flattens the rest.
inline void smoothNormals(GenMesh& mesh, size_t beginTri = 0, size_t endTri = size_t(-1))
{
    if (endTri > triangleCount(mesh)) endTri = triangleCount(mesh);
    std::map<VertexKey, Vec3> sums;
    for (size_t t = beginTri; t < endTri; ++t) {
        Vec3 n = storedFaceNormal(mesh, t);
        for (int k = 0; k < 3; ++k) {
            Vec3& s = sums[vertexKey(mesh.corners[t * 3 + k])];
            s = s + n;
        }
    }
    for (size_t i = beginTri * 3; i < endTri * 3; ++i) {
        Vec3 n = normalized(sums[vertexKey(mesh.corners[i])]);
        mesh.corners[i].normal[0] = n.x;
        mesh.corners[i].normal[1] = n.y;
        mesh.corners[i].normal[2] = n.z;
    }
}

// Flat rule: every corner carries its own triangle's normal.
inline void flatNormals(GenMesh& mesh, size_t beginTri = 0, size_t endTri = size_t(-1))
{
    if (endTri > triangleCount(mesh)) endTri = triangleCount(mesh);
    for (size_t t = beginTri; t < endTri; ++t) {
        Vec3 n = storedFaceNormal(mesh, t);
        for (int k = 0; k < 3; ++k) {
            GenCorner& c = mesh.corners[t * 3 + k];
            c.normal[0] = n.x;
            c.normal[1] = n.y;
            c.normal[2] = n.z;
        }
    }
}

// Planar mappings over the mesh's own extent onto 0.0005 … 0.9995.
// Top (along Y): s rises with x, t falls with z. Side (along X): s rises
// with z, t rises with y. End (along Z): s rises with x, t rises with y.
enum class PlanarAxis { top, side, end };

inline void planarMapping(GenMesh& mesh, PlanarAxis axis)
{
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (const GenCorner& c : mesh.corners) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], c.position[a]);
            hi[a] = std::fmax(hi[a], c.position[a]);
        }
    }
    auto rising = [&](const GenCorner& c, int a) {
        return 0.0005 + 0.999 * (c.position[a] - lo[a]) / (hi[a] - lo[a]);
    };
    for (GenCorner& c : mesh.corners) {
        switch (axis) {
        case PlanarAxis::top: c.texCoord[0] = rising(c, 0); c.texCoord[1] = 1.0 - rising(c, 2); break;
        case PlanarAxis::side: c.texCoord[0] = rising(c, 2); c.texCoord[1] = rising(c, 1); break;
        case PlanarAxis::end: c.texCoord[0] = rising(c, 0); c.texCoord[1] = rising(c, 1); break;
        }
    }
}

// Stops the generator when a mesh has a triangle of zero area: such a
// triangle has no normal and would not count as a triangle of the mesh.
inline void requireNoDegenerateTriangles(const GenMesh& mesh)
{
    for (size_t t = 0; t < triangleCount(mesh); ++t) {
        if (length(storedFaceNormal(mesh, t)) < 0.5) {
            std::fprintf(stderr, "skavo-meshgen: %s: triangle %zu has zero area\n", mesh.name.c_str(), t);
            std::exit(1);
        }
    }
}

// Stops the generator with a message when a design rule does not hold.
inline void requireDesign(bool ok, const char* mesh, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "skavo-meshgen: %s: %s\n", mesh, what);
        std::exit(1);
    }
}
