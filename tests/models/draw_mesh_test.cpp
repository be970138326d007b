// setMaterial and drawMesh on a real GL context: what each leaves in the
// material, texture and other state, and which faces survive culling, read
// back from GL (state queries, feedback mode and pixels).
#include "models/mesh.h"
#include "render/resources.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Rgba = std::array<float, 4>;

Rgba frontMaterial(GLenum which)
{
    Rgba v{};
    glGetMaterialfv(GL_FRONT, which, v.data());
    return v;
}
Rgba backMaterial(GLenum which)
{
    Rgba v{};
    glGetMaterialfv(GL_BACK, which, v.data());
    return v;
}
void expectRgba(const Rgba& got, const Rgba& expected, const char* what)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << what << "[" << i << "]";
}

class DrawMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ensureGlContext());
        // The state the program runs with (culling, lighting, depth).
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (!textures[0]) glGenTextures(int(textures.size()), textures.data());
        for (int slot = 0; slot < 10; ++slot) textureTable[slot] = textures[slot];
    }
    std::array<GLuint, 10> textures{};
};

TEST_F(DrawMesh, SetMaterialSetsFrontFacesInItsSixSteps)
{
    const Rgba backAmbient = backMaterial(GL_AMBIENT), backEmission = backMaterial(GL_EMISSION);
    setMaterial(0.5f, 12, 0.25f, 0.2f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f, 0.1f, 0.3f, 0.5f);
    expectRgba(frontMaterial(GL_EMISSION), {0.1f, 0.2f, 0.3f, 0.5f}, "emission");
    expectRgba(frontMaterial(GL_DIFFUSE), {0.2f, 0.4f, 0.6f, 0.25f}, "diffuse");
    expectRgba(frontMaterial(GL_AMBIENT), {0.1f, 0.3f, 0.5f, 0.25f}, "ambient");
    expectRgba(frontMaterial(GL_SPECULAR), {0.7f, 0.8f, 0.9f, 1}, "specular");
    float shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 12);
    Rgba colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    expectRgba(colour, {0.2f, 0.4f, 0.6f, 1}, "current colour");
    // Back faces never receive a material.
    expectRgba(backMaterial(GL_AMBIENT), backAmbient, "back ambient");
    expectRgba(backMaterial(GL_EMISSION), backEmission, "back emission");
}

// Everything drawMesh must leave alone for a mesh without its own state.
struct StateSnapshot {
    Rgba material[4], colour;
    float shininess;
    GLboolean texturing, lighting, blending, depthTest, depthMask, culling;
    GLint texture, blendSource, blendDestination, depthFunc;
    float modelView[16], projection[16];

    static StateSnapshot take()
    {
        StateSnapshot s{};
        const GLenum kinds[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
        for (int i = 0; i < 4; ++i) s.material[i] = frontMaterial(kinds[i]);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.shininess);
        glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
        s.texturing = glIsEnabled(GL_TEXTURE_2D);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.blending = glIsEnabled(GL_BLEND);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.culling = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
        glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        return s;
    }
};

void expectSameState(const StateSnapshot& a, const StateSnapshot& b)
{
    for (int i = 0; i < 4; ++i) expectRgba(b.material[i], a.material[i], "material");
    expectRgba(b.colour, a.colour, "current colour");
    EXPECT_EQ(b.shininess, a.shininess);
    EXPECT_EQ(b.texturing, a.texturing);
    EXPECT_EQ(b.lighting, a.lighting);
    EXPECT_EQ(b.blending, a.blending);
    EXPECT_EQ(b.depthTest, a.depthTest);
    EXPECT_EQ(b.depthMask, a.depthMask);
    EXPECT_EQ(b.culling, a.culling);
    EXPECT_EQ(b.texture, a.texture);
    EXPECT_EQ(b.blendSource, a.blendSource);
    EXPECT_EQ(b.blendDestination, a.blendDestination);
    EXPECT_EQ(b.depthFunc, a.depthFunc);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(b.modelView[i], a.modelView[i]);
        EXPECT_EQ(b.projection[i], a.projection[i]);
    }
}

