// Billboard cloud clusters repeated over the world on a 260-unit grid.
#pragma once

struct CloudPuff {
    float x, y, z;
    float scale;
};

constexpr int cloudTableSide = 7;
constexpr int puffsPerCell = 150;
constexpr int cloudPuffCount = cloudTableSide * cloudTableSide * cloudTableSide * puffsPerCell;

extern CloudPuff* cloudField;

void generateCloudField();
void releaseCloudField();
void drawCloudField();
void drawCloudCell(int cx, int cy, int cz);
