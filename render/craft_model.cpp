#include "render/craft_model.h"

CraftAnimation craftAnimation = {0.0f, 1, 0, 0.0f, 0.0f};
void drawCraft(float) {}
