// What the keyboard and mouse side of windowProc leaves for the controls,
// the flight model and the craft's drawing to read.
//   keyDown   written by app/input.cpp (key messages); read by sim/controls.cpp,
//             sim/craft.cpp and render/craft_model.cpp
//   fireHeld  written by app/input.cpp (left button); read by sim/craft.cpp
//   liftHeld  written by app/input.cpp (right button) and cleared by
//             sim/craft.cpp's resetCraft; read by sim/craft.cpp
#pragma once

constexpr int keyCount = 256;
extern int keyDown[keyCount];  // 1 while the key with that virtual-key code is down
extern int fireHeld;           // left mouse button
extern int liftHeld;           // right mouse button

// The look centre (half the display size) and degrees of camera turn per pixel.
constexpr int lookCentreX = 400;
constexpr int lookCentreY = 300;
constexpr double lookScale = 0.18;
