// One painter per texture family. Each returns finished canvases named as
// the program loads them.
#pragma once

#include "canvas.h"

#include <vector>

Canvas paintTerrain();                 // terrain_1024c.png, from the terrain mesh
Canvas paintStars();                   // stars24.png
Canvas paintSphereMap();               // phong.png
Canvas paintSun();                     // sun32.png
Canvas paintHorizon();                 // horizon_a.png
void paintSprites(std::vector<Canvas>& out);  // red128, ltblue28, cloud256_4, weapon1
Canvas paintCraftTop();                // vexo-top.png, through the hull's top mapping

// Glyphs and logo come from a real font file (FreeType). Returns false when
// the font cannot be opened.
bool paintLettering(const char* fontPath, std::vector<Canvas>& glyphs, Canvas& logo);

struct Label {
    const char* text;
    int x, baseline;
};
void drawLabels(const char* fontPath, const std::vector<Label>& labels, int pixelHeight, Canvas& canvas);

// One review image of every canvas as the player sees it, alpha over a
// checkerboard, with its file name underneath.
Canvas composeContactSheet(const std::vector<const Canvas*>& canvases, const char* fontPath);
