// Keys into craft and camera changes.
#pragma once

extern int keyLatch[256];
extern float fireKeyTimer;
extern int cloudsShown;

void applyControls();
