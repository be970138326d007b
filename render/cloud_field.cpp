// The cloud field: a 7 x 7 x 7 table of puff clusters made once from the
// shared generator, folded over the unbounded world by absolute cell
// coordinates, drawn as camera-facing quads that fade out at 250 units.
// Writes cloudField and the first entry of app's cloudCellList.
#include "render/cloud_field.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "app/shell_state.h"
#include "render/camera_state.h"
#include "render/resources.h"
#include "sim/flight_state.h"

CloudPuff* cloudField = nullptr;

namespace {

constexpr float neighbourReach = 380.0f;
constexpr float puffReach = 250.0f;
constexpr int cellsPerSide = cloudTableSide;
constexpr int cellsPerLayer = cloudTableSide * cloudTableSide;
constexpr int tableCells = cloudTableSide * cloudTableSide * cloudTableSide;
constexpr int maxKeysPerFrame = 1 + 27;  // the centre and every offset


// |c| mod 7 without overflow for any int, never negative.
int tableColumn(int c) { return static_cast<int>(std::llabs(static_cast<long long>(c)) % cloudTableSide); }

float distanceToCraft(float x, float y, float z)
{
    const float dx = x - craft.position.x;
    const float dy = y - craft.position.y;
    const float dz = z - craft.position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Undoes the view rotation of the camera mode, so the quad faces the eye.
void faceCamera()
{
    if (camera.mode == CameraMode::external) {
        glRotatef(camera.yaw, 0.0f, -1.0f, 0.0f);
        glRotatef(camera.pitch, -1.0f, 0.0f, 0.0f);
    } else {
        glRotatef(craft.heading - camera.yaw, 0.0f, 1.0f, 0.0f);
        glRotatef(camera.pitch, -1.0f, 0.0f, 0.0f);
    }
}

void closeCloudPass()
{
    lightsOn();
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
}

}  // namespace

int cloudCellOf(float coordinate)
{
    if (std::isnan(coordinate)) return 0;
    const float cell = std::trunc(coordinate / cloudCellSize);
    if (cell > static_cast<float>(cloudCellLimit)) return cloudCellLimit;
    if (cell < -static_cast<float>(cloudCellLimit)) return -cloudCellLimit;
    return static_cast<int>(cell);
}

int cloudRecordIndex(int cx, int cy, int cz, int puff)
{
    return tableColumn(cx) + cellsPerSide * tableColumn(cy) + cellsPerLayer * tableColumn(cz) + tableCells * puff;
}

int cellKey(int x, int y, int z) { return std::abs(x) + 7 * std::abs(y) + 49 * std::abs(z); }

void generateCloudField(int (*draw)())
{
    auto unitRandom = [draw] { return draw() / 32767.0; };
    if (!cloudField) cloudField = new (std::nothrow) CloudPuff[cloudPuffCount];
    if (!cloudField) return;  // no clouds, but the flight goes on
    for (int i = 0; i < cloudTableSide; ++i)
        for (int j = 0; j < cloudTableSide; ++j)
            for (int k = 0; k < cloudTableSide; ++k)
                for (int p = 0; p < puffsPerCell; ++p) {
                    CloudPuff& puff = cloudField[cloudRecordIndex(i, j, k, p)];
                    puff.x = static_cast<float>((unitRandom() - 0.5) * 120.0);
                    puff.y = static_cast<float>((unitRandom() - 0.5) * 20.0);
                    puff.z = static_cast<float>((unitRandom() - 0.5) * 120.0);
                    puff.scale = static_cast<float>(unitRandom() * 60.0 + 220.0);
                }
}

void releaseCloudField()
{
    delete[] cloudField;
    cloudField = nullptr;
}

void drawCloudCell(int cx, int cy, int cz)
{
    if (!cloudField) return;
    // Grid point in 64 bits: 260 x any int fits there.
    const float gridX = static_cast<float>(260LL * cx);
    const float gridY = static_cast<float>(260LL * cy);
    const float gridZ = static_cast<float>(260LL * cz);
    const int cell = cloudRecordIndex(cx, cy, cz, 0);
    for (int p = 0; p < puffsPerCell; ++p) {
        const CloudPuff& puff = cloudField[cell + tableCells * p];
        const float x = gridX + puff.x;
        const float y = gridY + puff.y;
        const float z = gridZ + puff.z;
        const float distance = distanceToCraft(x, y, z);
        if (!(distance <= puffReach)) continue;
        const float fade = (puffReach - distance) / puffReach;

        setMaterial(1, 0, fade, 0.5f, 0.62f, 0.65f, 0, 0, 0, 1, 1, 1);
        glPushMatrix();
        glTranslatef(x, y, z);
        glPushMatrix();
        glScalef(puff.scale, puff.scale, puff.scale);
        faceCamera();
        glPushMatrix();
        glCallList(billboardQuadList);
        glPopMatrix();
        glPopMatrix();
        glPopMatrix();
    }
}

// Expects the model-view matrix selected with the view transform and depth
// test on. Sets depth writes off, texturing on, the dark lights and blend
// (source alpha, one minus source alpha). Leaves the running lights,
// texturing off, depth writes on and that blend function.
void drawCloudField()
{
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    lightsOff();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, textureTable[cloudSlot]);
    if (!cloudField || !cloudCellList) {
        closeCloudPass();
        return;
    }

    CellEntry& craftCell = cloudCellList[0];
    craftCell.x = static_cast<float>(cloudCellOf(craft.position.x));
    craftCell.y = static_cast<float>(cloudCellOf(craft.position.y));
    craftCell.z = static_cast<float>(cloudCellOf(craft.position.z));
    const int cx = static_cast<int>(craftCell.x);
    const int cy = static_cast<int>(craftCell.y);
    const int cz = static_cast<int>(craftCell.z);

    // Keys of the cells met this frame. Mirrored cells share a key, so a
    // neighbour across a zero coordinate may be skipped; that is the look.
    int keys[maxKeysPerFrame];
    int keyCount = 0;
    keys[keyCount++] = cellKey(cx, cy, cz);
    drawCloudCell(cx, cy, cz);

    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                const int nx = cx + dx;
                const int ny = cy + dy;
                const int nz = cz + dz;
                const float distance = distanceToCraft(cloudCellSize * static_cast<float>(nx),
                                                       cloudCellSize * static_cast<float>(ny),
                                                       cloudCellSize * static_cast<float>(nz));
                if (!(distance <= neighbourReach)) continue;
                const int key = cellKey(nx, ny, nz);
                bool seen = false;
                for (int i = 0; i < keyCount; ++i) seen = seen || keys[i] == key;
                keys[keyCount++] = key;
                if (!seen) drawCloudCell(nx, ny, nz);
            }

    closeCloudPass();
}
