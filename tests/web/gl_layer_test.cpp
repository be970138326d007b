// The GL layer of the browser build (platform/web/gl_*.cpp) on the real
// emulation and WebGL, in Chromium: each case sets up what one piece of
// the layer supplies, draws a small patch on a 64 x 64 canvas and reads the
// pixel at its centre back, against the value the fixed function gives
// there, worked out by hand for that simple geometry. Prints one line per
// case; the exit status is the number of cases that failed.
#include "platform/web/gl_layer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/web/gl_canvas.h"

namespace {

const int size = 64;
int failures = 0;

// The view: x and y from -1 to 1 across the canvas, the patches at z = -1.
void resetState()
{
    glDisable(GL_LIGHTING);
    for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    const float none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, none);
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glColor3f(1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 0.5, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A square patch of 2 x 2 pixels' width around (x, y) at z = -1, facing
// the viewer, every corner with texture coordinate (s, t).
void patch(float x, float y, float s = 0, float t = 0)
{
    const float h = 2.0f / size;
    const float corners[6][2] = {{-h, -h}, {h, -h}, {h, h}, {h, h}, {-h, h}, {-h, -h}};
    glBegin(GL_TRIANGLES);
    for (const auto& c : corners) {
        glNormal3f(0, 0, 1);
        glTexCoord2f(s, t);
        glVertex3f(x + c[0], y + c[1], -1);
    }
    glEnd();
}

// The pixel at (x, y) of the view.
void readAt(float x, float y, int rgb[3])
{
    unsigned char pixel[4];
    int px = static_cast<int>((x + 1) / 2 * size), py = static_cast<int>((y + 1) / 2 * size);
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int c = 0; c < 3; ++c) rgb[c] = pixel[c];
}

void expect(const char* name, float x, float y, const float wanted[3], int tolerance = 3)
{
    int got[3];
    readAt(x, y, got);
    GLenum error = glGetError();
    bool ok = error == GL_NO_ERROR;
    int want[3];
    for (int c = 0; c < 3; ++c) {
        want[c] = static_cast<int>(std::lround(wanted[c] * 255));
        if (std::abs(got[c] - want[c]) > tolerance) ok = false;
    }
    if (ok) {
        std::printf("%s: passed\n", name);
        return;
    }
    ++failures;
    std::printf("%s: FAILED: %d,%d,%d where the fixed function gives %d,%d,%d (GL error 0x%04X)\n", name, got[0],
                got[1], got[2], want[0], want[1], want[2], error);
}

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// A list holds the calls made while it is made, state as well as
// vertices, and draws nothing then; calling it plays them all.
void displayLists()
{
    resetState();
    glNewList(1, GL_COMPILE);
    glRotatef(90, 0, 0, 1);  // (0.5, 0) turns to (0, 0.5)
    glColor3f(0, 1, 0);
    patch(0.5f, 0);
    glEndList();
    const float black[3] = {0, 0, 0}, green[3] = {0, 1, 0};
    expect("display list: nothing drawn while it is made", 0.5f, 0, black, 0);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glCallList(1);
    expect("display list: its vertices and colour played", 0, 0.5f, green);
}

// Emission is added whatever the lights: all of them off here.
void emission()
{
    resetState();
    glEnable(GL_LIGHTING);
    const float glow[4] = {0.5f, 0.25f, 0.75f, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, glow);
    patch(0, 0);
    expect("material emission", 0, 0, glow);
}

// A light with w = 1 shines from its place: from the eye here, so a patch
// off to the side is lit at the angle to it, not head on.
void positionalLight()
{
    resetState();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float at[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, at);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    patch(0.75f, 0);
    const float lit = 1 / length3(0.75f, 0, 1);
    const float wanted[3] = {lit, lit, lit};
    expect("positional light", 0.75f, 0, wanted);
}

// Light from (1, 0, 1), viewer at infinity: the highlight's width is the
// shininess.
void shininess()
{
    resetState();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float direction[4] = {1, 0, 1, 0}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 20);
    patch(0, 0);
    const float half = (1 + std::sqrt(0.5f)) / length3(std::sqrt(0.5f), 0, 1 + std::sqrt(0.5f));
    const float shine = std::pow(half, 20.0f);
    const float wanted[3] = {shine, shine, shine};
    expect("material shininess", 0, 0, wanted);
}

// Light along the view, a local viewer: a patch off to the side sees the
// highlight at an angle, where a viewer at infinity would see it full.
void localViewer()
{
    resetState();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    const float direction[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 8);
    patch(0.75f, 0);
    const float d = length3(0.75f, 0, 1);
    const float h[3] = {-0.75f / d, 0, 1 + 1 / d};
    const float shine = std::pow(h[2] / length3(h[0], h[1], h[2]), 8.0f);
    const float wanted[3] = {shine, shine, shine};
    expect("local viewer", 0.75f, 0, wanted);
}

// A texture of RGB texels, bound, with one filter and one wrap for both
// directions.
GLuint makeTexture(const unsigned char* texels, int width, int height, GLint internalFormat, GLint filter, GLint wrap)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    return name;
}

