// What the craft builders share: the ring notation of the hull, the texture
// mappings that only the craft uses, and the cockpit builders' entry point.
#pragma once

#include "mesh_math.h"

// A horizontal ellipse at height y around (cx, cz) with semi-axes a (along x)
// and b (along z). Vertex k of an n-vertex ring stands at the parameter angle
// k · 360° / n, measured from +X toward +Z.
struct Ring {
    double y, cz, a, b;
};

constexpr double hullAxisX = 0.0097;  // every hull ring but the canopy's
constexpr int hullRingVertices = 18;

inline Vec3 ringPoint(const Ring& ring, double cx, double angleDegrees)
{
    double r = angleDegrees * M_PI / 180.0;
    return {cx + ring.a * std::cos(r), ring.y, ring.cz + ring.b * std::sin(r)};
}

// The collar's upper ring is the deck's outer edge.
constexpr Ring collarTopRing = {0.0001, -0.3970, 0.2888, 0.2924};

// Cylindrical mapping about the vertical axis through the centre of the
// mesh's own extent: s = 0.75 + direction · φ / 360 (wrapped into 0 … 1),
// φ the angle from +X toward +Z, so +X maps to 0.75; t runs over the mesh's
// height onto 0.0005 … 0.9995, rising or falling with y. The wrap falls
// inside one quad and its vertices are not split there: the parts mapped
// this way are drawn untextured, and a split would put a crease into their
// smooth shading.
inline void cylindricalMapping(GenMesh& mesh, double direction, bool tRises)
{
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (const GenCorner& c : mesh.corners) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], c.position[a]);
            hi[a] = std::fmax(hi[a], c.position[a]);
        }
    }
    double axisX = 0.5 * (lo[0] + hi[0]), axisZ = 0.5 * (lo[2] + hi[2]);
    for (GenCorner& c : mesh.corners) {
        double phi = std::atan2(c.position[2] - axisZ, c.position[0] - axisX) * 180.0 / M_PI;
        double s = 0.75 + direction * phi / 360.0;
        c.texCoord[0] = s - std::floor(s);
        double u = (c.position[1] - lo[1]) / (hi[1] - lo[1]);
        c.texCoord[1] = 0.0005 + 0.999 * (tRises ? u : 1.0 - u);
    }
}

// The cockpit: deck, cockpitFloor, cockpitWall and archPanel.
void buildCockpitMeshes(std::vector<GenMesh>& meshes);
