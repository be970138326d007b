// The cloud field: generation from the shared generator, the craft's cell and
// the table fold, and on a real GL context which cells and puffs are drawn,
// with what fade, facing which way, and the state left behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/shell.h"
#include "billboard_capture.h"
#include "render/camera_state.h"
#include "render/cloud_field.h"
#include "render/frame.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "sim/random.h"
#include "tools/common/heap_count.h"

namespace {

// The generator's rule, kept apart from sim/ so the test checks against it.
struct ReferenceRandom {
    uint32_t state = 1;
    int next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// The n-th result (from 1) of a fresh generator.
int nthResult(int n)
{
    ReferenceRandom random;
    int r = 0;
    for (int i = 0; i < n; ++i) r = random.next();
    return r;
}

CloudPuff puffFromResults(int first)
{
    auto unit = [](int r) { return r / 32767.0; };
    return {static_cast<float>((unit(nthResult(first)) - 0.5) * 120.0),
            static_cast<float>((unit(nthResult(first + 1)) - 0.5) * 20.0),
            static_cast<float>((unit(nthResult(first + 2)) - 0.5) * 120.0),
            static_cast<float>(unit(nthResult(first + 3)) * 60.0 + 220.0)};
}

void generateFresh()
{
    releaseCloudField();
    generator = RandomGenerator{};
    generateCloudField(nextRandom);
}

TEST(CloudGeneration, TwoGenerationsAreBitIdentical)
{
    generateFresh();
    ASSERT_NE(cloudField, nullptr);
    std::vector<CloudPuff> first(cloudField, cloudField + cloudPuffCount);
    EXPECT_EQ(generator.randomState, [] {
        ReferenceRandom random;
        for (int i = 0; i < 4 * cloudPuffCount; ++i) random.next();
        return random.state;
    }()) << "the field draws exactly 205,800 results";
    generateFresh();
    EXPECT_EQ(std::memcmp(first.data(), cloudField, sizeof(CloudPuff) * cloudPuffCount), 0);
    releaseCloudField();
    EXPECT_EQ(cloudField, nullptr);
}

TEST(CloudGeneration, RecordsHoldTheirResultsInTableOrder)
{
    generateFresh();
    struct {
        int record;
        int firstResult;
    } cases[] = {
        {0, 1},      // puff 0 of table cell (0, 0, 0)
        {343, 5},    // puff 1 of the same cell
        {49, 601},   // puff 0 of table cell (0, 0, 1): k changes fastest
        {1, 4 * 150 * 49 + 1},  // puff 0 of table cell (1, 0, 0): i slowest
        {cloudPuffCount - 1, 4 * cloudPuffCount - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const CloudPuff expected = puffFromResults(c.firstResult);
        const CloudPuff& got = cloudField[c.record];
        EXPECT_EQ(got.x, expected.x);
        EXPECT_EQ(got.y, expected.y);
        EXPECT_EQ(got.z, expected.z);
        EXPECT_EQ(got.scale, expected.scale);
    }
    for (int i = 0; i < cloudPuffCount; ++i) {
        const CloudPuff& p = cloudField[i];
        ASSERT_TRUE(p.x >= -60 && p.x <= 60 && p.y >= -10 && p.y <= 10 && p.z >= -60 && p.z <= 60 &&
                    p.scale >= 220 && p.scale <= 280)
            << "record " << i;
    }
    releaseCloudField();
}

TEST(CloudCells, TheCraftsCellTruncatesTowardZeroAndStaysInRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        float coordinate;
        int cell;
    } cases[] = {
        {0.0f, 0},       {100.0f, 0},     {-100.0f, 0},   {259.99f, 0},        {-259.99f, 0},
        {260.0f, 1},     {-260.0f, -1},   {-520.5f, -2},  {1e6f, 3846},        {-1e6f, -3846},
        {1e30f, cloudCellLimit},          {-1e30f, -cloudCellLimit},           {FLT_MAX, cloudCellLimit},
        {inf, cloudCellLimit},            {-inf, -cloudCellLimit},             {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(cloudCellOf(c.coordinate), c.cell) << c.coordinate;
}

TEST(CloudCells, EveryCellFoldsIntoTheTable)
{
    // |c| mod 7 on each axis: 7 is column 0, 9 is column 2, signs do not count.
    EXPECT_EQ(cloudRecordIndex(7, 0, 0, 0), cloudRecordIndex(0, 0, 0, 0));
    EXPECT_EQ(cloudRecordIndex(9, 0, 0, 0), 2);
    EXPECT_EQ(cloudRecordIndex(-9, 0, 0, 0), 2);
    EXPECT_EQ(cloudRecordIndex(0, -8, 0, 0), 7);
    EXPECT_EQ(cloudRecordIndex(0, 0, 13, 1), 6 * 49 + 343);
    const int extremes[] = {INT_MIN, INT_MIN + 1, -cloudCellLimit - 1, -1, 0, 1, cloudCellLimit + 1, INT_MAX};
    for (int x : extremes)
        for (int z : extremes) {
            const int record = cloudRecordIndex(x, x, z, puffsPerCell - 1);
            EXPECT_GE(record, 0);
            EXPECT_LT(record, cloudPuffCount);
        }
    EXPECT_EQ(cellKey(-1, 0, 0), 1);
    EXPECT_EQ(cellKey(1, -2, 3), 1 + 14 + 147);
    EXPECT_EQ(cellKey(-cloudCellLimit - 1, cloudCellLimit + 1, -cloudCellLimit - 1), 57 * (cloudCellLimit + 1));
}

// ---- Drawing -------------------------------------------------------------

constexpr float farAway = 1e7f;  // an offset no craft near the origin reaches

// Every puff out of reach, so a test places only the puffs it looks for.
void clearField()
{
    if (!cloudField) {
        generator = RandomGenerator{};
        generateCloudField(nextRandom);
    }
    for (int i = 0; i < cloudPuffCount; ++i) cloudField[i] = {farAway, 0, 0, 250};
}

int tableCell(int i, int j, int k) { return i + 7 * j + 49 * k; }

class CloudDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!prepareBillboardContext()) GTEST_FAIL() << "no GL context (DISPLAY unset?)";
        clearField();
        std::memset(cells, 0, sizeof cells);
        cloudCellList = cells;
        craft = CraftState{};
        // Eye = world, camera yaw and pitch 0: every puff faces +z and its
        // window position is its world x and y scaled.
        camera = CameraState{CameraMode::external, 1, 1, -7.0f, 0.0f, 0.0f};
        setOrthoBox(boxHalf);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override { cloudCellList = nullptr; }

    // World x and y of a captured quad's centre.
    float worldX(const CapturedQuad& q) const { return q.centreX() / pixelsPerUnit(boxHalf) - boxHalf; }
    float worldY(const CapturedQuad& q) const { return q.centreY() / pixelsPerUnit(boxHalf) - boxHalf; }
    float worldSize(const CapturedQuad& q) const { return q.width() / pixelsPerUnit(boxHalf); }

    CellEntry cells[cloudCellListLength];
    float boxHalf = 1000.0f;
};

// A puff with a scale that names its table cell (a quad of 0.1 x scale).
float tagScale(int cell) { return 10.0f + cell; }

TEST_F(CloudDrawing, TheCentreCellIsDrawnEvenWhenItsGridPointIsFar)
{
    craft.position = {259, 259, 259};
    // Every table cell a drawn world cell may use puts puff 0 right at the
    // craft, so every cell drawn shows one quad there, tagged by its scale.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                cloudField[tableCell(i, j, k)] = {259.0f - 260 * i, 259.0f - 260 * j, 259.0f - 260 * k,
                                                  tagScale(tableCell(i, j, k))};
    bool whole = false;
    const auto quads = captureQuads([] { drawCloudField(); }, &whole);
    ASSERT_TRUE(whole);