// 16 x 16 texels whose red is 256 s and green 256 t at texel centres, so
// that linear filtering gives red = 256 s and green = 256 t anywhere
// inside.
GLuint gradientTexture()
{
    static unsigned char texels[16 * 16 * 3];
    for (int t = 0; t < 16; ++t)
        for (int s = 0; s < 16; ++s) {
            unsigned char* texel = &texels[(t * 16 + s) * 3];
            texel[0] = static_cast<unsigned char>(s * 16 + 8);
            texel[1] = static_cast<unsigned char>(t * 16 + 8);
            texel[2] = 0;
        }
    return makeTexture(texels, 16, 16, GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE);
}

// Sphere mapping on s and t: the coordinates come from the eye-space
// reflection, whatever the vertices give.
void sphereMap()
{
    resetState();
    GLuint texture = gradientTexture();
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    const float x = 0.5f, y = 0.25f;
    patch(x, y);
    // u the unit vector to the vertex, r its reflection in the normal (0, 0, 1).
    const float d = length3(x, y, -1);
    const float r[3] = {x / d, y / d, 1 / d};
    const float m = 2 * length3(r[0], r[1], r[2] + 1);
    const float wanted[3] = {r[0] / m + 0.5f, r[1] / m + 0.5f, 0};
    expect("sphere map on s and t", x, y, wanted);
    glDeleteTextures(1, &texture);
}

// Two texels, red then green, nearest, for the wrap and the coordinate cases.
GLuint twoTexels(GLint internalFormat, GLint wrap)
{
    static const unsigned char texels[6] = {255, 0, 0, 0, 255, 0};
    return makeTexture(texels, 2, 1, internalFormat, GL_NEAREST, wrap);
}

// GL 1.0's "3 components" as the internal format.
void internalFormatThree()
{
    resetState();
    GLuint texture = twoTexels(3, GL_CLAMP_TO_EDGE);
    glEnable(GL_TEXTURE_2D);
    patch(0, 0, 0.75f, 0.5f);
    const float green[3] = {0, 1, 0};
    expect("texture of internal format 3", 0, 0, green);
    glDeleteTextures(1, &texture);
}

// GL_CLAMP: past the edge the edge's texel, not the texture repeated.
void clampWrap()
{
    resetState();
    GLuint texture = twoTexels(GL_RGB, GL_CLAMP);
    glEnable(GL_TEXTURE_2D);
    patch(0, 0, 1.25f, 0.5f);
    const float green[3] = {0, 1, 0};
    expect("GL_CLAMP wrap", 0, 0, green);
    glDeleteTextures(1, &texture);
}

// A vertex given two texture coordinates takes the last, and the vertices
// after it stay whole.
void secondTexCoord()
{
    resetState();
    GLuint texture = twoTexels(GL_RGB, GL_CLAMP_TO_EDGE);
    glEnable(GL_TEXTURE_2D);
    const float h = 2.0f / size;
    const float corners[6][2] = {{-h, -h}, {h, -h}, {h, h}, {h, h}, {-h, h}, {-h, -h}};
    for (float x : {-0.5f, 0.5f}) {
        glBegin(GL_TRIANGLES);
        for (const auto& c : corners) {
            glTexCoord2f(0.25f, 0.5f);
            glTexCoord2f(x < 0 ? 0.25f : 0.75f, 0.5f);
            glVertex3f(x + c[0], c[1], -1);
        }
        glEnd();
    }
    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
    expect("two texture coordinates for a vertex: the first patch", -0.5f, 0, red);
    expect("two texture coordinates for a vertex: the last one counts", 0.5f, 0, green);
    glDeleteTextures(1, &texture);
}

// Frames are read back as RGB, three bytes a pixel in rows packed as the
// pack alignment says; WebGL itself reads RGBA only.
void rgbReadBack()
{
    resetState();
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixels[24];  // two rows 12 bytes apart, 3 bytes after the last
    std::memset(pixels, 0xEE, sizeof pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);  // rows of 3 pixels: 9 bytes, 12 with the padding
    glReadPixels(10, 10, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    GLenum error = glGetError();
    bool ok = error == GL_NO_ERROR;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i) {
            const unsigned char* p = &pixels[row * 12 + i * 3];
            ok = ok && std::abs(p[0] - 51) <= 1 && std::abs(p[1] - 102) <= 1 && std::abs(p[2] - 153) <= 1;
        }
    ok = ok && pixels[9] == 0xEE && pixels[21] == 0xEE;  // the padding and past the end untouched
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (ok) {
        std::printf("RGB read-back: passed\n");
        return;
    }
    ++failures;
    std::printf("RGB read-back: FAILED: first pixel %d,%d,%d where 51,102,153 was cleared (GL error 0x%04X)\n",
                pixels[0], pixels[1], pixels[2], error);
}

}  // namespace

int main()
{
    std::string error;
    if (!openCanvasContext(size, size, error)) {
        std::printf("context: FAILED: %s\n", error.c_str());
        return 1;
    }
    displayLists();
    emission();
    positionalLight();
    shininess();
    localViewer();
    sphereMap();
    internalFormatThree();
    clampWrap();
    secondTexCoord();
    rgbReadBack();
    closeCanvasContext();
    return failures;
}
