#include "render/resources.h"

uint32_t textureTable[textureSlotCount];
uint32_t environmentTexture = 0;

void initRenderState() {}
void loadRenderResources() {}
void lightsOff() {}
void lightsOn() {}
