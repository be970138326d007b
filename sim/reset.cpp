// resetSimulation: every sim/ record and pool back to its start. Writes
// flight, controls, emitters, generator, craft, the three pools and (through
// resetCraft) app's liftHeld.
#include "sim/reset.h"

#include "sim/controls_state.h"
#include "sim/craft.h"
#include "sim/emitters_state.h"
#include "sim/flight_state.h"
#include "sim/particles.h"
#include "sim/random_state.h"

// Resets every sim/ record, the generator and the three pools (sim/reset.h).
void resetSimulation()
{
    releasePool(exhaustPool);
    releasePool(shotPool);
    releasePool(flarePool);
    flight = FlightState{};
    controls = ControlsState{};
    emitters = EmitterState{};
    generator = RandomGenerator{};
    resetCraft();  // allocates shotPool
    exhaustPool = allocatePool(exhaustPoolCapacity);
    flarePool = allocatePool(flarePoolCapacity);
}
