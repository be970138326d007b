// Keyboard and mouse side of windowProc: the keys held down, mouse look with
// the pinned cursor, and the two mouse buttons.
#pragma once

#include <cstdint>

constexpr int keyCount = 256;
extern int keyDown[keyCount];  // 1 while the key with that virtual-key code is down
extern int fireHeld;           // left mouse button
extern int liftHeld;           // right mouse button

// The look centre (half the display size) and degrees of camera turn per pixel.
constexpr int lookCentreX = 400;
constexpr int lookCentreY = 300;
constexpr double lookScale = 0.18;

// Handles a key, mouse-move or button message. Returns 1 when the message is
// one of these, 0 when it belongs elsewhere.
int handleInputMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
