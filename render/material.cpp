#include "render/resources.h"

void setMaterial(float, float, float, float, float, float, float, float, float, float, float, float) {}
