// The camera record, read by the frame, craft, particles and clouds and
// written by the controls and the mouse look.
#pragma once

#include <cstdint>

enum CameraMode : int32_t { cockpit = 0, external = 1 };

struct CameraState {
    int32_t mode;
    uint8_t mouseLook;
    uint8_t followHeading;
    float distance;
    float yaw;
    float pitch;
};

extern CameraState camera;
