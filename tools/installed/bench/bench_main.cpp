// skavo-bench: renders fixed scenes with the real renderer on a real window
// and prints one line of figures per scene, after a line with the start-up
// time to the first presented frame and its parts (window and context,
// render resources, the rest of the scene, the first frame itself).
//
//   skavo-bench [--frames N] [--warmup N] [--scene NAME] [--scissor] [--scaled]
//               [--record FILE]
//
// --record measures each scene a second time with the recording layer's
// work in every frame, as skavo-record does it: the frame's clock readings
// kept, and after the frame its state check and its line compressed,
// written and flushed to FILE. It prints what that work costs a frame.
//
// --scene measures that scene alone after the empty frame it is compared
// with, for profiling. --scissor is a probe, not a figure: every scene runs
// with a 1 x 1 scissor box, so the GL driver still transforms, clips and
// sets up everything but fills (almost) no pixel; what a scene loses with it
// is what filling its pixels costs.
//
// Without a DISPLAY it starts its own Xvfb at 800 x 600 x 16. The textures
// are read from the working directory, or, when it has none, from the data
// folder found from the binary's own place.
#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/display.h"
#include "app/shell.h"
#include "platform/recording/recording_writer.h"
#include "platform/sdl/sdl_platform.h"
#include "render/cloud_field.h"
#include "render/frame.h"
#include "render/png_loader.h"
#include "render/resources.h"
#include "render/texture_folder.h"
#include "sim/craft.h"
#include "sim/particles.h"
#include "bench_scenes.h"
#include "tools/common/heap_count.h"
#include "tools/common/state_check.h"
#include "own_display.h"
#include "tools/common/usage.h"

