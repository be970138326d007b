// Triangles given vertex by vertex, lit and sphere-mapped here as the fixed
// function would (positional lights, a local viewer, emission, per vertex)
// and handed to the emulation as one array with lighting off. Writes the
// batch of the triangles being given.
#define SKAVO_GL_LAYER_ITSELF
#include "platform/web/gl_layer.h"

#include <cmath>

#include "platform/web/gl_draw.h"
#include "platform/web/gl_layer_state.h"
#include "platform/web/gl_lists.h"

// These are GL's own starting values: light 0 has white diffuse and specular, the others black,
// and each shines from +z as a direction (w is 0). The values go by position, so they must keep
// the order of the fields in GlLayerState.
GlLayerState glLayer = {
    false, false, false, false, false, false, false,
    {
        {false, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {false, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}},
    },
    {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0},
    {0.2f, 0.2f, 0.2f, 1},
    {{0, 0, 0}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}},
};
GlVertex glBatch[glBatchCapacity];
int glBatchCount = 0;

namespace {

// Kept from glBegin, since both glEnd and a batch that fills up midway draw with it.
GLenum batchMode = GL_TRIANGLES;

// What goes to the emulation, a chunk of whole triangles at a time.
const int chunk = 4095;
// Scratch arrays shared by every draw and overwritten by each chunk, so a chunk must be drawn
// before the next one is prepared.
float outPosition[chunk * 3], outColour[chunk * 4], outTexCoord[chunk * 2];

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross3(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A vector of length zero stays zero instead of turning into NaN through the division.
void normalize3(float* v)
{
    float length = std::sqrt(dot3(v, v));
    if (length > 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// The modelview matrix of this draw and what turns normals into eye space
// (the inverse transpose of its upper 3x3: the columns' cross products over
// the determinant).
struct Transform {
    // Stored by columns, as GL gives it: m[0] to m[2] is the first column and m[12] to m[14] the
    // translation.
    float m[16];
    float normalColumns[3][3];
};

void readTransform(Transform& t)
{
    glGetFloatv(GL_MODELVIEW_MATRIX, t.m);
    const float* c0 = t.m;
    const float* c1 = t.m + 4;
    const float* c2 = t.m + 8;
    // A scale of 2 along x gives the products (1,0,0), (0,2,0) and (0,0,2) with determinant 2, so
    // the columns end as (0.5,0,0), (0,1,0) and (0,0,1).
    cross3(c1, c2, t.normalColumns[0]);
    cross3(c2, c0, t.normalColumns[1]);
    cross3(c0, c1, t.normalColumns[2]);
    float det = dot3(c0, t.normalColumns[0]);
    // A flattening matrix has no inverse; the undivided products are kept so that no infinities
    // reach the normals.
    if (det == 0) return;
    for (auto& column : t.normalColumns)
        for (float& value : column) value /= det;
}

// Sums the light reaching one vertex, from its position and normal in eye space, where the viewer
// sits at the origin.
void litColour(const float* eye, const float* normal, float* out)
{
    const GlMaterial& m = glLayer.material;
    // Without a local viewer, every vertex is seen from the same direction, +z.
    float toViewer[3] = {0, 0, 1};
    if (glLayer.localViewer) {
        toViewer[0] = -eye[0];
        toViewer[1] = -eye[1];
        toViewer[2] = -eye[2];
        normalize3(toViewer);
    }
    for (int c = 0; c < 3; ++c) out[c] = m.emission[c] + m.ambient[c] * glLayer.modelAmbient[c];
    for (const GlLight& light : glLayer.lights) {
        if (!light.enabled) continue;
        float toLight[3];
        const float* p = light.eyePosition;
        // A w other than 0 makes the light a point, so (2,4,6,2) stands at (1,2,3); with w 0 the
        // first three values are already the direction towards it.
        if (p[3] != 0) {
            for (int c = 0; c < 3; ++c) toLight[c] = p[c] / p[3] - eye[c];
        } else {
            for (int c = 0; c < 3; ++c) toLight[c] = p[c];
        }
        normalize3(toLight);
        for (int c = 0; c < 3; ++c) out[c] += light.ambient[c] * m.ambient[c];
        float diffuse = dot3(normal, toLight);
        // A surface turned away from the light keeps the ambient share added above but gets
        // neither diffuse nor specular.
        if (diffuse <= 0) continue;
        float half[3] = {toLight[0] + toViewer[0], toLight[1] + toViewer[1], toLight[2] + toViewer[2]};
        normalize3(half);
        float facing = dot3(normal, half);
        // Anything to the power 0 counts as 1, so a shininess of 0 gives full specular even where
        // the half vector faces away.
        float specular = facing > 0 ? std::pow(facing, m.shininess) : (m.shininess == 0 ? 1.0f : 0.0f);
        for (int c = 0; c < 3; ++c)
            out[c] += diffuse * light.diffuse[c] * m.diffuse[c] + specular * light.specular[c] * m.specular[c];
    }
    // Clamped only after all lights are summed, so that bright lights add up before the limit.
    // Alpha comes from the material's diffuse alone.
    for (int c = 0; c < 3; ++c) out[c] = out[c] < 0 ? 0 : (out[c] > 1 ? 1 : out[c]);
    out[3] = m.diffuse[3] < 0 ? 0 : (m.diffuse[3] > 1 ? 1 : m.diffuse[3]);
}

// s and t of the sphere map from the eye-space position and unit normal.
void sphereMap(const float* eye, const float* normal, float* texCoord)
{
    // u points from the viewer to the vertex, and r is u mirrored about the normal.
    float u[3] = {eye[0], eye[1], eye[2]};
    normalize3(u);
    float twice = 2 * dot3(normal, u);
    float r[3] = {u[0] - twice * normal[0], u[1] - twice * normal[1], u[2] - twice * normal[2]};
    // Straight ahead at eye (0,0,-5) with normal (0,0,1), u is (0,0,-1), r is (0,0,1) and m is 4,
    // so s and t are both 0.5, the middle of the map.
    float m = 2 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1) * (r[2] + 1));
    // m is 0 only when r is (0,0,-1), which has no single point on the map; the coordinates given
    // with the vertex then stay.
    if (m == 0) return;
    if (glLayer.texGenS && glLayer.sphereMapS) texCoord[0] = r[0] / m + 0.5f;
    if (glLayer.texGenT && glLayer.sphereMapT) texCoord[1] = r[1] / m + 0.5f;
}

// Fills slot i of the output arrays from one vertex. The position goes out in object space,
// because the emulation applies the modelview matrix itself; eye space serves only the lighting
// and the sphere map.
void prepare(const Transform& t, const GlVertex& v, const float* colour, int i)
{
    const float* p = v.position;
    outPosition[i * 3] = p[0];
    outPosition[i * 3 + 1] = p[1];
    outPosition[i * 3 + 2] = p[2];
    // Written before sphereMap runs, which replaces s, t or both and leaves the other as given.
    outTexCoord[i * 2] = v.texCoord[0];
    outTexCoord[i * 2 + 1] = v.texCoord[1];
    const bool sphere = (glLayer.texGenS && glLayer.sphereMapS) || (glLayer.texGenT && glLayer.sphereMapT);
    // Plain vertices need no eye-space work, so their colour is passed on as it is.
    if (!glLayer.lighting && !sphere) {
        for (int c = 0; c < 4; ++c) outColour[i * 4 + c] = colour[c];
        return;
    }
    float eye[3];
    for (int r = 0; r < 3; ++r) eye[r] = t.m[r] * p[0] + t.m[4 + r] * p[1] + t.m[8 + r] * p[2] + t.m[12 + r];
    float normal[3];
    for (int r = 0; r < 3; ++r)
        normal[r] = t.normalColumns[0][r] * v.normal[0] + t.normalColumns[1][r] * v.normal[1] +
                    t.normalColumns[2][r] * v.normal[2];
    // The matrix can change a normal's length: a uniform scale of 2 halves it, and the diffuse
    // light with it, unless normalising is on.
    if (glLayer.normalize) normalize3(normal);
    if (sphere) sphereMap(eye, normal, &outTexCoord[i * 2]);
    if (glLayer.lighting) litColour(eye, normal, &outColour[i * 4]);
    else for (int c = 0; c < 4; ++c) outColour[i * 4 + c] = colour[c];
}

}  // namespace

void drawVertices(GLenum mode, const GlVertex* vertices, int count, bool currentColour)
{
    // Read once for the whole call, so a matrix change takes effect from the next call on.
    Transform t;
    readTransform(t);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // 4095 is 3 times 1365, so 10000 vertices go out as 4095, 4095 and 1810 without cutting a
    // separate triangle.
    for (int first = 0; first < count; first += chunk) {
        int n = count - first < chunk ? count - first : chunk;
        for (int i = 0; i < n; ++i) {
            const GlVertex& v = vertices[first + i];
            prepare(t, v, currentColour ? glLayer.current.colour : v.colour, i);
        }
        // The pointers name memory that is read at glDrawArrays, so the arrays must be filled by
        // then.
        glVertexPointer(3, GL_FLOAT, 0, outPosition);
        glColorPointer(4, GL_FLOAT, 0, outColour);
        glTexCoordPointer(2, GL_FLOAT, 0, outTexCoord);
        glDrawArrays(mode, 0, n);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

extern "C" {

void skavoGlBegin(GLenum mode)
{
    // A list being made takes the call, and the batch is left untouched.
    if (listBegin(mode)) return;
    batchMode = mode;
    glBatchCount = 0;
}

void skavoGlEnd(void)
{
    if (listEnd()) return;
    drawVertices(batchMode, glBatch, glBatchCount, false);
    glBatchCount = 0;
}

// Not handed to the list: the normal becomes current even while recording, and each recorded
// vertex carries its own copy. Texture coordinates work the same way.
void skavoGlNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    glLayer.current.normal[0] = x;
    glLayer.current.normal[1] = y;
    glLayer.current.normal[2] = z;
}

void skavoGlNormal3fv(const GLfloat* v) { skavoGlNormal3f(v[0], v[1], v[2]); }

void skavoGlTexCoord2f(GLfloat s, GLfloat t)
{
    glLayer.current.texCoord[0] = s;
    glLayer.current.texCoord[1] = t;
}

void skavoGlTexCoord2fv(const GLfloat* v) { skavoGlTexCoord2f(v[0], v[1]); }

void skavoGlVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    // The copy takes the current normal, texture coordinate and colour, so those must be set
    // before the vertex.
    GlVertex v = glLayer.current;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    if (listVertex(v)) return;
    if (glBatchCount == glBatchCapacity) {
        // A long strip of separate triangles: draw what is whole so far.
        int whole = glBatchCount - glBatchCount % 3;
        // At 4096 vertices the remainder is 1: 4095 are drawn and the last moves to slot 0, where
        // it starts the triangle that the coming vertices finish.
        drawVertices(batchMode, glBatch, whole, false);
        for (int i = whole; i < glBatchCount; ++i) glBatch[i - whole] = glBatch[i];
        glBatchCount -= whole;
    }
    glBatch[glBatchCount++] = v;
}

void skavoGlVertex3fv(const GLfloat* v) { skavoGlVertex3f(v[0], v[1], v[2]); }

void skavoGlColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    const float colour[4] = {r, g, b, 1};
    // While a list is made, the current colour stays as it was and changes only when the list is
    // played.
    if (listColour(colour)) return;
    for (int c = 0; c < 4; ++c) glLayer.current.colour[c] = colour[c];
}

}  // extern "C"
