// Key, mouse-move and mouse-button messages into input state. Writes keyDown,
// fireHeld and liftHeld (app/input_state.h) and, by mouse look, camera.
#include "app/input.h"

#include "platform/platform.h"
#include "render/camera_state.h"
#include "sim/controls.h"

int keyDown[keyCount];
int fireHeld = 0;
int liftHeld = 0;

namespace {

// Each angle wraps once per message, so a sum of exactly 360 or 0 stays.
float wrapLookAngle(float angle)
{
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

// Turns the camera by the cursor's offset from the look centre, then pins
// the cursor back there. The coordinates in the message are not used.
void mouseLook()
{
    int x = lookCentreX;
    int y = lookCentreY;
    platformGetCursorPos(&x, &y);
    // Wide enough that no reported position can overflow the difference.
    long long dx = static_cast<long long>(x) - lookCentreX;
    long long dy = static_cast<long long>(y) - lookCentreY;
    if (camera.mouseLook) {
        camera.yaw = wrapLookAngle(static_cast<float>(camera.yaw + static_cast<double>(dx) * lookScale));
        camera.pitch = wrapLookAngle(static_cast<float>(camera.pitch + static_cast<double>(dy) * lookScale));
    }
    // The platform reports this move as one more message, which finds the
    // cursor at the centre and changes nothing.
    if (dx != 0 || dy != 0) platformSetCursorPos(lookCentreX, lookCentreY);
}

// Codes beyond the table come only from other input layers: ignored.
void setKey(uintptr_t code, int down)
{
    if (code >= static_cast<uintptr_t>(keyCount)) return;
    keyDown[code] = down;
    applyControls();
}

}  // namespace

int handleInputMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case msgKeyDown: setKey(wParam, 1); return 1;
    case msgKeyUp: setKey(wParam, 0); return 1;
    case msgMouseMove: mouseLook(); return 1;
    case msgLButtonDown: fireHeld = 1; return 1;
    case msgLButtonUp: fireHeld = 0; return 1;
    case msgRButtonDown: liftHeld = 1; return 1;
    case msgRButtonUp: liftHeld = 0; return 1;
    }
    return 0;
}
