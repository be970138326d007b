#include "app/input.h"

int keyDown[keyCount];
int fireHeld = 0;
int liftHeld = 0;

int handleInputMessage(uint32_t, uintptr_t, intptr_t) { return 0; }
