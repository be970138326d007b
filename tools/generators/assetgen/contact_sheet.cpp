// The review image: every texture as the player sees it (after the
// loader's gamma), alpha composited over a checkerboard, each fitted into a
// square tile with its file name underneath.
#include "painters.h"

#include <algorithm>

namespace {

// Lays the canvases out in a grid of fixed cells, left to right and then down, in the order given.
// composeContactSheet scales each one to its tile by averaging source texels in sampleFootprint,
// blends the result over the checkerboard and collects a label. The labels are drawn together once
// every tile is in place.
constexpr int columns = 10;
constexpr int tileSize = 128;
constexpr int padding = 8;
constexpr int labelHeight = 18;
constexpr int cellWidth = tileSize + 2 * padding;
constexpr int cellHeight = tileSize + 2 * padding + labelHeight;
const Rgba background = {0.16f, 0.16f, 0.18f, 1};
const Rgba checkLight = {0.55f, 0.55f, 0.58f, 1};
const Rgba checkDark = {0.40f, 0.40f, 0.43f, 1};

// Box-filtered sample of the source over the footprint of one tile texel.
Rgba sampleFootprint(const Canvas& image, float x0, float y0, float step)
{
    const int ix0 = int(x0), iy0 = int(y0);
    // At least one texel is taken per axis, since a source under 128 texels has a step below 1:
    // from 1.0 with step 0.5, both ends would truncate to 1.
    const int ix1 = std::max(ix0 + 1, int(x0 + step)), iy1 = std::max(iy0 + 1, int(y0 + step));
    Rgba sum = {0, 0, 0, 0};
    int count = 0;
    for (int y = iy0; y < iy1 && y < image.height; ++y) {
        for (int x = ix0; x < ix1 && x < image.width; ++x) {
            const Rgba& t = image.texels[size_t(y) * image.width + x];
            const float a = image.channels == 4 ? t.a : 1;
            // Weighting by alpha keeps the colour of clear texels from bleeding into the edges.
            sum = {sum.r + t.r * a, sum.g + t.g * a, sum.b + t.b * a, sum.a + a};
            ++count;
        }
    }
    if (count == 0 || sum.a <= 0) return {0, 0, 0, 0};
    return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / count};
}

}  // namespace

Canvas composeContactSheet(const std::vector<const Canvas*>& canvases, const char* fontPath)
{
    // Rounds up, so 23 canvases take 3 rows.
    const int rows = (int(canvases.size()) + columns - 1) / columns;
    Canvas sheet = makeCanvas("contact sheet", columns * cellWidth, rows * cellHeight, 3, background);
    std::vector<Label> labels;
    for (size_t i = 0; i < canvases.size(); ++i) {
        const Canvas& image = *canvases[i];
        const int left = int(i % columns) * cellWidth + padding;
        const int top = int(i / columns) * cellHeight + padding;
        // The longer side sets one step for both axes, which keeps the proportions: 512 x 256
        // gives step 4, a 128 x 64 picture and an offsetY of 32.
        const float step = float(std::max(image.width, image.height)) / tileSize;
        const int w = std::min(tileSize, int(image.width / step));
        const int h = std::min(tileSize, int(image.height / step));
        const int offsetX = (tileSize - w) / 2, offsetY = (tileSize - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba check = ((x / 8 + y / 8) % 2) ? checkLight : checkDark;
                const Rgba colour = over(sampleFootprint(image, x * step, y * step, step), check);
                texel(sheet, left + offsetX + x, top + offsetY + y) = colour;
            }
        }
        // In the first row this puts y at 8 + 128 + 18 - 4 = 150, within the cell's 162.
        labels.push_back({image.fileName.c_str(), left, top + tileSize + labelHeight - 4});
    }
    drawLabels(fontPath, labels, 11, sheet);
    return sheet;
}
