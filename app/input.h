// Keyboard and mouse side of windowProc: the keys held down, mouse look with
// the pinned cursor, and the two mouse buttons.
#pragma once

#include <cstdint>

#include "app/input_state.h"

// Handles a key, mouse-move or button message. Returns 1 when the message is
// one of these, 0 when it belongs elsewhere.
int handleInputMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
