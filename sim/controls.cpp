// The controls step: held and pressed keys into the craft's drive, turn and
// lift, shots, the camera and the clouds toggle. Writes controls, craft,
// camera, flight.simulationSeconds and, through launchShot, shotPool.
#include "sim/controls.h"

#include "app/display_state.h"
#include "app/input_state.h"
#include "app/shell_state.h"
#include "platform/platform.h"
#include "render/camera_state.h"
#include "sim/craft.h"
#include "sim/emitters.h"

ControlsState controls;

namespace {

// A press key acts once, when its latch goes from clear to set; auto-repeat
// cannot trigger it again until a step has seen the key up.
bool pressed(uint32_t key)
{
    if (!keyDown[key]) {
        controls.keyLatch[key] = 0;
        return false;
    }
    if (controls.keyLatch[key]) return false;
    controls.keyLatch[key] = 1;
    return true;
}

void fireKey(float dt)
{
    if (!keyDown[vkX]) {
        controls.fireKeyTimer = fireKeyRest;
        return;
    }
    controls.fireKeyTimer += dt;
    // A comparison in double: the timer is widened and compared with the
    // double 0.14, not with 0.14f. The rest value 0.14f (0.1400000006) lies
    // above 0.14, so a timer at exactly 0.14f fires: a step with dt 0 (a key
    // pressed in the same millisecond as another, or as the frame) still
    // fires at once.
    if (controls.fireKeyTimer > 0.14) {
        launchShot();
        controls.fireKeyTimer = 0.0f;
    }
}

void cameraDistance(float dt)
{
    if (keyDown[vkHome]) camera.distance += 8.0f * dt;
    if (keyDown[vkEnd]) camera.distance -= 8.0f * dt;
    if (camera.distance > -1.0f) camera.distance = -1.0f;
    if (camera.distance < -200.0f) camera.distance = -200.0f;
}

void driveAndTurn(float dt)
{
    if (keyDown[vkUp]) craft.drive -= 12.0f * dt;
    if (keyDown[vkDown]) craft.drive += 12.0f * dt;
    if (keyDown[vkLeft]) craft.turnRate += 150.0f * dt;
    if (keyDown[vkRight]) craft.turnRate -= 150.0f * dt;
    if (craft.turnRate > 80.0f) craft.turnRate = 80.0f;
    if (craft.turnRate < -80.0f) craft.turnRate = -80.0f;
}

void lift()
{
    if (keyDown[vkSpace])
        craft.thrust = 2.8f;
    else if (keyDown[vkB])
        craft.thrust = 4.48f;
}

// Entering the external view always starts behind the craft, looking down.
void switchCamera()
{
    if (camera.mode == CameraMode::external) {
        camera.mode = CameraMode::cockpit;
        camera.pitch = 0.0f;
        camera.yaw = 0.0f;
    } else {
        camera.yaw = -craft.heading;
        camera.pitch = 25.0f;
        camera.distance = -7.0f;
        camera.mode = CameraMode::external;
    }
}

// The S key: resets the craft's position and motion only; heading, turn
// rate and the particles stay.
void putCraftBackAtStart()
{
    craft.position = startPosition;
    craft.drive = 0.0f;
    craft.thrust = 0.0f;
    craft.velocity = Vec3{0.0f, 0.0f, 0.0f};
}

}  // namespace

void applyControls()
{
    if (quitting) return;
    flight.simulationSeconds = secondsFromCounter(platformMilliseconds());
    float dt = takeDelta(controls.controlsClock, flight.simulationSeconds);

    fireKey(dt);
    cameraDistance(dt);
    driveAndTurn(dt);
    lift();
    // The close sequence runs inside this call; the rest of the step still
    // runs but touches no pool.
    if (keyDown[vkEscape]) platformSendMessage(mainWindow, msgClose, 0, 0);
    if (pressed(vkV)) switchCamera();
    if (pressed(vkL)) camera.followHeading = !camera.followHeading;
    if (pressed(vkS)) putCraftBackAtStart();
    if (pressed(vkC)) controls.cloudsShown = !controls.cloudsShown;

    // The physics step adds turnRate × dt to the heading, so camera yaw plus
    // heading stays nearly constant and the camera turns with the craft.
    if (camera.mode == CameraMode::external && camera.followHeading) camera.yaw -= craft.turnRate * dt;
}
