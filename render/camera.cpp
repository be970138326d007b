#include "render/camera_state.h"

// External, 7 units from the craft and 25° above it.
CameraState camera = cameraAtStart;
