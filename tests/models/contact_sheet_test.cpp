// The contact sheet: the assembled craft from above, from the side and from
// below, and the terrain from above, drawn through the program's own path
// (render state, textures and display lists from initRenderState, the
// craft from drawCraft) and written as PNG files to contactsheet/ in the
// build folder for review. Each picture is also measured: the craft's
// silhouette must span the craft's extent, and the terrain must cover its
// outline seen from above.
#include "models/mesh.h"
#include "render/camera_state.h"
#include "render/craft_model.h"
#include "render/frame.h"
#include "render/png_loader.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "support/gl_context.h"
#include "tools/common/png_writer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int width = 800, height = 600;

struct Picture {
    std::vector<unsigned char> rgb;  // bottom row first, as GL reads it
    unsigned char at(int x, int y, int channel) const { return rgb[(size_t(y) * width + x) * 3 + channel]; }
};

Picture readPicture()
{
    Picture p;
    p.rgb.resize(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

void writePng(const Picture& p, const fs::path& path)
{
    // glReadPixels gives the bottom row first.
    std::vector<const uint8_t*> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = &p.rgb[size_t(height - 1 - y) * width * 3];
    PngImage image;
    image.width = width;
    image.height = height;
    image.rows = rows.data();
    std::string error;
    EXPECT_TRUE(writePngFile(path.string(), image, error)) << error;
}

// Pixels that differ from the background colour (read at a corner).
struct Silhouette {
    int left = width, right = -1, bottom = height, top = -1, pixels = 0;
};
Silhouette silhouetteOf(const Picture& p)
{
    Silhouette s;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool background = true;
            for (int c = 0; c < 3; ++c) background = background && p.at(x, y, c) == p.at(0, 0, c);
            if (background) continue;
            ++s.pixels;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.bottom = std::min(s.bottom, y);
            s.top = std::max(s.top, y);
        }
    }
    return s;
}

class ContactSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!ensureGlContext()) return;
        // Textures load by name from the working directory, as in the
        // program; where the data folder has not been built the pictures
        // come out untextured.
        std::string previous = fs::current_path();
        if (fs::is_directory(SKAVO_DATA_DIR)) fs::current_path(SKAVO_DATA_DIR);
        pngSetViewingGamma(0.6);
        initRenderState();
        fs::current_path(previous);
        outDir = fs::path(SKAVO_BINARY_DIR) / "contactsheet";
        fs::create_directories(outDir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(ensureGlContext());
        glViewport(0, 0, width, height);
        glClearColor(0.12f, 0.12f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { glClearColor(0, 0, 0, 1); }

    // An orthographic view of `unitsPerPixel`, centred on (cx, cy) of the
    // screen, looking from `eye` at the origin with `up`.
    static void look(double unitsPerPixel, double cx, double cy, const std::array<double, 3>& eye,
                     const std::array<double, 3>& up, double depth)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        double halfW = width / 2 * unitsPerPixel, halfH = height / 2 * unitsPerPixel;
        glOrtho(cx - halfW, cx + halfW, cy - halfH, cy + halfH, -depth, depth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye[0], eye[1], eye[2], 0, 0, 0, up[0], up[1], up[2]);
        glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
        glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    }

    // The craft in its model frame (placeCraftModel's offset undone), lit
    // with the running light set.
    static void drawAssembledCraft()
    {
        camera.mode = CameraMode::external;
        craft.position = {0.0f, -0.4f, -0.42f};
        craft.heading = 180.0f;
        craft.pitch = craft.roll = 0.0f;
        lightsOn();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawCraft(0.0f);
    }

    static fs::path outDir;
};
fs::path ContactSheet::outDir;

// Screen x, screen y and the world axes they show, per craft view.
struct CraftView {
    const char* file;
    std::array<double, 3> eye, up;
    int screenXAxis;  // 0 x, 1 y, 2 z
    double screenXSign;
    int screenYAxis;
    double screenYSign;
};