namespace {

const char usage[] =
    "usage: skavo-bench [--frames N] [--warmup N] [--scene NAME] [--scissor] [--scaled]\n"
    "                   [--record FILE]\n"
    "Renders fixed scenes with the real renderer in a full-screen window and\n"
    "prints the start-up time, then one line of figures per scene. Reads the\n"
    "textures from the working directory. --scissor fills almost no pixel, to\n"
    "show what filling costs. --scaled draws as on a desktop that cannot switch\n"
    "modes: the picture is scaled to the display's own size. --record measures\n"
    "each scene again with a flight recorder's work in every frame, written to\n"
    "FILE, and prints its cost.\n";

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Where the start-up time goes, in milliseconds.
struct StartUpFigures {
    double window;     // window, display mode, rendering context
    double resources;  // render state, the 69 textures, display lists
    double scene;      // craft, pools, cloud field, cell list, projection
    double firstFrame; // the start view drawn, presented and finished
    double total;
};

// The program's start-up sequence, step for step, without its message loop
// (the steps of runSkavo and startScene, timed apart).
bool startUp(StartUpFigures& figures)
{
    Clock::time_point start = Clock::now();
    if (!createMainWindow(nullptr, displaySettings.title)) {
        platformChangeDisplayMode(nullptr, 0);
        if (mainWindow) platformDestroyWindow(mainWindow);
        return false;
    }
    figures.window = millisecondsSince(start);
    start = Clock::now();
    pngSetViewingGamma(0.6);
    initRenderState();
    figures.resources = millisecondsSince(start);
    start = Clock::now();
    startSimulation();
    setProjection();
    ready = 1;
    figures.scene = millisecondsSince(start);
    return true;
}

// Takes what the window system has queued so the window stays responsive,
// without letting input move the fixed scene: nothing is dispatched.
void drainMessages()
{
    PlatformMessage message;
    while (platformPeekMessage()) {
        if (!platformGetMessage(&message) || message.message == msgPaint) return;
    }
}

// Set while the frames are recorded: the time the recorder's own calls took.
bool recording = false;
double recorderMs = 0;

void presentFrames(void (*drawFrame)(), int frames)
{
    for (int i = 0; i < frames; ++i) {
        drainMessages();
        benchClockMs += benchFrameMs;
        if (recording) {
            // The paint as the recording layer hands it up; the frame's
            // clock readings are kept as the frame takes them.
            Clock::time_point start = Clock::now();
            recordMessage(msgPaint, 0, 0);
            recorderMs += millisecondsSince(start);
            drawFrame();
            // Before the next message: the frame's check and line, written.
            start = Clock::now();
            recordStepEnds();
            recorderMs += millisecondsSince(start);
        } else {
            drawFrame();
        }
    }
}

// The timed frames of a scene, up to the last one finished. Its own function,
// never inlined, so a profiler can collect exactly these (tools/installed/bench/profile.sh).
__attribute__((noinline)) double measuredFrames(void (*drawFrame)(), int frames)
{
    Clock::time_point start = Clock::now();
    presentFrames(drawFrame, frames);
    glFinish();
    return millisecondsSince(start);
}

// The program's start-up and its first presented frame, timed. Its own
// function, never inlined, so a profiler can collect exactly this.
__attribute__((noinline)) bool startUpToFirstFrame(StartUpFigures& figures)
{
    Clock::time_point launch = Clock::now();
    if (!startUp(figures)) return false;
    Clock::time_point firstFrame = Clock::now();
    setUpStartScene();
    benchClockMs += benchFrameMs;
    renderFrame();
    glFinish();
    figures.firstFrame = millisecondsSince(firstFrame);
    figures.total = millisecondsSince(launch);
    return true;
}

struct SceneFigures {
    double msPerFrame;
    double allocationsPerFrame;
    double recorderMsPerFrame;
};

SceneFigures measureScene(const BenchScene& scene, int warmup, int frames)
{
    scene.setUp();
    presentFrames(scene.drawFrame, warmup);
    glFinish();
    recorderMs = 0;
    uint64_t allocationsBefore = heapAllocationCount();
    double elapsed = measuredFrames(scene.drawFrame, frames);
    uint64_t allocations = heapAllocationCount() - allocationsBefore;
    return {elapsed / frames, static_cast<double>(allocations) / frames, recorderMs / frames};
}

// The data folders the benchmark looks for beside its own binary when the
// working directory holds no textures, as the launcher finds the program's:
// installed with cmake --install, installed from the Debian package, and in
// the build tree. Each is relative to the folder the binary lies in, so an
// installed one never points into the tree that built it.
const char* const dataFolders[] = {SKAVO_INSTALLED_DATA, SKAVO_PACKAGED_DATA, SKAVO_BUILT_DATA, nullptr};

// Enters the first of dataFolders that holds any texture; false when none
// does (or the binary's own place cannot be found).
bool enterDataFolderBesideBinary(int& readable, char* missing)
{
    char binaryFolder[4096];
    if (!programFolder(binaryFolder, sizeof binaryFolder)) return false;
    readable = enterTextureFolder(binaryFolder, dataFolders, 1, missing);
    return readable > 0;
}

// The textures are read from the working directory; without any there,
// from the data folder found beside the binary. Scenes drawn without their
// textures would print figures that look real, so finding none refuses to
// run and a folder with some missing is named on standard error.
bool findTextures()
{
    char missing[32];
    int readable = readableTextureFiles(missing);
    if (readable == 0) {
        char here[4096];
        if (!enterDataFolderBesideBinary(readable, missing) || !getcwd(here, sizeof here)) {
            std::fprintf(stderr, "skavo-bench: the working directory holds none of the program's %d textures; "
                                 "run it in the data folder\n", textureFileCount);
            return false;
        }
        std::fprintf(stderr, "skavo-bench: no textures in the working directory; reading them from %s\n", here);
    }
    if (readable < textureFileCount)
        std::fprintf(stderr, "skavo-bench: %d of the %d textures are missing (%s first); the scenes are drawn without them\n",
                     textureFileCount - readable, textureFileCount, missing);
    return true;
}

// --scaled stands for a desktop that lists the program's mode but only
// pretends to switch to it, as Xwayland does. A display that does not list
// the mode at all would end the program's start-up with its error boxes, so
// that is said in one line instead.
bool pretendToScale()
{
    DisplayMode mode;
    for (uint32_t index = 0; platformEnumDisplayMode(index, &mode); ++index) {
        if (mode.width == displaySettings.width && mode.height == displaySettings.height) {
            pretendDesktopCannotSwitchModes();
            return true;
        }
    }
    std::fprintf(stderr, "skavo-bench: --scaled needs a display that lists an %ux%u mode, as Xwayland's do: add one "
                         "with xrandr --newmode and --addmode (tools/installed/bench/present_cost.sh shows how)\n",
                 displaySettings.width, displaySettings.height);
    return false;
}

// PATH as it names a file from the working directory now, wherever the
// benchmark goes after.
std::string startedPath(const char* path)
{
    const bool absolute = path[0] == '/'
#if defined(_WIN32)
                          || path[0] == '\\' || (path[0] != '\0' && path[1] == ':')
#endif
        ;
    char here[4096];
    if (absolute || !getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

// -1 when TEXT is a count from 1 to 1000000, stored in count; otherwise the
// status to exit with after saying so.
int parseCount(const char* option, const char* text, int& count)
{
    if (!text) {
        const std::string message = std::string(option) + " needs a value";
        return refuseArgument("skavo-bench", message.c_str(), usage);
    }
    unsigned long long value = 0;
    if (!parseWholeNumber(text, 1, 1000000, value)) {
        const std::string message = std::string(option) + " '" + text + "': expected a count from 1 to 1000000";
        return refuseArgument("skavo-bench", message.c_str(), usage);
    }
    count = static_cast<int>(value);
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Figures cut short by a lost display are no figures.
    setExitCodeWhenDisplayLost(1);
    int frames = 300;
    int warmup = 30;
    const char* only = nullptr;
    bool scissor = false;
    bool scaled = false;
    const char* recordPath = nullptr;
    const int end = optionsEnd(argc, argv);
    for (int i = 1; i < end; ++i)
        if (isHelpOption(argv[i])) return showUsage(usage);
    // It takes no operands: anything after "--" is refused.
    if (end + 1 < argc) return refuseUsage("skavo-bench", nullptr, usage);
    for (int i = 1; i < end; ++i) {
        int status = -1;
        if (std::strcmp(argv[i], "--frames") == 0) {
            status = parseCount("--frames", i + 1 < end ? argv[++i] : nullptr, frames);
        } else if (std::strcmp(argv[i], "--warmup") == 0) {
            status = parseCount("--warmup", i + 1 < end ? argv[++i] : nullptr, warmup);
        } else if (std::strcmp(argv[i], "--scene") == 0) {
            if (i + 1 == end) return refuseArgument("skavo-bench", "--scene needs a value", usage);
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--scissor") == 0) {
            scissor = true;
        } else if (std::strcmp(argv[i], "--scaled") == 0) {
            scaled = true;
        } else if (std::strcmp(argv[i], "--record") == 0) {
            if (i + 1 == end) return refuseArgument("skavo-bench", "--record needs a value", usage);
            recordPath = argv[++i];
        } else {
            return refuseUsage("skavo-bench", isOption(argv[i]) ? argv[i] : nullptr, usage);
        }
        if (status >= 0) return status;
    }

    if (only) {
        bool known = false;
        for (int i = 0; i < benchSceneCount; ++i) known = known || std::strcmp(only, benchScenes[i].name) == 0;
        if (!known) {
            std::fprintf(stderr, "skavo-bench: no scene called %s; the scenes are", only);
            for (int i = 0; i < benchSceneCount; ++i) std::fprintf(stderr, " %s", benchScenes[i].name);
            std::fputc('\n', stderr);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY") && !startOwnDisplay()) return 1;
    if (scaled && !pretendToScale()) return 1;
    // The textures' folder may be entered next: a relative FILE means the
    // folder the benchmark was started in.
    const std::string recordFile = recordPath ? startedPath(recordPath) : std::string();
    if (!findTextures()) return 1;
    if (recordPath && !recordingOpen(recordFile.c_str(), stateCheck)) return 1;

    StartUpFigures startUpFigures;
    const uint64_t allocationsBefore = heapAllocationCount();
    if (!startUpToFirstFrame(startUpFigures)) return 1;
    // Start-up allocates (pools, cloud field, image buffers): a count of 0
    // here would mean the counter sees nothing.
    std::printf("startup_ms=%.1f window_ms=%.1f resources_ms=%.1f scene_ms=%.1f first_frame_ms=%.1f allocations=%llu\n",
                startUpFigures.total, startUpFigures.window, startUpFigures.resources, startUpFigures.scene,
                startUpFigures.firstFrame,
                static_cast<unsigned long long>(heapAllocationCount() - allocationsBefore));
    if (scissor) {
        // The frame never touches the scissor state, so this holds throughout.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        std::printf("probe: 1x1 scissor, the figures below fill almost no pixel\n");
    }

    double emptyMs = 0.0;
    for (int i = 0; i < benchSceneCount; ++i) {
        const BenchScene& scene = benchScenes[i];
        if (only && i > 0 && std::strcmp(only, scene.name) != 0) continue;
        SceneFigures figures = measureScene(scene, warmup, frames);
        if (i == 0) emptyMs = figures.msPerFrame;
        std::printf("scene=%s frames=%d ms_per_frame=%.3f fps=%.1f ratio_to_empty=%.2f allocations_per_frame=%g\n",
                    scene.name, frames, figures.msPerFrame, 1000.0 / figures.msPerFrame,
                    figures.msPerFrame / emptyMs, figures.allocationsPerFrame);
        if (recordPath) {
            // The same frames again, recorded: the recorder's calls timed
            // inside them, against the frame they were part of.
            recording = true;
            SceneFigures recorded = measureScene(scene, warmup, frames);
            recording = false;
            std::printf("recorded scene=%s ms_per_frame=%.3f recorder_ms_per_frame=%.4f recorder_share=%.2f%% "
                        "recorder_share_at_200fps=%.2f%% allocations_per_frame=%g\n",
                        scene.name, recorded.msPerFrame, recorded.recorderMsPerFrame,
                        100.0 * recorded.recorderMsPerFrame / recorded.msPerFrame,
                        100.0 * recorded.recorderMsPerFrame / 5.0, recorded.allocationsPerFrame);
        }
        std::fflush(stdout);
    }
    if (recordPath) {
        recordMessage(msgQuit, 0, 0);
        recordingClose(describeState);
        if (!recordingActive()) {
            const RecordingTally tally = recordingTally();
            std::printf("recorded frames=%llu text_bytes=%llu file_bytes=%llu\n",
                        static_cast<unsigned long long>(tally.frames), static_cast<unsigned long long>(tally.bytes),
                        static_cast<unsigned long long>(tally.packedBytes));
        }
    }

    platformSendMessage(mainWindow, msgClose, 0, 0);
    return 0;
}
