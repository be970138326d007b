// The recorded state check: a hash of the simulation's records, the camera
// and the held inputs, and their description; reads them, writes none.
#include "tools/common/state_check.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/input.h"
#include "render/camera_state.h"
#include "sim/controls_state.h"
#include "sim/emitters_state.h"
#include "sim/flight_state.h"
#include "sim/particle_state.h"
#include "sim/random_state.h"

namespace {

// A word at a time, each multiplied in and its high half folded down, so
// that every bit of a word reaches every bit of the hash (a frame's check
// keeps the low half). A byte at a time took most of the recorder's time.
struct Hash {
    uint64_t value = 0xcbf29ce484222325ull;
    void word(uint64_t w)
    {
        value = (value ^ w) * 0x9E3779B97F4A7C15ull;
        value ^= value >> 29;
    }
    void bytes(const void* data, size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        uint64_t tail = 0;
        for (size_t i = 0; i < size; ++i) tail |= uint64_t{p[i]} << (8 * i);
        if (size) word(tail | uint64_t{1} << 63);
    }
};

uint32_t bits(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

void addPool(Hash& hash, const Particle* pool, int capacity)
{
    hash.word(pool != nullptr);
    if (!pool) return;
    for (int i = 0; i < capacity; ++i) {
        const Particle& p = pool[i];
        hash.word(bits(p.position[0]) | uint64_t{bits(p.position[1])} << 32);
        hash.word(bits(p.position[2]) | uint64_t{bits(p.velocity[0])} << 32);
        hash.word(bits(p.velocity[1]) | uint64_t{bits(p.velocity[2])} << 32);
        hash.word(bits(p.seed) | uint64_t{bits(p.life)} << 32);
        hash.word(static_cast<uint8_t>(p.kind));
    }
}

// Pools and key tables: their own hash, so the long ones stay one word.
uint64_t tablesHash()
{
    Hash hash;
    addPool(hash, exhaustPool, exhaustPoolCapacity);
    addPool(hash, shotPool, shotPoolCapacity);
    addPool(hash, flarePool, flarePoolCapacity);
    hash.bytes(controls.keyLatch, sizeof controls.keyLatch);
    hash.bytes(keyDown, sizeof keyDown);
    return hash.value;
}

uint64_t bits(double value)
{
    uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Every field as the bits it holds, in a fixed order; the text and the hash
// are made from these, so they are the same on every build.
struct Fields {
    uint64_t value[40];
    int count = 0;
    void add(uint64_t word) { value[count++] = word; }
};

void gather(Fields& f)
{
    const CraftState& c = craft;
    for (float v : {c.position.x, c.position.y, c.position.z, c.velocity.x, c.velocity.y, c.velocity.z, c.heading,
                    c.drive, c.thrust, c.turnRate, c.pitch, c.roll})
        f.add(bits(v));
    f.add(bits(flight.flightClockMs));
    for (float v : {flight.autoFireTimer, flight.simulationSeconds, flight.updateClock.previous,
                    flight.flightClock.previous, controls.fireKeyTimer, controls.controlsClock.previous,
                    emitters.flareTimer, camera.distance, camera.yaw, camera.pitch})
        f.add(bits(v));
    f.add(static_cast<uint32_t>(controls.cloudsShown));
    f.add(generator.randomState);
    f.add(static_cast<uint32_t>(camera.mode));
    f.add(camera.mouseLook);
    f.add(camera.followHeading);
    f.add(static_cast<uint32_t>(fireHeld));
    f.add(static_cast<uint32_t>(liftHeld));
    f.add(tablesHash());
}

}  // namespace

uint32_t stateCheck()
{
    Fields fields;
    gather(fields);
    Hash hash;
    for (int i = 0; i < fields.count; ++i) hash.word(fields.value[i]);
    return static_cast<uint32_t>(hash.value);
}

void describeState(char* text, size_t size)
{
    // The names of gather's fields, in its order.
    static const char* const names[] = {
        "x", "y", "z", "vx", "vy", "vz", "heading", "drive", "thrust", "turnRate", "pitch", "roll",
        "flightClockMs", "autoFireTimer", "simulationSeconds", "updateClock", "flightClock", "fireKeyTimer",
        "controlsClock", "flareTimer", "camDistance", "camYaw", "camPitch", "cloudsShown", "random", "camMode",
        "mouseLook", "followHeading", "fireHeld", "liftHeld", "tables"};
    Fields fields;
    gather(fields);
    size_t used = 0;
    text[0] = '\0';
    for (int i = 0; i < fields.count && used < size; ++i) {
        int n = std::snprintf(text + used, size - used, "%s%s=%llx", i ? " " : "", names[i],
                              static_cast<unsigned long long>(fields.value[i]));
        if (n < 0) break;
        used += static_cast<size_t>(n);
    }
}
