#include "render/camera.h"

CameraState camera = {external, 1, 1, -7.0f, 206.0f, 25.0f};
