// Reading back what the fixed-function pipeline holds: matrices, transformed
// points, and the triangles that survive clipping and culling (feedback mode).
#pragma once

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

struct Vec4 {
    double x, y, z, w;
};

// Column-major, as OpenGL stores it.
using Matrix = std::array<double, 16>;

inline Matrix readMatrix(GLenum which)
{
    Matrix m;
    glGetDoublev(which, m.data());
    return m;
}

inline Vec4 transform(const Matrix& m, Vec4 p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w,
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w,
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w};
}

// Inverse of a rigid transform (rotation and translation only).
inline Matrix invertRigid(const Matrix& m)
{
    Matrix r{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r[col * 4 + row] = m[row * 4 + col];
    for (int row = 0; row < 3; ++row)
        r[12 + row] = -(r[row] * m[12] + r[4 + row] * m[13] + r[8 + row] * m[14]);
    r[15] = 1.0;
    return r;
}

// The eye's position in world coordinates under a model-view matrix.
inline Vec4 eyeInWorld(const Matrix& modelView)
{
    return transform(invertRigid(modelView), {0, 0, 0, 1});
}

inline double maxDifference(const Matrix& a, const Matrix& b)
{
    double worst = 0.0;
    for (int i = 0; i < 16; ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// Runs draw() in feedback mode and returns the window-space vertices of every
// polygon the pipeline let through, polygon by polygon.
template <typename Draw>
std::vector<std::vector<float>> feedbackPolygons(Draw draw)
{
    static std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    std::vector<std::vector<float>> polygons;
    for (GLint i = 0; i < used;) {
        GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            int count = static_cast<int>(buffer[i++]);
            polygons.emplace_back(buffer.begin() + i, buffer.begin() + i + 3 * count);
            i += 3 * count;
        } else if (token == GL_PASS_THROUGH_TOKEN || token == GL_POINT_TOKEN ||
                   token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            i += token == GL_PASS_THROUGH_TOKEN ? 1 : 3;
        } else {
            i += 6;  // line tokens
        }
    }
    return polygons;
}