TEST_F(DrawMesh, LeavesTheCallersStateForAMeshWithoutItsOwn)
{
    for (MeshId id : {upperHull, rimBand, canopy}) {
        SCOPED_TRACE(meshCatalogue[id].name);
        ASSERT_FALSE(meshCatalogue[id].hasMaterial);
        ASSERT_EQ(meshCatalogue[id].textureSlot, -1);
        // A caller's state that no default would match.
        setMaterial(0.3f, 40, 0.5f, 0.9f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[6]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
        glDepthMask(GL_FALSE);
        glTranslatef(1, 2, 3);
        StateSnapshot before = StateSnapshot::take();
        drawMesh(id);
        expectSameState(before, StateSnapshot::take());
        // With a glow too: there is no material of its own to put it in.
        drawMesh(id, 0.75f);
        expectSameState(before, StateSnapshot::take());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glLoadIdentity();
    }
}

TEST_F(DrawMesh, SetsItsOwnMaterialAndTextureAndSwitchesTexturingOffWhereListed)
{
    struct Case {
        MeshId id;
        int slot;
        bool texturingAfter;
        Rgba emission;
    };
    const Case cases[] = {
        {terrain, 0, false, {0, 0, 0, 0}},
        {skyDome, 1, true, {1, 1, 1, 1}},
        {horizonBand, 5, false, {1, 1, 1, 1}},
        {sunDisc, 2, false, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(meshCatalogue[c.id].name);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[9]);
        setMaterial(0.3f, 40, 0.5f, 0.9f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f);
        drawMesh(c.id);
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), c.texturingAfter);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), textures[c.slot]);
        expectRgba(frontMaterial(GL_EMISSION), c.emission, "emission");
        const float* m = meshCatalogue[c.id].material;
        expectRgba(frontMaterial(GL_AMBIENT), {m[9], m[10], m[11], m[2]}, "ambient");
    }
}

TEST_F(DrawMesh, ReplacesTheGlowOfTheAnimatedParts)
{
    for (MeshId id : {beaconLamp, engineNozzle}) {
        SCOPED_TRACE(meshCatalogue[id].name);
        const float* m = meshCatalogue[id].material;
        drawMesh(id, 0.5f);
        expectRgba(frontMaterial(GL_EMISSION), {m[3] * 0.5f, m[4] * 0.5f, m[5] * 0.5f, 0.5f}, "emission");
        expectRgba(frontMaterial(GL_DIFFUSE), {m[3], m[4], m[5], m[2]}, "diffuse");
        drawMesh(id, 0.0f);
        expectRgba(frontMaterial(GL_EMISSION), {0, 0, 0, 0}, "emission");
    }
}

// ---------------------------------------------------------------------------
// Culling, seen through feedback mode: the polygons that survive culling
// and clipping, with the texture coordinates drawMesh sent.

struct Seen {
    int polygons = 0;
    std::vector<float> firstTexCoords;  // s, t of the first polygon's vertices
};

using Point3 = std::array<GLdouble, 3>;

Seen drawSeenFrom(MeshId id, const Point3& eye, const Point3& target, double farPlane)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 800.0 / 600.0, 1, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0, 1, 0);
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawMesh(id);
    int used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer too small";
    Seen seen;
    // A vertex here is x, y, z, r, g, b, a, s, t, r, q.
    for (int i = 0; i < used;) {
        if (buffer[i] != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << buffer[i];
            break;
        }
        int vertices = int(buffer[i + 1]);
        if (seen.polygons == 0) {
            for (int v = 0; v < vertices; ++v) {
                seen.firstTexCoords.push_back(buffer[i + 2 + v * 11 + 7]);
                seen.firstTexCoords.push_back(buffer[i + 2 + v * 11 + 8]);
            }
        }
        ++seen.polygons;
        i += 2 + vertices * 11;
    }
    return seen;
}

// Triangles of the mesh whose front side looks at the eye.
int facingTriangles(MeshId id, const Point3& eye)
{
    int facing = 0;
    for (int tri = 0; tri < meshCatalogue[id].cornerCount / 3; ++tri) {
        const float* p[3];
        for (int k = 0; k < 3; ++k) p[k] = meshCatalogue[id].corners[tri * 3 + k].position;
        double e1[3], e2[3], toEye[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = p[1][a] - p[0][a];
            e2[a] = p[2][a] - p[0][a];
            toEye[a] = eye[a] - p[0][a];
        }
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        facing += n[0] * toEye[0] + n[1] * toEye[1] + n[2] * toEye[2] > 0;
    }
    return facing;
}