    // The centre (0, 0, 0), then the seven neighbours on the positive side
    // within 380 of the craft; the visit of offset (0, 0, 0) finds it 449 away.
    std::vector<int> drawn;
    for (const CapturedQuad& q : quads) drawn.push_back(static_cast<int>(std::lround(worldSize(q) * 10.0f - 10.0f)));
    const std::vector<int> expected = {tableCell(0, 0, 0), tableCell(0, 0, 1), tableCell(0, 1, 0),
                                       tableCell(0, 1, 1), tableCell(1, 0, 0), tableCell(1, 0, 1),
                                       tableCell(1, 1, 0), tableCell(1, 1, 1)};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(cells[0].x, 0.0f);
    EXPECT_EQ(cells[0].y, 0.0f);
    EXPECT_EQ(cells[0].z, 0.0f);
}

TEST_F(CloudDrawing, MirroredNeighboursShareAKeyAndOnlyTheFirstIsDrawn)
{
    // Craft at the origin: (-1, 0, 0) and (1, 0, 0) are both 260 away, both
    // use table cell (1, 0, 0), and share key 1. Puff 0 of that cell shows
    // at x = -140 when drawn for (-1, 0, 0); puff 1 at x = 140 for (1, 0, 0).
    cloudField[tableCell(1, 0, 0)] = {120, 0, 0, 250};
    cloudField[tableCell(1, 0, 0) + 343] = {-120, 0, 0, 250};
    const auto quads = captureQuads([] { drawCloudField(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(worldX(quads[0]), -140.0f, 1.0f);
}

TEST_F(CloudDrawing, PuffsFadeOutAtTwoHundredAndFiftyUnits)
{
    craft.position = {250, 0, 0};
    const int cell = tableCell(0, 0, 0);
    cloudField[cell + 0 * 343] = {0, 0, 0, 250};     // exactly 250 away: alpha 0
    cloudField[cell + 1 * 343] = {-1, 0, 0, 250};    // 251: not drawn
    cloudField[cell + 2 * 343] = {50, 0, 0, 250};    // 200: alpha 0.2
    cloudField[cell + 3 * 343] = {250, 5, 0, 250};   // 5: alpha 0.98
    const auto quads = captureQuads([] { drawCloudField(); });
    ASSERT_EQ(quads.size(), 3u);
    const float alphas[] = {0.0f, 0.2f, 0.98f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quads[i].corner[0].a, alphas[i], 1e-5f);
        // Both lights dark: emission (0.5, 0.62, 0.65) + ambient x 0.2.
        EXPECT_NEAR(quads[i].corner[0].r, 0.7f, 2e-3f);
        EXPECT_NEAR(quads[i].corner[0].g, 0.82f, 2e-3f);
        EXPECT_NEAR(quads[i].corner[0].b, 0.85f, 2e-3f);
    }
    EXPECT_NEAR(worldX(quads[0]), 0.0f, 1.0f);
    EXPECT_NEAR(worldSize(quads[0]), 25.0f, 0.01f);  // scale 250 x 0.1
}

TEST_F(CloudDrawing, FarCellsUseTheirFoldedTableCell)
{
    // World cells 7 and 9 on x use table columns 0 and 2.
    struct {
        int cx;
        int column;
    } cases[] = {{7, 0}, {9, 2}, {-9, 2}, {-7, 0}, {8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        clearField();
        for (int column = 0; column < 7; ++column) cloudField[tableCell(column, 0, 0)] = {0, 0, 0, tagScale(column)};
        craft.position = {260.0f * c.cx, 0, 0};
        setOrthoBox(4000.0f);
        glLoadIdentity();
        boxHalf = 4000.0f;
        const auto quads = captureQuads([&] { drawCloudCell(c.cx, 0, 0); });
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(worldSize(quads[0]), 0.1f * tagScale(c.column), 0.05f);
        EXPECT_NEAR(worldX(quads[0]), 260.0f * c.cx, 2.0f);
    }
}

TEST_F(CloudDrawing, EnormousAndNonFinitePositionsStillFoldIntoTheTable)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 positions[] = {{1e30f, -1e30f, 3e9f}, {inf, -inf, 0}, {std::nanf(""), 5, std::nanf("")},
                              {-FLT_MAX, FLT_MAX, -FLT_MAX}};
    for (const Vec3& p : positions) {
        craft.position = p;
        drawCloudField();  // must not read outside the field (sanitizer builds check)
        EXPECT_LE(std::fabs(cells[0].x), static_cast<float>(cloudCellLimit));
        EXPECT_LE(std::fabs(cells[0].y), static_cast<float>(cloudCellLimit));
        EXPECT_LE(std::fabs(cells[0].z), static_cast<float>(cloudCellLimit));
        EXPECT_EQ(cells[0].x, std::trunc(cells[0].x));
    }
    // Only the first entry of the list is used.
    for (int i = 1; i < cloudCellListLength; ++i) {
        EXPECT_EQ(cells[i].x, 0.0f);
        EXPECT_EQ(cells[i].y, 0.0f);
        EXPECT_EQ(cells[i].z, 0.0f);
    }
}

TEST_F(CloudDrawing, PuffsFaceTheCameraInBothModes)
{
    struct Case {
        const char* name;
        CameraMode mode;
        float yaw, pitch, heading;
    } cases[] = {
        {"external, start view", CameraMode::external, 206.0f, 25.0f, 0.0f},
        {"external, from below", CameraMode::external, 300.0f, -40.0f, 75.0f},
        {"cockpit", CameraMode::cockpit, 30.0f, 10.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearField();
        craft.position = {100, 20, -50};
        craft.heading = c.heading;
        camera.mode = c.mode;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        cloudField[tableCell(0, 0, 0)] = {110, 25, -40, 250};
        cloudField[tableCell(0, 0, 0) + 343] = {60, 0, -90, 230};
        setOrthoBox(300.0f);
        applyViewTransform();
        bool whole = false;
        const auto quads = captureQuads([] { drawCloudField(); }, &whole);
        ASSERT_TRUE(whole);
        ASSERT_EQ(quads.size(), 2u);
        for (const CapturedQuad& q : quads) {
            EXPECT_LT(q.depthSpread(), 1e-5f);
            EXPECT_NEAR(q.angle(), 0.0f, 0.05f);  // upright on screen
        }
    }
}

TEST_F(CloudDrawing, ThePassEndsWithRunningLightsNoTexturingAndDepthWrites)
{
    cloudField[tableCell(0, 0, 0)] = {0, 0, 0, 250};
    lightsOff();
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    const auto quads = captureQuads([] { drawCloudField(); });
    EXPECT_EQ(quads.size(), 1u);
    float specular[4];
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(specular[0], 0.1f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLint source = 0, destination = 0, texture = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(static_cast<GLuint>(texture), textureTable[7]);
}

TEST_F(CloudDrawing, WithoutAFieldOrCellListThePassOnlyClosesItsState)
{
    CloudPuff* field = cloudField;
    cloudField = nullptr;
    glDepthMask(GL_FALSE);
    EXPECT_TRUE(captureQuads([] { drawCloudField(); }).empty());
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    cloudField = field;

    cloudCellList = nullptr;
    cloudField[tableCell(0, 0, 0)] = {0, 0, 0, 250};
    EXPECT_TRUE(captureQuads([] { drawCloudField(); }).empty());
}

TEST_F(CloudDrawing, AFrameInsideAClusterAllocatesNothing)
{
    generator = RandomGenerator{};
    releaseCloudField();
    generateCloudField(nextRandom);
    craft.position = {5, 0, 5};
    drawCloudField();
    const uint64_t before = heapAllocationCount();
    drawCloudField();
    EXPECT_EQ(heapAllocationCount(), before);
}

}  // namespace
