// Does the shell cost anything? Runs a bare SDL loop (poll every event,
// clear, swap) and the real shell's message loop over the SDL platform,
// whose frame only clears and swaps too, for the same time each on the same
// display, alternating bare, shell, bare; prints the frame rates and the
// ratio of the shell's rate to the bare loops' mean.
//
// Both loops are spaced alike: a frame begins no sooner than the platform's
// paint spacing (platform/paint_spacing.h, 5 ms) after the one before it
// began, and the wait sleeps in SDL's event wait. The platform always spaces
// the shell's paints (at most 200 a second), so an unspaced bare loop would
// set a capped rate against an uncapped one; with both spaced, the frame
// rates show that both keep the pace and the CPU time per frame shows what
// the shell adds.
//
//   skavo-shellbench [SECONDS_PER_RUN]     (default 4)
#include <GL/gl.h>
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell.h"
#include "platform/paint_spacing.h"
#include "platform/sdl/sdl_platform.h"
#include "tools/common/usage.h"
#include "bench.h"

uint64_t nowNs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

namespace {

uint64_t cpuNs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto ns = [](const timeval& time) { return static_cast<uint64_t>(time.tv_sec) * 1000000000u + time.tv_usec * 1000u; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

}  // namespace

bool countFrame(BenchRun& run)
{
    uint64_t now = nowNs();
    if (run.startNs == 0) {
        run.startNs = now;
        run.lastNs = now;
        run.cpuStartNs = cpuNs();
        return false;
    }
    ++run.frames;
    run.lastNs = now;
    if (now - run.startNs < run.durationNs) return false;
    run.cpuLastNs = cpuNs();
    return true;
}

double cpuMicrosecondsPerFrame(const BenchRun& run)
{
    return run.frames ? (run.cpuLastNs - run.cpuStartNs) / 1000.0 / static_cast<double>(run.frames) : 0.0;
}

double framesPerSecond(const BenchRun& run)
{
    return run.lastNs > run.startNs ? run.frames * 1e9 / static_cast<double>(run.lastNs - run.startNs) : 0.0;
}

namespace {

constexpr uint64_t frameSpacingNs = static_cast<uint64_t>(paintSpacingUs) * 1000;

// Sleeps, taking events as they come, until the next frame may begin.
void waitForNextFrame(uint64_t frameBeganNs)
{
    for (uint64_t now = nowNs(); now - frameBeganNs < frameSpacingNs; now = nowNs()) {
        uint64_t leftNs = frameSpacingNs - (now - frameBeganNs);
        SDL_Event event;
        SDL_WaitEventTimeout(&event, static_cast<int>((leftNs + 999999) / 1000000));
    }
}

// The plainest full-screen GL loop SDL allows, asking for what the shell's
// format ends up with on a 16-bit display.
bool runBareLoop(BenchRun& run)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN);
    if (!window) return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return false;
    SDL_GL_SetSwapInterval(0);
    uint64_t frameBeganNs = 0;
    for (bool done = false; !done;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (frameBeganNs != 0) waitForNextFrame(frameBeganNs);
        frameBeganNs = nowNs();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        done = countFrame(run);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return true;
}

}  // namespace

namespace {

const char usage[] =
    "usage: skavo-shellbench [SECONDS_PER_RUN]\n"
    "Times the shell's loop presenting empty frames against a bare SDL\n"
    "clear-and-swap loop on the display, SECONDS_PER_RUN each (default 4).\n";

}  // namespace

int main(int argc, char** argv)
{
    // Figures cut short by a lost display are no figures.
    setExitCodeWhenDisplayLost(1);
    const int status = operandsOnly(argc, argv, "skavo-shellbench", usage);
    if (status >= 0) return status;
    double seconds = 4.0;
    if (argc > 2) return refuseUsage("skavo-shellbench", nullptr, usage);
    if (argc == 2 && (!parseDecimalNumber(argv[1], 0.0, 3600.0, seconds) || seconds == 0.0)) {
        const std::string message = std::string("SECONDS_PER_RUN '") + argv[1] + "': expected seconds, more than 0, at most 3600";
        return refuseArgument("skavo-shellbench", message.c_str(), usage);
    }
    uint64_t durationNs = static_cast<uint64_t>(seconds * 1e9);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "skavo-shellbench: no display: %s\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to a driver that presents nothing,
    // and both loops would time empty calls.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        std::fprintf(stderr, "skavo-shellbench: no display (video driver %s)\n", driver ? driver : "none");
        return 1;
    }

    BenchRun before = {0, 0, 0, durationNs, 0, 0};
    BenchRun after = {0, 0, 0, durationNs, 0, 0};
    shellRun = {0, 0, 0, durationNs, 0, 0};
    if (!runBareLoop(before)) {
        std::fprintf(stderr, "skavo-shellbench: bare loop failed: %s\n", SDL_GetError());
        return 1;
    }
    // The shell's window stays until the process ends, so it runs once.
    runSkavo(platformInstance());
    if (!runBareLoop(after)) {
        std::fprintf(stderr, "skavo-shellbench: bare loop failed: %s\n", SDL_GetError());
        return 1;
    }

    double bare = (framesPerSecond(before) + framesPerSecond(after)) / 2.0;
    double shell = framesPerSecond(shellRun);
    double bareCpu = (cpuMicrosecondsPerFrame(before) + cpuMicrosecondsPerFrame(after)) / 2.0;
    double shellCpu = cpuMicrosecondsPerFrame(shellRun);
    std::printf("both loops spaced: a frame begins no sooner than %g ms after the one before it\n",
                static_cast<double>(paintSpacingUs) / 1000.0);
    std::printf("bare SDL clear-and-swap loop: %7.1f fps (%.1f before, %.1f after), %6.1f us CPU per frame\n", bare,
                framesPerSecond(before), framesPerSecond(after), bareCpu);
    std::printf("shell loop, empty frames:     %7.1f fps, %6.1f us CPU per frame\n", shell, shellCpu);
    std::printf("ratio shell / bare:           %.3f in frame rate, %.3f in CPU time per frame (bare / shell)\n",
                bare > 0.0 ? shell / bare : 0.0, shellCpu > 0.0 ? bareCpu / shellCpu : 0.0);
    return 0;
}
