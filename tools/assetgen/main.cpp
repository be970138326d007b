// skavo-assetgen DATA_DIR FONT_FILE [SHEET.png]
// skavo-assetgen --icons ICON_DIR FONT_FILE SIZE…  (see icon_art.h)
//
// Writes the 69 textures the program loads into DATA_DIR, and optionally
// a contact sheet of all of them as the player sees them. Deterministic:
// the same sources give the same files, byte for byte.
#include "icon_art.h"
#include "painters.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--icons") == 0) return iconMain(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: skavo-assetgen DATA_DIR FONT_FILE [SHEET.png]\n");
        return 2;
    }
    const std::string dataDir = argv[1];
    const char* fontPath = argv[2];

    std::vector<Canvas> canvases;
    canvases.push_back(paintTerrain());
    canvases.push_back(paintStars());
    canvases.push_back(paintSphereMap());
    canvases.push_back(paintSun());
    canvases.push_back(paintHorizon());
    canvases.push_back(paintCraftTop());
    paintSprites(canvases);
    std::vector<Canvas> glyphs;
    Canvas logo;
    if (!paintLettering(fontPath, glyphs, logo)) {
        std::fprintf(stderr, "skavo-assetgen: cannot open the font %s\n", fontPath);
        return 1;
    }
    canvases.push_back(logo);
    for (Canvas& glyph : glyphs) canvases.push_back(std::move(glyph));

    std::vector<const Canvas*> sheetOrder;
    for (const Canvas& canvas : canvases) {
        if (!writePng(canvas, dataDir + "/" + canvas.fileName, PngUse::texture)) return 1;
        sheetOrder.push_back(&canvas);
    }
    if (argc == 4 && !writePng(composeContactSheet(sheetOrder, fontPath), argv[3], PngUse::review)) return 1;
    return 0;
}
