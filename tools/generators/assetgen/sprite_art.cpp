// Billboard sprites: exhaust flame, smoke, cloud puff and shot. They are
// clamped, so every border texel is fully transparent and alpha fades to 0
// before the edge.
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance from the centre, 1 at the middle of the outermost texels' inner
// edge, so anything that ends at r = 1 leaves the border row clear.
float radius(const Canvas& canvas, int x, int y)
{
    const float half = canvas.width / 2.0f - 1;
    const float dx = (x + 0.5f - canvas.width / 2.0f) / half;
    const float dy = (y + 0.5f - canvas.height / 2.0f) / half;
    return std::sqrt(dx * dx + dy * dy);
}

void clearBorder(Canvas& canvas)
{
    for (int i = 0; i < canvas.width; ++i) {
        texel(canvas, i, 0).a = texel(canvas, i, canvas.height - 1).a = 0;
        texel(canvas, 0, i).a = texel(canvas, canvas.width - 1, i).a = 0;
    }
}

// red128.png: the exhaust flame, white-hot in the middle through orange to
// a dark red fringe.
Canvas paintFlame()
{
    Canvas canvas = makeCanvas("red128.png", 128, 128, 4, {0, 0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const float r = radius(canvas, x, y);
            const float heat = 1 - smoothStep(0.0f, 0.9f, r);
            Rgba colour = mix(Rgba{0.85f, 0.18f, 0.05f, 1}, Rgba{1.0f, 0.62f, 0.2f, 1}, smoothStep(0.1f, 0.6f, heat));
            colour = mix(colour, Rgba{1.0f, 0.96f, 0.82f, 1}, smoothStep(0.6f, 0.95f, heat));
            colour.a = std::pow(1 - smoothStep(0.0f, 1.0f, r), 1.6f);
            texel(canvas, x, y) = colour;
        }
    }
    clearBorder(canvas);
    return canvas;
}

// ltblue28.png: smoke, idle glow and the sky flare share it; a pale blue,
// slightly lumpy puff that the materials tint.
Canvas paintSmoke()
{
    Canvas canvas = makeCanvas("ltblue28.png", 64, 64, 4, {0, 0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const float r = radius(canvas, x, y);
            const float lumps = fractalNoise(x / 12.0f, y / 12.0f, 64, 3, 91);
            Rgba colour = mix(Rgba{0.70f, 0.82f, 0.95f, 1}, Rgba{0.92f, 0.96f, 1.0f, 1}, 1 - r);
            const float body = 1 - smoothStep(0.15f, 1.0f, r + (lumps - 0.5f) * 0.3f);
            colour.a = body * body * (1 - smoothStep(0.85f, 1.0f, r));
            texel(canvas, x, y) = colour;
        }
    }
    clearBorder(canvas);
    return canvas;
}

// cloud256_4.png: a cumulus puff, bright on top, shaded underneath, with
// a billowing edge.
Canvas paintCloud()
{
    Canvas canvas = makeCanvas("cloud256_4.png", 256, 256, 4, {0, 0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const float r = radius(canvas, x, y);
            const float billow = fractalNoise(x / 24.0f, y / 24.0f, 256, 5, 131);
            const float density = (1 - smoothStep(0.2f, 1.0f, r)) * (0.55f + 0.9f * billow) - 0.15f;
            const float underside = smoothStep(0.3f, 1.0f, (y + 0.5f) / canvas.height);
            Rgba colour = mix(Rgba{1, 1, 1, 1}, Rgba{0.72f, 0.75f, 0.80f, 1}, underside * 0.8f);
            colour.a = clamp01(density * 1.4f) * (1 - smoothStep(0.8f, 1.0f, r));
            texel(canvas, x, y) = colour;
        }
    }
    clearBorder(canvas);
    return canvas;
}

// weapon1.png: a plasma bolt, white core in a green-cyan halo.
Canvas paintShot()
{
    Canvas canvas = makeCanvas("weapon1.png", 64, 64, 4, {0, 0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const float r = radius(canvas, x, y);
            const float core = 1 - smoothStep(0.08f, 0.28f, r);
            const float halo = std::pow(1 - smoothStep(0.0f, 1.0f, r), 2.2f);
            Rgba colour = mix(Rgba{0.35f, 1.0f, 0.75f, 1}, Rgba{1, 1, 1, 1}, core);
            colour.a = std::max(core, halo);
            texel(canvas, x, y) = colour;
        }
    }
    clearBorder(canvas);
    return canvas;
}

}  // namespace

void paintSprites(std::vector<Canvas>& out)
{
    out.push_back(paintFlame());
    out.push_back(paintSmoke());
    out.push_back(paintCloud());
    out.push_back(paintShot());
}