TEST_F(ContactSheet, ShowsTheAssembledCraftSpanningItsExtent)
{
    const double lo[3] = {-0.5134, -0.4645, -0.9038}, hi[3] = {0.5328, 0.2940, 0.1576};
    const CraftView views[] = {
        {"craft-top.png", {0, 10, 0}, {0, 0, -1}, 0, 1, 2, -1},
        {"craft-side.png", {10, 0, 0}, {0, 1, 0}, 2, -1, 1, 1},
        {"craft-below.png", {0, -10, 0}, {0, 0, -1}, 0, -1, 2, -1},
    };
    const double unitsPerPixel = 1.0 / 500;
    for (const CraftView& v : views) {
        SCOPED_TRACE(v.file);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        double cx = v.screenXSign * (lo[v.screenXAxis] + hi[v.screenXAxis]) / 2;
        double cy = v.screenYSign * (lo[v.screenYAxis] + hi[v.screenYAxis]) / 2;
        look(unitsPerPixel, cx, cy, v.eye, v.up, 20);
        drawAssembledCraft();
        Picture picture = readPicture();
        writePng(picture, outDir / v.file);
        swapGlContext();

        Silhouette s = silhouetteOf(picture);
        ASSERT_GT(s.pixels, 0);
        auto world = [&](int pixel, int size, double centre, double sign) {
            return sign * (centre + (pixel + 0.5 - size / 2.0) * unitsPerPixel);
        };
        double xa = world(s.left, width, cx, v.screenXSign), xb = world(s.right, width, cx, v.screenXSign);
        double ya = world(s.bottom, height, cy, v.screenYSign), yb = world(s.top, height, cy, v.screenYSign);
        const double tolerance = 3 * unitsPerPixel;
        EXPECT_NEAR(std::min(xa, xb), lo[v.screenXAxis], tolerance);
        EXPECT_NEAR(std::max(xa, xb), hi[v.screenXAxis], tolerance);
        EXPECT_NEAR(std::min(ya, yb), lo[v.screenYAxis], tolerance);
        EXPECT_NEAR(std::max(ya, yb), hi[v.screenYAxis], tolerance);
    }
}

TEST_F(ContactSheet, ShowsTheTerrainCoveringItsOutlineFromAbove)
{
    // The outline's area from the triangles' footprints.
    double area = 0;
    const MeshRecord& mesh = meshCatalogue[terrain];
    for (int i = 0; i < mesh.cornerCount; i += 3) {
        const float *a = mesh.corners[i].position, *b = mesh.corners[i + 1].position, *c = mesh.corners[i + 2].position;
        area += std::fabs((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0])) / 2;
    }
    const double unitsPerPixel = 8;
    look(unitsPerPixel, 66.59, -111.82, {0, 5000, 0}, {0, 0, -1}, 10000);
    lightsOn();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glCallList(terrainList);
    Picture picture = readPicture();
    writePng(picture, outDir / "terrain-top.png");
    swapGlContext();

    Silhouette s = silhouetteOf(picture);
    EXPECT_NEAR(s.pixels, area / (unitsPerPixel * unitsPerPixel), 0.01 * s.pixels);

    // For review only: the landscape as a pilot sees it, from above the
    // valley north-west to the massif, under the sky.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, double(width) / height, 1, 20000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(700, 260, -700, -1133, 400, 925, 0, 1, 0);
    glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glCallList(skyDomeList);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawMesh(sunDisc);
    drawMesh(horizonBand);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glCallList(terrainList);
    writePng(readPicture(), outDir / "terrain-view.png");
    swapGlContext();
    EXPECT_NEAR((s.right - s.left + 1) * unitsPerPixel, 2482.29 + 2349.11, 2 * unitsPerPixel);
    EXPECT_NEAR((s.top - s.bottom + 1) * unitsPerPixel, 2428.92 + 2205.28, 2 * unitsPerPixel);
}

}  // namespace
