// The flight model: the craft's start values, the once-a-frame simulation
// update and the physics step. Writes craft and flight; resetCraft also
// allocates shotPool and clears app's liftHeld.
#include "sim/craft.h"

#include <cmath>

#include "app/input_state.h"
#include "app/shell_state.h"
#include "platform/platform.h"
#include "sim/angles.h"
#include "sim/controls.h"
#include "sim/emitters.h"
#include "sim/particles.h"

CraftState craft = craftAtStart;
FlightState flight;

// Resets craft only (see sim/craft.h); start-up and resetSimulation call it.
void resetCraft()
{
    craft = craftAtStart;
    releasePool(shotPool);  // start-up runs this once; a second run must not leak
    shotPool = allocatePool(shotPoolCapacity);
    liftHeld = 0;
}

void updateSimulation()
{
    flight.simulationSeconds = secondsFromCounter(platformMilliseconds());
    float dtFrame = takeDelta(flight.updateClock, flight.simulationSeconds);

    applyControls();
    // Escape inside the controls step closes at once: the pools are gone and
    // nothing more of this update may run.
    if (quitting) return;

    // The right button overrides whatever lift a key set just now.
    if (liftHeld) craft.thrust = 2.8f;

    if (fireHeld) {
        flight.autoFireTimer += dtFrame;
        // A comparison in double, with 0.1 rather than 0.1f: a sum of
        // exactly 0.1f (0.1000000015) lies above 0.1, so it fires.
        if (flight.autoFireTimer > 0.1) {
            launchShot();
            flight.autoFireTimer = 0.0f;
        }
    } else {
        flight.autoFireTimer = 0.0f;
    }

    stepFlight();
}

namespace {

// Decay factors are applied as computed: a long frame makes them negative
// and the value changes sign. That is the model, not a fault.
void turn(float dt)
{
    float before = std::fabs(craft.turnRate);
    craft.heading += craft.turnRate * dt;
    bool turnKeyHeld = keyDown[vkLeft] || keyDown[vkRight];
    if (!(before >= 80.0f && turnKeyHeld)) craft.turnRate *= 1.0f - 1.45f * dt;
    if (before < 0.5f) craft.turnRate = 0.0f;
}

void wrapHeading()
{
    if (craft.heading > 360.0f) craft.heading -= 360.0f;
    if (craft.heading < 0.0f) craft.heading += 360.0f;
}

void bounceOffGroundAndCeiling()
{
    if (craft.position.y < groundHeight) {
        craft.position.y = groundHeight;
        craft.velocity.y = -craft.velocity.y / bounceDivisor;
    }
    if (craft.position.y > ceilingHeight) {
        craft.velocity.y = -craft.velocity.y / bounceDivisor;
        craft.position.y = ceilingHeight;
    }
}

}  // namespace

void stepFlight()
{
    flight.flightClockMs = static_cast<double>(platformMilliseconds());
    float dt = takeDeltaMs(flight.flightClock, flight.flightClockMs);

    // Emitters see the craft before this step moves it.
    emitSkyFlare(dt);
    emitEngine();

    craft.velocity.x += sinDegrees(craft.heading) * craft.drive * dt;
    craft.velocity.z += cosDegrees(craft.heading) * craft.drive * dt;
    craft.velocity.y += (craft.thrust - gravity) * dt;

    craft.pitch = 2.0f * craft.drive;

    if (std::fabs(craft.drive) < 0.05f)
        craft.drive = 0.0f;
    else
        craft.drive *= 1.0f - 1.1f * dt;

    if (std::fabs(craft.thrust) < 0.15f)
        craft.thrust = 0.0f;
    else
        craft.thrust *= 1.0f - 2.5f * dt;

    turn(dt);
    wrapHeading();
    craft.roll = craft.turnRate / 10.0f;

    craft.velocity.x *= 1.0f - 0.45f * dt;
    craft.velocity.z *= 1.0f - 0.45f * dt;
    craft.velocity.y *= 1.0f - 0.15f * dt;

    craft.position.x += craft.velocity.x * dt;
    craft.position.y += craft.velocity.y * dt;
    craft.position.z += craft.velocity.z * dt;

    bounceOffGroundAndCeiling();

    updateParticles(exhaustPool, exhaustPoolCapacity, dt);
    updateParticles(shotPool, shotPoolCapacity, dt);
    updateParticles(flarePool, flarePoolCapacity, dt);
}
