// The HUD glyphs and the logo, rendered from a real font through FreeType:
// white, with alpha as the font's coverage, row 0 at the top.
#include "painters.h"

#include "render/resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// Glyph images are square, but the HUD shows each 0.6 times as wide as it
// is high, so the glyph is drawn 1 / 0.6 times wider than the font's shape.
constexpr int glyphImageSize = 64;
constexpr int glyphPixelHeight = 42;
constexpr float hudSqueeze = 0.6f;

// The logo, a wide transparent image.
constexpr int logoWidth = 512;
constexpr int logoHeight = 128;
constexpr int logoPixelHeight = 100;
const Rgba logoTop = {1.0f, 0.93f, 0.55f, 1};
const Rgba logoBottom = {0.95f, 0.45f, 0.10f, 1};
const Rgba logoOutline = {0.08f, 0.06f, 0.12f, 1};

struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FontFace()
    {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

bool openFont(FontFace& font, const char* path)
{
    return FT_Init_FreeType(&font.library) == 0 && FT_New_Face(font.library, path, 0, &font.face) == 0;
}

// Renders code at the pen (x along the baseline at row baseline) into a
// coverage map of width x height; returns the advance in pixels.
int renderGlyph(FT_Face face, int code, int penX, int baseline, std::vector<float>& coverage, int width, int height)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return 0;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = penX + slot->bitmap_left + int(col);
            const int y = baseline - slot->bitmap_top + int(row);
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const float value = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
            float& c = coverage[size_t(y) * width + x];
            c = std::max(c, value);
        }
    }
    return int(slot->advance.x >> 6);
}

int capHeight(FT_Face face)
{
    if (FT_Load_Char(face, 'H', FT_LOAD_DEFAULT) != 0) return 0;
    return int(face->glyph->metrics.height >> 6);
}

Canvas paintGlyph(FT_Face face, int code, int cap)
{
    char name[16];
    glyphFileName(name, code);
    Canvas canvas = makeCanvas(name, glyphImageSize, glyphImageSize, 4, {1, 1, 1, 0});
    FT_Load_Char(face, code, FT_LOAD_DEFAULT);
    const int advance = int(face->glyph->advance.x >> 6);
    std::vector<float> coverage(size_t(glyphImageSize) * glyphImageSize, 0);
    // The capitals sit in the middle of the image.
    const int baseline = (glyphImageSize + cap) / 2;
    renderGlyph(face, code, (glyphImageSize - advance) / 2, baseline, coverage, glyphImageSize, glyphImageSize);
    for (size_t i = 0; i < coverage.size(); ++i) canvas.texels[i].a = coverage[i];
    return canvas;
}

Canvas paintLogo(FT_Face face)
{
    const char* text = "SKAVO";
    Canvas canvas = makeCanvas("logo.png", logoWidth, logoHeight, 4, {logoOutline.r, logoOutline.g, logoOutline.b, 0});
    FT_Set_Pixel_Sizes(face, 0, logoPixelHeight);
    int textWidth = 0;
    for (const char* c = text; *c; ++c) {
        FT_Load_Char(face, *c, FT_LOAD_DEFAULT);
        textWidth += int(face->glyph->advance.x >> 6);
    }
    const int cap = capHeight(face);
    const int baseline = (logoHeight + cap) / 2;
    std::vector<float> coverage(size_t(logoWidth) * logoHeight, 0);
    int pen = (logoWidth - textWidth) / 2;
    for (const char* c = text; *c; ++c) pen += renderGlyph(face, *c, pen, baseline, coverage, logoWidth, logoHeight);

    // A dark outline: the coverage grown by a few pixels, kept off the border.
    constexpr int outline = 4;
    for (int y = 1; y < logoHeight - 1; ++y) {
        for (int x = 1; x < logoWidth - 1; ++x) {
            float grown = 0;
            for (int dy = -outline; dy <= outline; ++dy) {
                for (int dx = -outline; dx <= outline; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= logoWidth || sy >= logoHeight) continue;
                    const float reach = 1 - smoothStep(outline - 1.0f, outline + 0.5f, std::sqrt(float(dx * dx + dy * dy)));
                    grown = std::max(grown, coverage[size_t(sy) * logoWidth + sx] * reach);
                }
            }
            const float fill = coverage[size_t(y) * logoWidth + x];
            const float t = clamp01(float(y - (baseline - cap)) / cap);
            Rgba face = mix(logoTop, logoBottom, t);
            face.a = fill;
            texel(canvas, x, y) = over(face, {logoOutline.r, logoOutline.g, logoOutline.b, grown});
        }
    }
    return canvas;
}

}  // namespace

bool paintLettering(const char* fontPath, std::vector<Canvas>& glyphs, Canvas& logo)
{
    FontFace font;
    if (!openFont(font, fontPath)) return false;
    FT_Set_Pixel_Sizes(font.face, FT_UInt(std::lround(glyphPixelHeight / hudSqueeze)), glyphPixelHeight);
    const int cap = capHeight(font.face);
    for (int code = glyphFirstCode; code <= glyphLastCode; ++code) glyphs.push_back(paintGlyph(font.face, code, cap));
    logo = paintLogo(font.face);
    return true;
}

// Labels for the contact sheet, in the same font, white over the canvas.
void drawLabels(const char* fontPath, const std::vector<Label>& labels, int pixelHeight, Canvas& canvas)
{
    FontFace font;
    if (!openFont(font, fontPath)) return;
    FT_Set_Pixel_Sizes(font.face, 0, pixelHeight);
    std::vector<float> coverage(size_t(canvas.width) * canvas.height, 0);
    for (const Label& label : labels) {
        int x = label.x;
        for (const char* c = label.text; *c; ++c)
            x += renderGlyph(font.face, *c, x, label.baseline, coverage, canvas.width, canvas.height);
    }
    for (size_t i = 0; i < coverage.size(); ++i) {
        if (coverage[i] > 0) canvas.texels[i] = mix(canvas.texels[i], Rgba{1, 1, 1, 1}, coverage[i]);
    }
}
