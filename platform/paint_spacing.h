// How far apart paints begin: the SDL platform offers none sooner
// (sdl_paint_clock.cpp), and the shell benchmark spaces its bare loop
// alike (tools/dev/shellbench). Plain C++, no SDL.
#pragma once

#include <cstdint>

// Measured from the start of one paint to the start of the next: above
// about 240 frames a second the flight model's dead zones would swallow
// each frame's increase of drive and turn, and the craft would neither
// drive nor turn.
constexpr int64_t paintSpacingUs = 5000;
