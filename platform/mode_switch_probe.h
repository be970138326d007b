// For measuring the scaled presentation on a desktop that can switch modes:
// from this call on, the SDL backend treats the desktop as one that only
// pretends to (Xwayland, Wayland), so a full-screen window covers the
// desktop at its own size and the picture is scaled into it. Only the
// benchmark calls it, before the window is made.
#pragma once

void pretendDesktopCannotSwitchModes();
