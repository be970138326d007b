// The one camera record, defined with its start value. Written by mouse look
// (app/input.cpp) and the controls step (sim/controls.cpp).
#include "render/camera_state.h"

// External, 7 units from the craft and 25° above it.
CameraState camera = cameraAtStart;
