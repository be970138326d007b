// Writes one built-in mesh as DIR/NAME.obj and DIR/NAME.mtl (obj_export.h),
// with its texture named as the program loads it.
#include "obj_export.h"

#include "render/resources.h"

#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Shared positions, texture coordinates and normals are written once and
// referred to by index (1-based, in order of first use).
template <size_t N>
struct IndexedValues {
    std::map<std::array<float, N>, int> index;
    std::vector<std::array<float, N>> values;
    int add(const float* v)
    {
        std::array<float, N> key;
        for (size_t i = 0; i < N; ++i) key[i] = v[i];
        auto [it, added] = index.try_emplace(key, int(values.size()) + 1);
        if (added) values.push_back(key);
        return it->second;
    }
};

const char* textureFileOfSlot(int slot)
{
    for (const TextureFile& file : namedTextureFiles) {
        if (file.slot == slot) return file.fileName;
    }
    return nullptr;
}

bool writeMaterial(const MeshRecord& mesh, const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out, "# SKAVO mesh %s\nnewmtl %s\n", mesh.name, mesh.name);
    if (mesh.hasMaterial) {
        const float* m = mesh.material;  // glow, shininess, alpha, diffuse, specular, ambient
        std::fprintf(out, "Ka %.9g %.9g %.9g\n", m[9], m[10], m[11]);
        std::fprintf(out, "Kd %.9g %.9g %.9g\n", m[3], m[4], m[5]);
        std::fprintf(out, "Ks %.9g %.9g %.9g\n", m[6], m[7], m[8]);
        std::fprintf(out, "Ke %.9g %.9g %.9g\n", m[3] * m[0], m[4] * m[0], m[5] * m[0]);
        std::fprintf(out, "Ns %.9g\nd %.9g\n", m[1], m[2]);
    } else {
        std::fprintf(out, "# no material of its own: drawn with its caller's\n");
    }
    const char* texture = mesh.textureSlot >= 0 ? textureFileOfSlot(mesh.textureSlot) : nullptr;
    if (texture) std::fprintf(out, "map_Kd %s\n", texture);
    return std::fclose(out) == 0;
}

bool writeGeometry(const MeshRecord& mesh, const std::string& path)
{
    IndexedValues<3> positions, normals;
    IndexedValues<2> texCoords;
    std::vector<std::array<int, 3>> corners;  // v, vt, vn per stored corner
    for (int i = 0; i < mesh.cornerCount; ++i) {
        const MeshCorner& c = mesh.corners[i];
        // OBJ counts t from the bottom of the image, our textures from
        // their first row; flipping keeps the picture the right way up.
        const float texCoord[2] = {c.texCoord[0], 1.0f - c.texCoord[1]};
        corners.push_back({positions.add(c.position), texCoords.add(texCoord), normals.add(c.normal)});
    }
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out, "# SKAVO mesh %s: %d triangles in stored order\nmtllib %s.mtl\no %s\n", mesh.name,
                 mesh.cornerCount / 3, mesh.name, mesh.name);
    for (const auto& v : positions.values) std::fprintf(out, "v %.9g %.9g %.9g\n", v[0], v[1], v[2]);
    for (const auto& v : texCoords.values) std::fprintf(out, "vt %.9g %.9g\n", v[0], v[1]);
    for (const auto& v : normals.values) std::fprintf(out, "vn %.9g %.9g %.9g\n", v[0], v[1], v[2]);
    std::fprintf(out, "usemtl %s\n", mesh.name);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        std::fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", corners[i][0], corners[i][1], corners[i][2],
                     corners[i + 1][0], corners[i + 1][1], corners[i + 1][2], corners[i + 2][0], corners[i + 2][1],
                     corners[i + 2][2]);
    }
    return std::fclose(out) == 0;
}

}  // namespace

bool exportMeshObj(MeshId id, const std::string& dir)
{
    const MeshRecord& mesh = meshCatalogue[id];
    std::string base = dir + "/" + mesh.name;
    return writeMaterial(mesh, base + ".mtl") && writeGeometry(mesh, base + ".obj");
}
