// skavo-record-bench FILE [--minutes N]: a long flight recorded through the
// real recording writer, without a window, and its figures: the file's size
// and what the recorder's work costs a frame.
//
// The program's own shell and simulation run on the scripted platform at the
// fastest frame rate the program paints at (a frame every 5 ms). A hand on
// the mouse moves it in every frame (mouse look, each move pinned back to the
// centre as in the live program) and flight keys and buttons are pressed and
// held from time to time. Every clock and cursor reading the program takes,
// and every message it is handed, goes to the writer as the recording layer
// sends them; the drawing, which this flight leaves out, reads the clock
// twice a frame in a live run, and those readings are written too. The
// file replays in skavo-flightlog like a live recording.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/recording/recording_writer.h"
#include "platform/scripted/scripted_platform.h"
#include "sim/craft.h"
#include "tools/common/state_check.h"
#include "tools/common/usage.h"

namespace {

const char usage[] =
    "usage: skavo-record-bench [--minutes N] FILE\n"
    "Records a flight of N minutes (10 by default) at 200 frames a second with\n"
    "mouse look in every frame and keys held now and then, through the\n"
    "recording writer, to FILE; prints the file's size and the recorder's\n"
    "cost per frame.\n";

using Clock = std::chrono::steady_clock;

constexpr uint32_t frameMs = 5;   // paints come at least this far apart
constexpr int drawingReadings = 2;

uint32_t nowMs = 1000;
double recorderSeconds = 0;  // in the writer's calls made here

uint32_t random32()
{
    static uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int between(int low, int high)
{
    return low + static_cast<int>(random32() % static_cast<uint32_t>(high - low + 1));
}

uint32_t clockRead()
{
    recordReading(nowMs);
    return nowMs;
}

void cursorRead(int* x, int* y)
{
    *x = scripted.cursorX;
    *y = scripted.cursorY;
    recordCursor(*x, *y);
}

template <typename F>
void timed(F&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    recorderSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

// The hand: the mouse's velocity drifts, so the moves look like a turning
// view rather than noise; a key or button is held now and then.
struct Hand {
    int vx = 0, vy = 0;
    uintptr_t heldKey = 0;
    uint32_t releaseAt = 0, nextPress = 1500;
    bool button = false;
};
Hand hand;

void moveAndPress()
{
    hand.vx = std::max(-20, std::min(20, hand.vx + between(-2, 2)));
    hand.vy = std::max(-8, std::min(8, hand.vy + between(-1, 1)));
    int dx = hand.vx + between(-1, 1), dy = hand.vy;
    if (dx == 0 && dy == 0) dx = 1;
    scripted.cursorX = lookCentreX + dx;
    scripted.cursorY = lookCentreY + dy;
    scriptedPostMessage(msgMouseMove, 0, static_cast<intptr_t>((scripted.cursorY << 16) | scripted.cursorX));
    if (hand.heldKey && nowMs >= hand.releaseAt) {
        scriptedPostMessage(hand.button ? msgLButtonUp : msgKeyUp, hand.button ? 0 : hand.heldKey, 0);
        hand.heldKey = 0;
        hand.nextPress = nowMs + static_cast<uint32_t>(between(300, 3000));
    } else if (!hand.heldKey && nowMs >= hand.nextPress) {
        static const uintptr_t keys[] = {38, 38, 37, 39, 40, 32, 1};  // arrows, space; 1: the left button
        hand.heldKey = keys[random32() % (sizeof keys / sizeof keys[0])];
        hand.button = hand.heldKey == 1;
        scriptedPostMessage(hand.button ? msgLButtonDown : msgKeyDown, hand.button ? 0 : hand.heldKey, 0);
        hand.releaseAt = nowMs + static_cast<uint32_t>(between(100, 2000));
    }
}

// One frame: the input's messages through the loop's own steps, then the
// paint, as the recording layer sees them.
void frame()
{
    nowMs += frameMs;
    moveAndPress();
    PlatformMessage message;
    while (platformPeekMessage()) {
        if (!platformGetMessage(&message)) return;
        if (message.message == msgPaint) break;
        // The live layer's mouse-moves carry the cursor's place, the pinned
        // one too; the scripted platform's carry none, and nothing reads it.
        if (message.message == msgMouseMove)
            message.lParam = static_cast<intptr_t>((scripted.cursorY << 16) | scripted.cursorX);
        timed([&] { recordMessage(message.message, message.wParam, message.lParam); });
        platformTranslateMessage(&message);
        platformDispatchMessage(&message);
    }
    timed([] { recordMessage(msgPaint, 0, 0); });
    if (ready && !quitting) updateSimulation();
    for (int i = 0; i < drawingReadings; ++i) recordReading(nowMs + (i == drawingReadings - 1 && random32() % 2));
    timed([] { recordStepEnds(); });
}

}  // namespace

int main(int argc, char** argv)
{
    const int end = optionsEnd(argc, argv);
    for (int i = 1; i < end; ++i)
        if (isHelpOption(argv[i])) return showUsage(usage);
    unsigned long long minutes = 10;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (i == end) continue;  // the "--"
        if (i < end && std::strcmp(argv[i], "--minutes") == 0) {
            if (i + 1 >= end) return refuseArgument("skavo-record-bench", "--minutes needs a value", usage);
            if (!parseWholeNumber(argv[++i], 1, 600, minutes)) {
                const std::string message = std::string("--minutes '") + argv[i] + "': expected a count from 1 to 600";
                return refuseArgument("skavo-record-bench", message.c_str(), usage);
            }
        } else if (i < end && isOption(argv[i])) {
            return refuseUsage("skavo-record-bench", argv[i], usage);
        } else if (!path) {
            path = argv[i];
        } else {
            return refuseUsage("skavo-record-bench", nullptr, usage);
        }
    }
    if (!path) return refuseUsage("skavo-record-bench", nullptr, usage);

    if (!recordingOpen(path, stateCheck)) return 1;
    scriptedReset();
    scripted.clockHook = clockRead;
    scripted.cursorHook = cursorRead;
    if (!createMainWindow(platformInstance(), displaySettings.title)) {
        std::fprintf(stderr, "skavo-record-bench: the program's start-up failed\n");
        return 1;
    }
    // The rest of the program's start-up but its drawing's, as the flight
    // recorder's replay has it.
    startSimulation();
    ready = 1;
    const uint64_t frames = minutes * 60 * 1000 / frameMs;
    const Clock::time_point start = Clock::now();
    for (uint64_t i = 0; i < frames; ++i) frame();
    timed([] {
        recordMessage(msgQuit, 0, 0);
        recordingClose(describeState);
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (recordingActive()) return 1;

    const RecordingTally tally = recordingTally();
    struct stat file;
    if (stat(path, &file) != 0 || static_cast<uint64_t>(file.st_size) != tally.packedBytes) {
        std::fprintf(stderr, "skavo-record-bench: %s was not written whole\n", path);
        return 1;
    }
    std::printf("flight_minutes=%llu frames=%" PRIu64 " text_bytes=%" PRIu64 " file_bytes=%" PRIu64
                " file_mb=%.2f bytes_per_frame=%.1f\n",
                minutes, tally.frames, tally.bytes, tally.packedBytes, tally.packedBytes / 1e6,
                static_cast<double>(tally.packedBytes) / static_cast<double>(tally.frames));
    std::printf("recorder_us_per_frame=%.2f flight_us_per_frame=%.2f\n", 1e6 * recorderSeconds / tally.frames,
                1e6 * seconds / tally.frames);
    return 0;
}
