// An X display for the benchmark when there is none: Xvfb at 800 x 600 x 16.
#pragma once

// Starts Xvfb on a free display number and points DISPLAY at it. Returns
// false (after saying why) when it cannot.
bool startOwnDisplay();
// Stops the Xvfb that startOwnDisplay started, if any.
void stopOwnDisplay();
