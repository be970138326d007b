#include "render/camera.h"

// External, behind and above the craft's right side at the start position.
CameraState camera = {external, 1, 1, -7.0f, 206.0f, 25.0f};
