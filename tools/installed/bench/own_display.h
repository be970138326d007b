// An X display for the benchmark when there is none: Xvfb at 800 x 600 x 16
// (on Windows, the desktop).
#pragma once

// Starts Xvfb on a free display number and points DISPLAY at it. The server
// is stopped once this process has ended, however it ends, so nothing of ours
// still talks to it when it goes. Returns false (after saying why) when it
// cannot be started.
bool startOwnDisplay();
