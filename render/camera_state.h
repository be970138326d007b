// The camera record, read by the frame, craft, particles and clouds and
// written by the controls and the mouse look. Angles in degrees.
//   camera  written by app/input.cpp (mouse look: yaw, pitch) and
//           sim/controls.cpp (the controls step: mode, distance, yaw, pitch,
//           followHeading); read by render/ only; defined in render/camera.cpp
#pragma once

#include <cstdint>

// Scoped, as external and cockpit are common words elsewhere.
enum class CameraMode : int32_t { cockpit = 0, external = 1 };

struct CameraState {
    CameraMode mode;        // starts external
    uint8_t mouseLook;      // starts set; nothing clears it
    uint8_t followHeading;  // the external camera turns with the craft (L)
    float distance;         // along the view axis, within [−200, −1]; −7 on entering external
    float yaw;              // about the vertical; 206 at start
    float pitch;            // the camera's own, not the craft's; 25 at start
};

// External, behind and above the craft, with the mouse look on.
constexpr CameraState cameraAtStart = {CameraMode::external, 1, 1, -7.0f, 206.0f, 25.0f};

extern CameraState camera;
