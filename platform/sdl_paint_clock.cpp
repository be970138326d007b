// Time: how far apart paints begin, and the millisecond clock.
#include "platform/sdl_backend.h"

#include <chrono>

namespace {

const auto layerStart = std::chrono::steady_clock::now();

// Paints are offered no closer together than this, measured from the start
// of one to the start of the next: above about 240 frames a second the
// flight model's dead zones would swallow each frame's increase of drive
// and turn, and the craft would neither drive nor turn.
constexpr int64_t paintSpacingUs = 5000;

int64_t microsecondsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - layerStart).count();
}

struct PaintClock {
    int64_t lastBeganUs;
    int painted;  // whether any paint has begun yet
};
PaintClock paintClock;

}  // namespace

void notePaintBegins()
{
    paintClock.lastBeganUs = microsecondsNow();
    paintClock.painted = 1;
}

int64_t paintDueInUs()
{
    if (!paintClock.painted) return 0;
    int64_t left = paintClock.lastBeganUs + paintSpacingUs - microsecondsNow();
    return left > 0 ? left : 0;
}

uint32_t platformMilliseconds()
{
    auto elapsed = std::chrono::steady_clock::now() - layerStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));  // wraps at 2^32, as the system counter does
}
