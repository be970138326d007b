// The benchmark's fixed scenes: each one sets the craft, the camera, the
// particle pools and the clouds flag itself, so every run draws the same.
#pragma once

#include <cstdint>

// The clock every project call of platformMilliseconds reads (bench_clock.cpp).
extern uint32_t benchClockMs;
// The clock advances by this much per benchmark frame (62.5 frames a second).
constexpr uint32_t benchFrameMs = 16;

struct BenchScene {
    const char* name;
    void (*setUp)();
    void (*drawFrame)();
};

extern const BenchScene benchScenes[];
extern const int benchSceneCount;

// The start view: the craft at rest at its start, the start camera, empty
// pools, clouds off, the craft's animations and the frame-rate counter as
// the program starts them.
void setUpStartScene();
// Clear and present only: the limit every scene is measured against.
void drawEmptyFrame();
