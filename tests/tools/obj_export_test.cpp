// skavo-meshes OUTDIR, run for real: every mesh read back from its OBJ and
// MTL files must be the catalogue's mesh, triangle by triangle in stored
// order, with its own material and texture file.
#include "models/mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the tool's exit code, or -1 when it did not exit normally. The arguments reach the shell
// unquoted, so a path in them must hold no spaces.
int runTool(const std::string& arguments)
{
    std::string command = std::string(SKAVO_MESHES_TOOL) + " " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One OBJ file's contents in file order. The faces keep the file's own indices, which count from
// 1, so each lookup subtracts 1.
struct Obj {
    std::vector<std::array<float, 3>> v, vn;
    std::vector<std::array<float, 2>> vt;
    std::vector<std::array<int, 9>> faces;  // v/vt/vn of three corners
    std::string mtllib, usemtl;
};

// Sorts lines by their first word and skips the kinds it does not know. A file that cannot be
// opened gives an empty Obj, which then fails the caller's checks on names and face count.
Obj readObj(const fs::path& path)
{
    Obj obj;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v" || kind == "vn") {
            std::array<float, 3> value{};
            words >> value[0] >> value[1] >> value[2];
            (kind == "v" ? obj.v : obj.vn).push_back(value);
        } else if (kind == "vt") {
            std::array<float, 2> value{};
            words >> value[0] >> value[1];
            obj.vt.push_back(value);
        } else if (kind == "f") {
            std::array<int, 9> face{};
            char slash;
            // The corners "1/2/3 4/5/6 7/8/9" fill face[0] to face[8] in that order; corner k
            // starts at k * 3.
            for (int k = 0; k < 3; ++k) words >> face[k * 3] >> slash >> face[k * 3 + 1] >> slash >> face[k * 3 + 2];
            EXPECT_FALSE(words.fail()) << line;
            std::string rest;
            EXPECT_FALSE(words >> rest) << "more than three corners: " << line;
            obj.faces.push_back(face);
        } else if (kind == "mtllib") {
            words >> obj.mtllib;
        } else if (kind == "usemtl") {
            words >> obj.usemtl;
        }
    }
    return obj;
}

// Numbers are stored under their keyword. Names become part of the key, as in "newmtl " plus the
// name, with an empty list, so a test looks them up with count().
std::map<std::string, std::vector<float>> readMtl(const fs::path& path)
{
    std::map<std::string, std::vector<float>> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind.empty() || kind[0] == '#') continue;
        if (kind == "newmtl" || kind == "map_Kd") {
            std::string name;
            words >> name;
            values[kind + " " + name] = {};
            continue;
        }
        float f;
        while (words >> f) values[kind].push_back(f);
    }
    return values;
}

// The tool runs once for the whole suite, and the tests only read the files it left.
class ObjExport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = fs::path(SKAVO_BINARY_DIR) / "test-output" / "obj_export";
        // Without this, files from an earlier run could satisfy the tests.
        fs::remove_all(dir);
        exitCode = runTool(dir.string());  // a folder not there yet
    }
    static fs::path dir;
    static int exitCode;
};
fs::path ObjExport::dir;
int ObjExport::exitCode = -1;

