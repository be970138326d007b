// The state calls the layer takes over from the emulation: lighting, lights,
// materials and sphere mapping are kept here (the emulation never lights),
// the texture calls are turned into what WebGL takes, and the calls a list
// may hold are recorded while one is made.
#define SKAVO_GL_LAYER_ITSELF
#include "platform/web/gl_layer.h"

#include <cstdio>
#include <cstring>

#include "platform/web/gl_layer_state.h"
#include "platform/web/gl_lists.h"

namespace {

// True when the layer keeps the capability itself.
bool setOwnCapability(GLenum cap, bool on)
{
    switch (cap) {
    case GL_LIGHTING: glLayer.lighting = on; return true;
    case GL_NORMALIZE: glLayer.normalize = on; return true;
    case GL_TEXTURE_GEN_S: glLayer.texGenS = on; return true;
    case GL_TEXTURE_GEN_T: glLayer.texGenT = on; return true;
    default: break;
    }
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + glLightCount) {
        glLayer.lights[cap - GL_LIGHT0].enabled = on;
        return true;
    }
    return false;
}

void copy4(float* to, const GLfloat* from) { std::memcpy(to, from, 4 * sizeof(float)); }

}  // namespace

extern "C" {

void skavoGlEnable(GLenum cap)
{
    if (listCapability(cap, true) || setOwnCapability(cap, true)) return;
    glEnable(cap);
}

void skavoGlDisable(GLenum cap)
{
    if (listCapability(cap, false) || setOwnCapability(cap, false)) return;
    glDisable(cap);
}

void skavoGlLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + glLightCount) return;
    GlLight& l = glLayer.lights[light - GL_LIGHT0];
    switch (pname) {
    case GL_AMBIENT: copy4(l.ambient, params); break;
    case GL_DIFFUSE: copy4(l.diffuse, params); break;
    case GL_SPECULAR: copy4(l.specular, params); break;
    case GL_POSITION: {
        // Kept in eye space, as the modelview matrix of this call places it.
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        for (int r = 0; r < 4; ++r)
            l.eyePosition[r] = m[r] * params[0] + m[4 + r] * params[1] + m[8 + r] * params[2] + m[12 + r] * params[3];
        break;
    }
    default: glLightfv(light, pname, params); break;
    }
}

void skavoGlLightModeli(GLenum pname, GLint param)
{
    if (pname == GL_LIGHT_MODEL_LOCAL_VIEWER) glLayer.localViewer = param != 0;
}

void skavoGlMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    if (listMaterial(pname, params)) return;
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK) return;  // only front faces are lit
    GlMaterial& m = glLayer.material;
    switch (pname) {
    case GL_AMBIENT: copy4(m.ambient, params); break;
    case GL_DIFFUSE: copy4(m.diffuse, params); break;
    case GL_SPECULAR: copy4(m.specular, params); break;
    case GL_EMISSION: copy4(m.emission, params); break;
    case GL_AMBIENT_AND_DIFFUSE: copy4(m.ambient, params); copy4(m.diffuse, params); break;
    case GL_SHININESS: m.shininess = params[0]; break;
    default: break;
    }
}

void skavoGlMaterialf(GLenum face, GLenum pname, GLfloat param)
{
    if (pname == GL_SHININESS) skavoGlMaterialfv(face, pname, &param);
}

void skavoGlTexGeni(GLenum coord, GLenum pname, GLint param)
{
    if (pname != GL_TEXTURE_GEN_MODE) return;
    if (coord == GL_S) glLayer.sphereMapS = param == GL_SPHERE_MAP;
    if (coord == GL_T) glLayer.sphereMapT = param == GL_SPHERE_MAP;
}

void skavoGlRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (listRotate(angle, x, y, z)) return;
    glRotatef(angle, x, y, z);
}

void skavoGlBindTexture(GLenum target, GLuint texture)
{
    if (listBindTexture(target, texture)) return;
    glBindTexture(target, texture);
}

// GL 1.0's component counts as internal formats; WebGL takes only the
// format itself.
void skavoGlTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels)
{
    static const GLint byCount[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (internalFormat >= 1 && internalFormat <= 4) internalFormat = byCount[internalFormat];
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// WebGL has no border texels to clamp to: the edge's own is the nearest.
void skavoGlTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if ((pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) && param == GL_CLAMP) param = GL_CLAMP_TO_EDGE;
    glTexParameteri(target, pname, param);
}

// Smooth shading is all WebGL has; flat is refused aloud.
void skavoGlShadeModel(GLenum mode)
{
    if (mode != GL_SMOOTH) std::fprintf(stderr, "GL layer: WebGL has no flat shading\n");
}

// WebGL reads RGBA bytes only: an RGB read is made a band of rows at a time
// through a buffer of its own and packed as the pack alignment says.
void skavoGlReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    static unsigned char band[1 << 20];
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
    const int rowsPerBand = width > 0 ? static_cast<int>(sizeof band / (static_cast<size_t>(width) * 4)) : 1;
    if (rowsPerBand == 0) {
        std::fprintf(stderr, "GL layer: rows of %d pixels are too wide to read back\n", width);
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    unsigned char* out = static_cast<unsigned char*>(pixels);
    for (int first = 0; first < height; first += rowsPerBand) {
        const int rows = height - first < rowsPerBand ? height - first : rowsPerBand;
        glReadPixels(x, y + first, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band);
        for (int r = 0; r < rows; ++r) {
            const unsigned char* from = band + static_cast<size_t>(r) * width * 4;
            unsigned char* to = out + static_cast<size_t>(first + r) * stride;
            for (int i = 0; i < width; ++i) {
                to[i * 3] = from[i * 4];
                to[i * 3 + 1] = from[i * 4 + 1];
                to[i * 3 + 2] = from[i * 4 + 2];
            }
        }
    }
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

}  // extern "C"
