// The benchmark's fixed scenes (bench_scenes.h). Each writes the shared
// records it draws from: craft, flight, controls, camera, the particle pools.
#include "bench_scenes.h"

#include <GL/gl.h>

#include "app/display.h"
#include "app/input.h"
#include "render/camera_state.h"
#include "render/craft_model.h"
#include "render/frame.h"
#include "render/hud.h"
#include "sim/controls.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "sim/reset.h"

namespace {

const float emitterStep = 1.0f / 60.0f;

// A cloud cluster's grid point, one cell up in the sky over the valley.
const Vec3 insideCloudCluster = {520.0f, 260.0f, 0.0f};

// Two seconds of strong lift at 60 steps a second through the real emitters,
// then every slot still free is filled: the pool is full and spread out.
void fillExhaustPool()
{
    craft.thrust = 4.48f;
    const float exhaustLife = 4.48f * 60.0f / 2.8f;
    for (int step = 0; step < 120; ++step) {
        spawnParticles(50.0f, 0, ParticleKind::smoke, exhaustPoolCapacity, exhaustPool);
        spawnParticles(exhaustLife, 1, ParticleKind::exhaust, exhaustPoolCapacity, exhaustPool);
        updateParticles(exhaustPool, exhaustPoolCapacity, emitterStep);
    }
    updateParticles(exhaustPool, exhaustPoolCapacity, 0.0f);  // frees the spent slots
    spawnParticles(exhaustLife, exhaustPoolCapacity, ParticleKind::exhaust, exhaustPoolCapacity, exhaustPool);
}

// Shots fired every 0.05 s so they string out ahead of the craft, and a sky
// full of flares; then every free slot is filled.
void fillShotAndFlarePools()
{
    for (int step = 0; step < shotPoolCapacity; ++step) {
        spawnParticles(30.0f, 0, ParticleKind::shot, shotPoolCapacity, shotPool);
        updateParticles(shotPool, shotPoolCapacity, 0.05f);
    }
    spawnParticles(30.0f, shotPoolCapacity, ParticleKind::shot, shotPoolCapacity, shotPool);
    for (int step = 0; step < flarePoolCapacity; ++step) {
        spawnParticles(100.0f, 0, ParticleKind::flare, flarePoolCapacity, flarePool);
        updateParticles(flarePool, flarePoolCapacity, 0.5f);
    }
    spawnParticles(100.0f, flarePoolCapacity, ParticleKind::flare, flarePoolCapacity, flarePool);
}

// Behind the craft, looking down at it, as the camera switch leaves it.
void lookFromBehind()
{
    camera.mode = CameraMode::external;
    camera.yaw = -craft.heading;
    camera.pitch = 25.0f;
    camera.distance = -7.0f;
}

void setUpCockpitScene()
{
    setUpStartScene();
    camera.mode = CameraMode::cockpit;
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
}

void setUpThrustScene()
{
    setUpStartScene();
    craft.position.y = 3.0f;  // lifting off, exhaust trailing below
    fillExhaustPool();
}

void setUpShotsScene()
{
    setUpStartScene();
    lookFromBehind();
    fillShotAndFlarePools();
}

void setUpCloudsScene()
{
    setUpStartScene();
    craft.position = insideCloudCluster;
    controls.cloudsShown = 1;
}

void setUpAllScene()
{
    setUpCloudsScene();
    lookFromBehind();
    fillExhaustPool();
    fillShotAndFlarePools();
    craft.drive = -6.0f;  // the rim band pulses
}

}  // namespace

void setUpStartScene()
{
    // The animations and the frame-rate counter as the program starts them,
    // taken before any frame is drawn, so a scene draws the same whether it
    // runs alone or after others.
    static const CraftAnimation animationAtStart = craftAnimation;
    static const FrameRateCounter counterAtStart = frameRateCounter;
    craftAnimation = animationAtStart;
    frameRateCounter = counterAtStart;
    camera = cameraAtStart;
    for (int& key : keyDown) key = 0;
    resetSimulation();
    flight.flightClockMs = 1000.0;
}

void drawEmptyFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    platformSwapBuffers(deviceContext);
}

const BenchScene benchScenes[] = {
    {"empty", setUpStartScene, drawEmptyFrame},
    {"start", setUpStartScene, renderFrame},
    {"cockpit", setUpCockpitScene, renderFrame},
    {"thrust", setUpThrustScene, renderFrame},
    {"shots", setUpShotsScene, renderFrame},
    {"clouds", setUpCloudsScene, renderFrame},
    {"all", setUpAllScene, renderFrame},
};
const int benchSceneCount = sizeof(benchScenes) / sizeof(benchScenes[0]);
