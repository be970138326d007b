#include "render/camera.h"

// External, 7 units from the craft and 25° above it.
CameraState camera = {external, 1, 1, -7.0f, 206.0f, 25.0f};
