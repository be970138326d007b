// skavo-bench in the browser: the benchmark's scenes (bench_scenes.cpp)
// drawn by the real renderer through the GL layer on the page's canvas,
// on the scripted platform with the benchmark's own clock, and timed; one
// line of figures per scene as the desktop's skavo-bench prints them. A
// page runs it with the textures in its file system's /data (tests/web).
//
//   skavo-bench [--frames N] [--warmup N]
#include <GL/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/display.h"
#include "app/shell.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/web/gl_canvas.h"
#include "render/frame.h"
#include "render/png_loader.h"
#include "render/resources.h"
#include "sim/craft.h"
#include "bench_scenes.h"
#include "tools/common/usage.h"

uint32_t benchClockMs = 1000;

namespace {

const char usage[] =
    "usage: skavo-bench [--frames N] [--warmup N]\n"
    "Renders the benchmark's scenes on the page's canvas and prints one line of\n"
    "figures per scene. Reads the textures from /data.\n";

using Clock = std::chrono::steady_clock;

uint32_t benchClock() { return benchClockMs; }

// Every frame drawn so far finished: one pixel read back waits for them all.
void finishFrames()
{
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

double measureScene(const BenchScene& scene, int warmup, int frames)
{
    scene.setUp();
    for (int i = 0; i < warmup; ++i) {
        benchClockMs += benchFrameMs;
        scene.drawFrame();
    }
    finishFrames();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        benchClockMs += benchFrameMs;
        scene.drawFrame();
    }
    finishFrames();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = 300, warmup = 30;
    for (int i = 1; i < argc; ++i) {
        int* count = std::strcmp(argv[i], "--frames") == 0   ? &frames
                     : std::strcmp(argv[i], "--warmup") == 0 ? &warmup
                                                             : nullptr;
        unsigned long long value = 0;
        if (!count || i + 1 == argc || !parseWholeNumber(argv[++i], 1, 1000000, value))
            return refuseUsage("skavo-bench", argv[i], usage);
        *count = static_cast<int>(value);
    }
    std::string error;
    if (!openCanvasContext(static_cast<int>(displaySettings.width), static_cast<int>(displaySettings.height), error)) {
        std::fprintf(stderr, "skavo-bench: no WebGL context: %s\n", error.c_str());
        return 3;
    }
    scriptedReset();
    scripted.clockHook = benchClock;
    if (!createMainWindow(nullptr, displaySettings.title) || chdir("/data") != 0) {
        std::fprintf(stderr, "skavo-bench: the program's window or its textures (/data) are missing\n");
        return 3;
    }
    pngSetViewingGamma(0.6);
    initRenderState();
    startSimulation();
    setProjection();
    ready = 1;
    double emptyMs = 0.0;
    for (int i = 0; i < benchSceneCount; ++i) {
        double ms = measureScene(benchScenes[i], warmup, frames);
        if (i == 0) emptyMs = ms;
        std::printf("scene=%s frames=%d ms_per_frame=%.3f fps=%.1f ratio_to_empty=%.2f\n", benchScenes[i].name, frames,
                    ms, 1000.0 / ms, ms / emptyMs);
    }
    platformSendMessage(mainWindow, msgClose, 0, 0);
    closeCanvasContext();
    return 0;
}
