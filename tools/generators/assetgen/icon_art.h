// The desktop icon: the logo's lettering on a night-sky badge, with the
// saucer above it, at any of the sizes a desktop menu asks for.
#pragma once

#include "canvas.h"

// One square icon of size x size pixels, painted from the logo canvas.
Canvas paintIcon(const Canvas& logo, int size);

// skavo-assetgen --icons ICON_DIR FONT_FILE SIZE…: paints the logo from the
// font as the textures do and writes ICON_DIR/skavo-SIZE.png for each size.
// Returns the exit status.
int iconMain(int argc, char** argv);
