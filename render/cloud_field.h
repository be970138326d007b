// Billboard cloud clusters repeated over the world on a 260-unit grid.
#pragma once

struct CloudPuff {
    float x, y, z;  // offset from the grid point of the cell
    float scale;    // size factor of the puff's quad
};

constexpr int cloudTableSide = 7;
constexpr int puffsPerCell = 150;
constexpr int cloudPuffCount = cloudTableSide * cloudTableSide * cloudTableSide * puffsPerCell;

constexpr float cloudCellSize = 260.0f;
// The craft's cell is held within ±2^24 on each axis: whole numbers that a
// float stores exactly, whose neighbours and keys stay inside int.
constexpr int cloudCellLimit = 1 << 24;

// Written by generateCloudField and releaseCloudField only.
extern CloudPuff* cloudField;

// Fills the table from the next 205,800 results of draw, a generator
// yielding 0 … 32767: start-up hands it sim's nextRandom, so the field takes
// its place in the one random sequence without render/ calling into sim/.
void generateCloudField(int (*draw)());
void releaseCloudField();

// Draws the clusters around the craft; leaves the running light colours,
// texturing off and depth writes on.
void drawCloudField();
void drawCloudCell(int cx, int cy, int cz);

// The craft's cell on one axis: the coordinate / 260 truncated toward zero,
// held within ±cloudCellLimit (0 for NaN).
int cloudCellOf(float coordinate);
// The record of puff p of the table cell that world cell (cx, cy, cz) uses.
int cloudRecordIndex(int cx, int cy, int cz, int puff);
// |x| + 7|y| + 49|z|, for coordinates within ±(cloudCellLimit + 1).
int cellKey(int x, int y, int z);
