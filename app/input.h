// Keyboard and mouse side of windowProc.
#pragma once

#include <cstdint>

constexpr int keyCount = 256;
extern int keyDown[keyCount];
extern int fireHeld;  // left mouse button
extern int liftHeld;  // right mouse button

// Handles a key, mouse-move or button message. Returns 1 when the message is
// one of these, 0 when it belongs elsewhere.
int handleInputMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
