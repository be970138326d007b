#include "sim/controls.h"

int keyLatch[256];
float fireKeyTimer = 0.0f;
int cloudsShown = 0;

void applyControls() {}
