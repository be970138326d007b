// Start-up render state: GL switches, lights, the 69 textures and the three
// display lists. Writes textureTable and environmentTexture.
#include "render/resources.h"

#include "models/mesh.h"
#include "render/png_loader.h"

#include <GL/gl.h>
#include <cstdio>

// Sets up the fixed GL state, then fills the texture table and compiles the lists that later
// drawing replays. initRenderState needs a current GL context and ends in loadRenderResources,
// which reads the named files and then the glyphs by relative path, so the working directory must
// already be the texture folder. A file that fails to load leaves 0 in its slot and loading goes
// on; unloadedTextureCount finds those zeros afterwards. lightsOff and lightsOn swap only light
// colours.
uint32_t environmentTexture = 0;

const TextureFile namedTextureFiles[namedTextureCount] = {
    {"terrain_1024c.png", terrainSlot, wrapRepeat, pngTransSolid},
    {"stars24.png", starsSlot, wrapRepeat, pngTransSolid},
    {"phong.png", environmentSlot, wrapRepeat, pngTransSolid},
    {"sun32.png", sunSlot, wrapClamp, pngTransAlpha},
    {"red128.png", redGlowSlot, wrapClamp, pngTransAlpha},
    {"ltblue28.png", blueGlowSlot, wrapClamp, pngTransAlpha},
    {"horizon_a.png", horizonSlot, wrapRepeat, pngTransAlpha},
    {"vexo-top.png", hullSlot, wrapRepeat, pngTransSolid},
    {"cloud256_4.png", cloudSlot, wrapClamp, pngTransAlpha},
    {"weapon1.png", weaponSlot, wrapClamp, pngTransAlpha},
    {"logo.png", logoSlot, wrapClamp, pngTransAlpha},
};

namespace {

struct LightSet {
    float light0[3][4];  // ambient, diffuse, specular
    float light1[3][4];
};

// In force from initRenderState until the first lightsOff or lightsOn; neither brings this set
// back.
const LightSet startupLights = {
    {{0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.9f, 1.0f, 1}, {1, 1, 1, 1}},
    {{0.05f, 0.05f, 0.08f, 1}, {0.05f, 0.05f, 0.1f, 1}, {0.2f, 0.2f, 0.4f, 1}},
};
const LightSet runningLights = {
    {{0.2f, 0.2f, 0.2f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 1}},
    {{0.02f, 0.02f, 0.1f, 1}, {0.1f, 0.1f, 0.3f, 1}, {0.02f, 0.02f, 0.1f, 1}},
};
// Alpha stays 1 in the dark set too.
const LightSet offLights = {
    {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
};

// The rows of each light must keep the order of parts, since the index alone pairs a colour with
// its GL parameter. Light positions and the enable switches are untouched.
void applyLights(const LightSet& set)
{
    const GLenum parts[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    for (int i = 0; i < 3; ++i) glLightfv(GL_LIGHT0, parts[i], set.light0[i]);
    for (int i = 0; i < 3; ++i) glLightfv(GL_LIGHT1, parts[i], set.light1[i]);
}

// Two triangles, normal (0, 1, 0): s, t, x, y, z per vertex.
const float billboardQuad[6][5] = {
    {0, 1, -0.049f, 0.001f, 0.049f},
    {1, 1, 0.051f, 0.001f, 0.049f},
    {1, 0, 0.051f, 0.001f, -0.051f},
    {1, 0, 0.051f, 0.001f, -0.051f},
    {0, 0, -0.049f, 0.001f, -0.051f},
    {0, 1, -0.049f, 0.001f, 0.049f},
};

// Every texture is mipmapped and filtered alike; only wrap and alpha differ.
constexpr int textureMinFilter = GL_LINEAR_MIPMAP_LINEAR;
constexpr int textureMagFilter = GL_LINEAR;
PngInfo* const noPngInfo = nullptr;  // the program never asks a file's size

uint32_t loadTexture(const char* fileName, TextureWrap wrap, int trans)
{
    const int wrapMode = wrap == wrapRepeat ? GL_REPEAT : GL_CLAMP;
    return pngBind(fileName, pngMipmapBuild, trans, noPngInfo, wrapMode, textureMinFilter, textureMagFilter);
}

void compileBillboardQuad()
{
    // GL_COMPILE records without executing, so the rotation below does not turn the matrix during
    // start-up.
    glNewList(billboardQuadList, GL_COMPILE);
    // Recorded on purpose: every call leaves the caller's matrix turned.
    glRotatef(90, 1, 0, 0);
    glBegin(GL_TRIANGLES);
    // The vertices run counter-clockwise seen from +y, so back-face culling keeps the side the
    // normal points to. The recorded turn takes +y to +z, which faces the viewer when the matrix
    // holds no other rotation.
    for (const float* v : billboardQuad) {
        glNormal3f(0, 1, 0);
        glTexCoord2f(v[0], v[1]);
        glVertex3f(v[2], v[3], v[4]);
    }
    glEnd();
    glEndList();
}

}  // namespace

void glyphFileName(char* name, int code)
{
    // Both glyph limits have two digits, so a name such as txt-33.png takes 11 bytes with its
    // terminator; snprintf would cut a longer one at 16.
    std::snprintf(name, 16, "txt-%d.png", code);
}

void initRenderState()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    // Rescales normals to unit length after the modelview transform, so a scaled matrix does not
    // change the brightness.
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_BACK);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    // Fragments at equal depth pass, so the same geometry can be drawn again over itself.
    glDepthFunc(GL_LEQUAL);
    applyLights(startupLights);
    loadRenderResources();
}

void loadRenderResources()
{
    for (const TextureFile& file : namedTextureFiles) {
        const uint32_t name = loadTexture(file.fileName, file.wrap, file.trans);
        // environmentSlot is -1 and would index before the table, so this texture has its own
        // variable.
        if (file.slot == environmentSlot) environmentTexture = name;
        else textureTable[file.slot] = name;
    }
    for (int code = glyphFirstCode; code <= glyphLastCode; ++code) {
        char fileName[16];
        glyphFileName(fileName, code);
        // Code 33 lands in glyphFirstSlot itself and code 90 in glyphFirstSlot + 57.
        textureTable[glyphFirstSlot + code - glyphFirstCode] = loadTexture(fileName, wrapClamp, pngTransAlpha);
    }

    // The meshes bind terrainSlot and starsSlot themselves, so the lists record the
    // names loaded above.
    glNewList(terrainList, GL_COMPILE);
    drawMesh(terrain);
    glEndList();
    glNewList(skyDomeList, GL_COMPILE);
    drawMesh(skyDome);
    glEndList();
    compileBillboardQuad();
}

int unloadedTextureCount()
{
    // Every zero in the table counts, so the result matches the failed files only while each slot
    // belongs to one file.
    int unloaded = environmentTexture == 0 ? 1 : 0;
    for (uint32_t name : textureTable)
        if (name == 0) ++unloaded;
    return unloaded;
}

void lightsOff()
{
    // Both lights stay enabled and merely contribute black; the global ambient term still applies.
    applyLights(offLights);
}

void lightsOn()
{
    applyLights(runningLights);
}
