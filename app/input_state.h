// What the keyboard and mouse side of windowProc leaves for the controls,
// the flight model and the craft's drawing to read.
#pragma once

constexpr int keyCount = 256;
extern int keyDown[keyCount];  // 1 while the key with that virtual-key code is down
extern int fireHeld;           // left mouse button
extern int liftHeld;           // right mouse button

// The look centre (half the display size) and degrees of camera turn per pixel.
constexpr int lookCentreX = 400;
constexpr int lookCentreY = 300;
constexpr double lookScale = 0.18;