// Follows each stored corner through the face indices to its values. Corner 7, for example, is in
// face 2 (7 / 3) at slots 3, 4 and 5 (7 % 3 * 3 onwards).
TEST_F(ObjExport, WritesEveryTriangleInStoredOrder)
{
    ASSERT_EQ(exitCode, 0);
    for (int id = 0; id < meshCount; ++id) {
        const MeshRecord& mesh = meshCatalogue[id];
        SCOPED_TRACE(mesh.name);
        Obj obj = readObj(dir / (std::string(mesh.name) + ".obj"));
        EXPECT_EQ(obj.mtllib, std::string(mesh.name) + ".mtl");
        EXPECT_EQ(obj.usemtl, mesh.name);
        // Must stop the test on a mismatch, because the loop below indexes faces by corner number.
        ASSERT_EQ(int(obj.faces.size()) * 3, mesh.cornerCount);
        std::set<std::array<float, 3>> positions;
        for (int i = 0; i < mesh.cornerCount; ++i) {
            const MeshCorner& c = mesh.corners[i];
            positions.insert({c.position[0], c.position[1], c.position[2]});
            const std::array<int, 9>& face = obj.faces[i / 3];
            int v = face[i % 3 * 3], vt = face[i % 3 * 3 + 1], vn = face[i % 3 * 3 + 2];
            // Checked before use and fatal, as a bad index would read outside the vectors.
            ASSERT_TRUE(v >= 1 && v <= int(obj.v.size()) && vt >= 1 && vt <= int(obj.vt.size()) && vn >= 1 &&
                        vn <= int(obj.vn.size()))
                << "corner " << i;
            for (int a = 0; a < 3; ++a) {
                // Compared exactly, so the text must carry enough digits to read back as the same
                // float.
                EXPECT_EQ(obj.v[v - 1][a], c.position[a]) << "corner " << i;
                EXPECT_EQ(obj.vn[vn - 1][a], c.normal[a]) << "corner " << i;
            }
            EXPECT_EQ(obj.vt[vt - 1][0], c.texCoord[0]) << "corner " << i;
            // The file holds the second texture coordinate flipped: a stored 0.25 is written as
            // 0.75.
            EXPECT_EQ(obj.vt[vt - 1][1], 1.0f - c.texCoord[1]) << "corner " << i;
        }
        // Shared values are written once: one v line per distinct position.
        EXPECT_EQ(obj.v.size(), positions.size());
    }
}

TEST_F(ObjExport, WritesEachMeshsOwnMaterialAndTexture)
{
    ASSERT_EQ(exitCode, 0);
    // Texture slot to expected file name. A slot missing here must be -1, so a mesh using a new
    // slot fails until its file is listed.
    const std::map<int, std::string> textures = {{0, "terrain_1024c.png"}, {1, "stars24.png"},
                                                 {2, "sun32.png"}, {5, "horizon_a.png"}};
    for (int id = 0; id < meshCount; ++id) {
        const MeshRecord& mesh = meshCatalogue[id];
        SCOPED_TRACE(mesh.name);
        auto mtl = readMtl(dir / (std::string(mesh.name) + ".mtl"));
        EXPECT_EQ(mtl.count(std::string("newmtl ") + mesh.name), 1u);
        if (mesh.hasMaterial) {
            const float* m = mesh.material;
            // A keyword missing from the file reads as an empty list through operator[], which
            // fails the comparison.
            EXPECT_EQ(mtl["Ka"], (std::vector<float>{m[9], m[10], m[11]}));
            EXPECT_EQ(mtl["Kd"], (std::vector<float>{m[3], m[4], m[5]}));
            EXPECT_EQ(mtl["Ks"], (std::vector<float>{m[6], m[7], m[8]}));
            // The emissive colour is the Kd colour scaled by m[0]: a Kd of 0.5 with m[0] at 0.5
            // gives 0.25.
            EXPECT_EQ(mtl["Ke"], (std::vector<float>{m[3] * m[0], m[4] * m[0], m[5] * m[0]}));
            EXPECT_EQ(mtl["Ns"], (std::vector<float>{m[1]}));
            EXPECT_EQ(mtl["d"], (std::vector<float>{m[2]}));
        } else {
            EXPECT_EQ(mtl.count("Kd"), 0u);
        }
        auto texture = textures.find(mesh.textureSlot);
        if (texture != textures.end()) EXPECT_EQ(mtl.count("map_Kd " + texture->second), 1u);
        else EXPECT_EQ(mesh.textureSlot, -1);
    }
}

// A regular file stands where the folder should go, so neither it nor a path below it can become
// one; both give 1, while a call with no argument gives 2.
TEST(ObjExportFailures, ReportsAFolderItCannotWrite)
{
    fs::path blocker = fs::path(SKAVO_BINARY_DIR) / "test-output" / "obj_export_blocker";
    // This test is outside the fixture and may run alone, so it makes the parent folder itself.
    fs::create_directories(blocker.parent_path());
    std::ofstream(blocker) << "a file, not a folder";
    EXPECT_EQ(runTool(blocker.string()), 1);
    EXPECT_EQ(runTool((blocker / "below").string()), 1);
    EXPECT_EQ(runTool(""), 2);
}

}  // namespace
