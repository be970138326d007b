#include "render/png_loader.h"

void pngSetViewingGamma(double) {}
uint32_t pngBind(const char*, int, int, PngInfo*, int, int, int) { return 0; }