TEST_F(DrawMesh, ShowsTheDomeAndHorizonFromInsideAndCullsThemFromOutside)
{
    const Point3 inside = {17, 300, 62};
    for (MeshId id : {skyDome, horizonBand}) {
        SCOPED_TRACE(meshCatalogue[id].name);
        const int all = meshCatalogue[id].cornerCount / 3;
        // From inside, every face looks at the eye: each direction shows
        // some and nothing is culled.
        EXPECT_EQ(facingTriangles(id, inside), all);
        for (const Point3& target : {Point3{5000, 300, 62}, Point3{17, 300, -5000}, Point3{-5000, 1500, 62},
                                     Point3{17, 300, 5000}}) {
            EXPECT_GT(drawSeenFrom(id, inside, target, 20000).polygons, 0);
        }
        // From far outside, with the whole mesh in view, the near side is
        // culled: only the inner faces of the far side, seen through the
        // opening, reach the screen.
        const Point3 centre = {17, 1500, 62};
        for (const Point3& eye : {Point3{40000, 3000, 62}, Point3{17, 3000, -40000}}) {
            int facing = facingTriangles(id, eye);
            EXPECT_LT(facing, all * 2 / 3);
            EXPECT_EQ(drawSeenFrom(id, eye, centre, 100000).polygons, facing);
            glDisable(GL_CULL_FACE);
            EXPECT_EQ(drawSeenFrom(id, eye, centre, 100000).polygons, all) << "the mesh is not all in view";
            glEnable(GL_CULL_FACE);
        }
    }
    // Seen from high above, the dome turns every face away.
    const Point3 above = {17, 200000, 5000}, apex = {17, 6225, 62};
    EXPECT_EQ(facingTriangles(skyDome, above), 0);
    EXPECT_EQ(drawSeenFrom(skyDome, above, apex, 400000).polygons, 0);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(drawSeenFrom(skyDome, above, apex, 400000).polygons, meshCatalogue[skyDome].cornerCount / 3);
    glEnable(GL_CULL_FACE);
}

TEST_F(DrawMesh, ShowsOnlyTheSunsNearSideFromTheOrigin)
{
    const Point3 origin = {0, 0, 0}, sun = {-109.0, 2494.4, -4267.2};
    Seen fromOrigin = drawSeenFrom(sunDisc, origin, sun, 20000);
    EXPECT_EQ(fromOrigin.polygons, 2);
    // The first stored triangle faces the origin; its texture coordinates
    // arrive as stored.
    const std::vector<float> nearSide = {0.0005f, 0.0005f, 0.9995f, 0.0005f, 0.9995f, 0.9995f};
    ASSERT_EQ(fromOrigin.firstTexCoords.size(), nearSide.size());
    for (size_t i = 0; i < nearSide.size(); ++i) EXPECT_NEAR(fromOrigin.firstTexCoords[i], nearSide[i], 1e-6);
    // From beyond the sun only the far side shows.
    const Point3 beyond = {-218.0, 4988.8, -8534.4};
    EXPECT_EQ(drawSeenFrom(sunDisc, beyond, origin, 20000).polygons, 2);
}

TEST_F(DrawMesh, LightsTheInsideOfTheDomeWithItsFullEmission)
{
    // Pixels, not just polygons: with texture slot 1 empty the glowing
    // dome shows white all over the screen from its centre.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    textureTable[1] = 0;
    const Point3 inside = {17, 300, 62}, ahead = {5000, 3000, 62};
    drawSeenFrom(skyDome, inside, ahead, 20000);  // sets the view; feedback draws nothing
    drawMesh(skyDome);
    std::vector<unsigned char> pixels(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int white = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) white += pixels[i] > 250 && pixels[i + 1] > 250 && pixels[i + 2] > 250;
    EXPECT_EQ(white, 800 * 600);
    swapGlContext();
}

}  // namespace
