// What the billboard passes actually send down the pipeline: every call of the
// billboard quad list is two triangles, caught in feedback mode with their
// window positions, lit colours and texture coordinates and folded back into
// one record per quad. Shared by the particle, cloud and HUD tests.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "render/resources.h"
#include "support/gl_context.h"

struct CapturedVertex {
    float x, y, z;        // window coordinates
    float r, g, b, a;     // colour after lighting (clamped by the pipeline)
    float s, t;           // texture coordinates
};

struct CapturedQuad {
    CapturedVertex corner[6];  // the list's six vertices, in list order
    float centreX() const { return (corner[0].x + corner[1].x + corner[2].x + corner[4].x) / 4.0f; }
    float centreY() const { return (corner[0].y + corner[1].y + corner[2].y + corner[4].y) / 4.0f; }
    // Length of the first edge (vertex 1 to 2, along the image's s axis).
    float width() const { return std::hypot(corner[1].x - corner[0].x, corner[1].y - corner[0].y); }
    // Length of the second edge (vertex 2 to 3, along the image's t axis).
    float height() const { return std::hypot(corner[2].x - corner[1].x, corner[2].y - corner[1].y); }
    // Direction of the s axis on screen, degrees counter-clockwise from +x.
    float angle() const
    {
        return std::atan2(corner[1].y - corner[0].y, corner[1].x - corner[0].x) * 57.29578f;
    }
    // Largest window-depth difference between the corners: 0 when the quad
    // lies parallel to the screen.
    float depthSpread() const
    {
        float low = corner[0].z, high = corner[0].z;
        for (const CapturedVertex& v : corner) {
            low = std::fmin(low, v.z);
            high = std::fmax(high, v.z);
        }
        return high - low;
    }
};

// Window pixels per unit of an orthographic box of half-size `half`.
inline float pixelsPerUnit(float half) { return 300.0f / half; }

// A square 600 x 600 viewport and an orthographic box of half-size `half`
// on every axis, so window coordinates are eye coordinates scaled alike on
// both axes.
inline void setOrthoBox(float half)
{
    glViewport(0, 0, 600, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -half, half);
    glMatrixMode(GL_MODELVIEW);
}

using CapturedPolygon = std::vector<CapturedVertex>;

// Runs draw() in feedback mode and returns every polygon the pipeline let
// through (after clipping and culling), in drawing order.
template <typename Draw>
std::vector<CapturedPolygon> capturePolygons(Draw draw)
{
    static std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);

    std::vector<CapturedPolygon> polygons;
    for (GLint i = 0; i < used;) {
        const GLfloat token = buffer[i++];
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "feedback token " << token << " where only polygons were expected";
            break;
        }
        const int count = static_cast<int>(buffer[i++]);
        CapturedPolygon polygon;
        for (int v = 0; v < count; ++v, i += 11) {
            const GLfloat* f = &buffer[i];
            polygon.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]});
        }
        polygons.push_back(polygon);
    }
    if (used < 0) ADD_FAILURE() << "feedback buffer overflow";
    return polygons;
}

// Runs draw() in feedback mode and returns the quads it drew, two unclipped
// triangles each. Clipped or culled triangles break the pairing, so the
// caller keeps its quads inside the box and facing the viewer; `complete`
// says whether every polygon paired up.
template <typename Draw>
std::vector<CapturedQuad> captureQuads(Draw draw, bool* complete = nullptr)
{
    const std::vector<CapturedPolygon> polygons = capturePolygons(draw);
    std::vector<CapturedQuad> quads;
    bool whole = polygons.size() % 2 == 0;
    for (const CapturedPolygon& polygon : polygons) whole = whole && polygon.size() == 3;
    for (size_t p = 0; whole && p + 2 <= polygons.size(); p += 2) {
        CapturedQuad quad;
        for (int c = 0; c < 6; ++c) quad.corner[c] = polygons[p + c / 3][c % 3];
        quads.push_back(quad);
    }
    if (complete) *complete = whole;
    return quads;
}

// One GL context for the test binary, with the render state and display
// lists of start-up, and four distinct textures in the slots the billboard
// passes bind (whatever files the working directory holds).
inline bool prepareBillboardContext()
{
    static bool ready = false;
    if (ready) return true;
    if (!ensureGlContext()) return false;
    initRenderState();
    const int slots[] = {3, 4, 7, 8};
    for (int slot : slots) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const unsigned char white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        textureTable[slot] = name;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    ready = true;
    return true;
}
