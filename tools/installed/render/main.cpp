// skavo-render: plays a flight recorder timeline through the program's own
// start-up, windowProc and simulation update, draws every frame with the
// program's renderFrame on an offscreen OpenGL context (no display needed)
// and writes the chosen frames as PNG files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/shell.h"
#include "render/frame.h"
#include "render/resources.h"
#include "tools/common/folders.h"
#include "tools/common/usage.h"
#include "tools/common/replay.h"
#include "tools/common/timeline.h"
#include "frame_png.h"
#include "offscreen_context.h"

namespace {

const char usage[] =
    "usage: skavo-render [--at MS[,MS...]] [--every N] [--bpp 16|24] [--data DIR] TIMELINE OUTDIR\n"
    "Plays TIMELINE (the skavo-flightlog format, or a recording made by skavo-record,\n"
    "checked frame by frame) through the program, draws each frame offscreen and\n"
    "writes OUTDIR/frame-MMMMMM.png (the frame's clock time in ms).\n"
    "  --at MS[,MS...]  only the frames at these clock times (each must be a frame time)\n"
    "  --every N        only every Nth frame, from the first\n"
    "  --bpp 16|24      colour depth of the drawing buffer: 5-6-5 or 8-8-8 (default 24)\n"
    "  --data DIR       read the textures from DIR instead of the working directory\n"
    "  -h, --help       show this help\n";

// Both pointers borrow argv's strings and stay null until parseArguments reaches its end and
// returns -1.
struct Options {
    std::vector<uint32_t> at;  // sorted, without repeats; empty: by `every`
    uint32_t every = 1;
    int bpp = 24;
    std::string dataDir;  // empty: the working directory
    const char* timelinePath = nullptr;
    const char* outDir = nullptr;
};

// Returns 2, the status for a usage error, so that a caller can report and leave in one statement.
int badOption(const std::string& message)
{
    std::fprintf(stderr, "skavo-render: %s\n%s", message.c_str(), usage);
    return 2;
}

// The upper bound is the largest uint32_t, so the cast loses nothing. On failure value is left as
// it was.
bool parseWhole(const std::string& text, uint32_t& value)
{
    unsigned long long parsed = 0;
    if (!parseWholeNumber(text.c_str(), 0, 0xFFFFFFFFull, parsed)) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Turns "40,20,40" into 20, 40. When a piece is refused, times may already hold the pieces before
// it, so the caller must not go on with the list.
bool parseTimes(const std::string& text, std::vector<uint32_t>& times)
{
    size_t from = 0;
    for (;;) {
        size_t comma = text.find(',', from);
        uint32_t value;
        // For the last piece comma is npos, and substr cuts the huge length at the end of the
        // text.
        if (!parseWhole(text.substr(from, comma - from), value)) return false;
        times.push_back(value);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // wanted() walks this list with a single index, so it must rise without repeats: a second 40
    // would never be passed, and the times after it would be missed.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return true;
}

// -1: go on; otherwise the exit status (0 after --help).
int parseArguments(int argc, char** argv, Options& options)
{
    std::vector<const char*> operands;
    bool sawAt = false, sawEvery = false;
    const int end = optionsEnd(argc, argv);
    for (int i = 1; i < end; ++i) {
        std::string word = argv[i];
        if (!isOption(argv[i])) {
            operands.push_back(argv[i]);
            continue;
        }
        // Help is answered when the loop reaches it, so a bad option further left is reported
        // instead.
        if (isHelpOption(argv[i])) return showUsage(usage);
        std::string name = word, value;
        // Only the first equals sign splits the word: "--data=a=b" gives the folder "a=b".
        size_t equals = word.find('=');
        bool takesValue = false;
        if (equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        }
        takesValue = name == "--at" || name == "--every" || name == "--bpp" || name == "--data";
        // Refused before a value is looked for, so an unknown last option is not reported as
        // lacking one.
        if (!takesValue) return refuseUsage("skavo-render", argv[i], usage);
        if (equals == std::string::npos) {
            if (i + 1 >= end) return badOption(name + " needs a value");
            // The next word is taken whatever it looks like: in "--data --every" the folder is
            // "--every".
            value = argv[++i];
        }
        if (name == "--at") {
            if (sawAt) return badOption("--at is given twice");
            sawAt = true;
            if (!parseTimes(value, options.at))
                return badOption("--at '" + value +
                                 "': expected clock times in ms from 0 to 4294967295, separated by commas");
        } else if (name == "--every") {
            if (sawEvery) return badOption("--every is given twice");
            sawEvery = true;
            // Zero is refused because wanted() divides by this number.
            if (!parseWhole(value, options.every) || options.every == 0)
                return badOption("--every '" + value + "': expected a whole number of frames from 1 to 4294967295");
        } else if (name == "--bpp") {
            if (value != "16" && value != "24") return badOption("--bpp '" + value + "': expected 16 or 24");
            options.bpp = value == "16" ? 16 : 24;
        } else {
            // An empty dataDir stands for the working directory, so an empty value would pass
            // unnoticed as no option at all.
            if (value.empty()) return badOption("--data '': expected a folder");
            options.dataDir = value;
        }
    }
    // The word at end is skipped and those after it are operands even with a leading dash. When
    // end equals argc the loop does nothing.
    for (int i = end + 1; i < argc; ++i) operands.push_back(argv[i]);
    if (sawAt && sawEvery) return badOption("--at and --every cannot be used together");
    if (operands.size() != 2) return refuseUsage("skavo-render", nullptr, usage);
    options.timelinePath = operands[0];
    options.outDir = operands[1];
    return -1;
}

// Every --at time must be one at which a frame runs.
int checkTimes(const Options& options, const Timeline& timeline)
{
    // A recording's frames are its paint messages, which need not be evenly spaced, so each time
    // is looked up among the steps.
    if (timeline.recorded) {
        for (uint32_t t : options.at) {
            bool found = false;
            for (const RecordedStep& step : timeline.recording.steps)
                if (step.kind == StepKind::message && step.message == msgPaint && step.timeMs == t) found = true;
            if (!found) {
                char text[200];
                std::snprintf(text, sizeof text, "--at %u: no frame of the recording %s runs then", t,
                              options.timelinePath);
                return badOption(text);
            }
        }
        return -1;
    }
    for (uint32_t t : options.at) {
        // The test against startMs comes first, so the unsigned subtraction cannot wrap. With
        // frames every 20 ms from 100 to 200, 140 passes (40 % 20 is 0) and 150 is refused (50 %
        // 20 is 10).
        if (t < timeline.startMs || t > timeline.endMs || (t - timeline.startMs) % timeline.periodMs != 0) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "--at %u: no frame runs then in %s (frames run every %u ms from %u to %u)", t,
                          options.timelinePath, timeline.periodMs, timeline.startMs, timeline.endMs);
            return badOption(text);
        }
    }
    return -1;
}

// What the flight's frame hook works with.
struct Flight {
    const Options* options;
    // Counts every frame drawn, written or not.
    uint32_t frameIndex;
    size_t nextAt;  // first --at time not yet reached
    // pixels and rows are sized once in main and reused for each written frame.
    std::vector<uint8_t> pixels;
    std::vector<const uint8_t*> rows;
    std::string error;
    uint32_t written;
};
// Kept outside main because the hook given to flyTimeline receives nothing but the frame's time.
Flight flight;

// Moves nextAt on when a time is met, so it must be asked once per frame. With --every 3 it picks
// frames 0, 3 and 6; with --at 20,60 the frame at 20 moves nextAt from 0 to 1, and a second frame
// at 20 is not picked.
bool wanted(uint32_t frameMs)
{
    const Options& options = *flight.options;
    if (options.at.empty()) return flight.frameIndex % options.every == 0;
    if (flight.nextAt < options.at.size() && options.at[flight.nextAt] == frameMs) {
        ++flight.nextAt;
        return true;
    }
    return false;
}

// What the paint case does after the update, then the presented picture.
bool drawAndWrite(uint32_t frameMs)
{
    renderFrame();
    // Asked before frameIndex goes up, so that the first frame has index 0 and --every starts with
    // it.
    bool write = wanted(frameMs);
    ++flight.frameIndex;
    if (!write) return true;
    const int width = static_cast<int>(displaySettings.width), height = static_cast<int>(displaySettings.height);
    // The default alignment of 4 would pad rows whose byte count is not a multiple of 4: 10 pixels
    // take 30 bytes but would fill 32. writeFramePng expects rows without gaps, and pixels has no
    // room for padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flight.pixels.data());
    char name[32];
    // Six digits at least, so names sort by time up to 999999 ms: 1240 gives frame-001240.png. The
    // longest time, ten digits, still fits the buffer.
    std::snprintf(name, sizeof name, "/frame-%06u.png", frameMs);
    if (!writeFramePng(std::string(flight.options->outDir) + name, flight.pixels.data(), width, height,
                       flight.rows.data(), flight.error))
        return false;
    ++flight.written;
    return true;
}

// The program's start-up after the window exists (the shell's startScene),
// with the textures read from the data folder when one is given; the
// working directory is entered again afterwards, since OUTDIR may be
// relative to it. -1: go on; otherwise the exit status: 2 when the data
// folder cannot be entered, 1 when the working directory cannot be kept or
// entered again.
int startSceneFromDataFolder(const Options& options)
{
    // Stays -1 when no folder is changed, which also skips the way back below.
    int here = -1;
    if (!options.dataDir.empty()) {
        // An open descriptor leads back with fchdir, without needing the folder's path.
        here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (here < 0) {
            std::fprintf(stderr, "skavo-render: cannot keep the working directory: %s\n", std::strerror(errno));
            return 1;
        }
        if (chdir(options.dataDir.c_str()) != 0) {
            std::fprintf(stderr, "skavo-render: --data %s: %s\n", options.dataDir.c_str(), std::strerror(errno));
            close(here);
            return 2;
        }
    }
    startScene();
    if (here >= 0) {
        const bool back = fchdir(here) == 0;
        // Saved before close, which may change errno.
        const int error = errno;
        close(here);
        if (!back) {
            std::fprintf(stderr, "skavo-render: cannot return to the working directory: %s\n", std::strerror(error));
            platformSendMessage(mainWindow, msgClose, 0, 0);  // closes the scene as the window's close would
            return 1;
        }
    }
    // Missing textures only bring a warning; the replay goes on without them.
    int missing = unloadedTextureCount();
    if (missing)
        std::fprintf(stderr, "skavo-render: %d of the %d textures could not be loaded from %s\n", missing,
                     textureFileCount, options.dataDir.empty() ? "the working directory" : options.dataDir.c_str());
    return -1;
}

// Creates the folder and any missing parents; -1 when it exists now.
int makeOutDir(const std::string& path)
{
    // For "a/b/c" this makes "a" and then "a/b". The search starts at 1 so that a leading slash
    // does not give an empty path. Results are ignored: most parents exist already, and a real
    // failure shows in the last mkdir.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
    // EEXIST is also what a plain file of that name gives, so isDirectory decides.
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
        if (isDirectory(path.c_str())) return -1;
        std::fprintf(stderr, "skavo-render: %s: not a folder\n", path.c_str());
        return 1;
    }
    std::fprintf(stderr, "skavo-render: %s: cannot create: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

// Arguments, timeline and folders are checked before any GL work, and the context is current
// before the scene starts and loads its textures. The exit status is 2 for bad arguments or an
// unreadable timeline, 3 without a context or window, 1 for other failures, and otherwise what the
// replay report gives.
int main(int argc, char** argv)
{
    Options options;
    int status = parseArguments(argc, argv, options);
    if (status >= 0) return status;
    Timeline timeline;
    std::string error;
    if (!readTimeline(options.timelinePath, timeline, error)) {
        std::fprintf(stderr, "skavo-render: %s\n", error.c_str());
        return 2;
    }
    // The helpers share one convention: -1 means go on, and 0 or more is the exit status.
    if ((status = checkTimes(options, timeline)) >= 0) return status;
    if (!options.dataDir.empty()) {
        if (!isDirectory(options.dataDir.c_str())) {
            std::fprintf(stderr, "skavo-render: --data %s: not a folder\n", options.dataDir.c_str());
            return 2;
        }
    }
    if ((status = makeOutDir(options.outDir)) >= 0) return status;

    const int width = static_cast<int>(displaySettings.width), height = static_cast<int>(displaySettings.height);
    if (!openOffscreenContext(options.bpp, width, height, error)) {
        std::fprintf(stderr, "skavo-render: no OpenGL context: %s\n", error.c_str());
        return 3;
    }
    if (!openReplayWindow(timeline)) {
        std::fprintf(stderr, "skavo-render: the program's window could not be created\n");
        closeOffscreenContext();
        return 3;
    }
    if ((status = startSceneFromDataFolder(options)) >= 0) {
        closeOffscreenContext();
        return status;
    }
    ready = 1;

    flight.options = &options;
    // Three bytes per pixel without padding, as drawAndWrite reads them; the cast makes the whole
    // product a size_t. A window of 640 by 480 needs 921600 bytes.
    flight.pixels.resize(static_cast<size_t>(width) * height * 3);
    flight.rows.resize(static_cast<size_t>(height));
    bool completed = flyTimeline(timeline, drawAndWrite);
    // Close as the window's close command would, unless Escape already did.
    platformSendMessage(mainWindow, msgClose, 0, 0);
    // Comes after the close message, so the program closes its scene while the context is still
    // current.
    closeOffscreenContext();

    // A replay that parted says so first; one of a recording cut short ends
    // with its own status once every frame was written.
    const int replayed = timeline.recorded ? reportReplay("skavo-render", options.timelinePath, timeline) : 0;
    // Only 1 ends the run here; another non-zero status waits until the write and --at checks
    // below have passed.
    if (replayed == 1) return 1;
    if (!completed) {
        std::fprintf(stderr, "skavo-render: %s\n", flight.error.c_str());
        return 1;
    }
    // checkTimes found a frame for each time, so one left over means the flight ended early.
    // Without --at the list is empty and this is never true.
    if (flight.nextAt < options.at.size()) {
        std::fprintf(stderr, "skavo-render: no frame at %u ms or later was drawn: Escape closed the program first\n",
                     options.at[flight.nextAt]);
        return 1;
    }
    return replayed;
}
