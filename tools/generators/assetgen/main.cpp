// The asset generator the build runs: paints the program's 69 textures into
// the data folder, the contact sheet and the desktop icons.
//
// skavo-assetgen DATA_DIR FONT_FILE [SHEET.png]
// skavo-assetgen --icons ICON_DIR FONT_FILE SIZE…  (see icon_art.h)
//
// Writes the 69 textures the program loads into DATA_DIR, and optionally
// a contact sheet of all of them as the player sees them. Deterministic:
// the same sources give the same files, byte for byte.
#include "icon_art.h"
#include "painters.h"
#include "tools/common/usage.h"

#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "usage: skavo-assetgen DATA_DIR FONT_FILE [SHEET.png]\n"
    "       skavo-assetgen --icons ICON_DIR FONT_FILE SIZE...\n"
    "Paints the program's 69 textures into DATA_DIR (and a contact sheet of\n"
    "them into SHEET.png), or the desktop icon at each SIZE into\n"
    "ICON_DIR/skavo-SIZE.png.\n";

}  // namespace

int main(int argc, char** argv)
{
    const bool icons = argc >= 2 && std::strcmp(argv[1], "--icons") == 0;
    for (int i = 1; i < argc; ++i)
        if (isHelpOption(argv[i])) return showUsage(usage);
    for (int i = icons ? 2 : 1; i < argc; ++i)
        if (isOption(argv[i])) return refuseUsage("skavo-assetgen", argv[i], usage);
    if (icons) return argc < 5 ? refuseUsage("skavo-assetgen", nullptr, usage) : iconMain(argc, argv);
    if (argc < 3 || argc > 4) return refuseUsage("skavo-assetgen", nullptr, usage);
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
