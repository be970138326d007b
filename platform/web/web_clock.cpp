// Time: how far apart paints begin, and the millisecond clock, which counts
// only the time the player sees (platform/seen_clock.h): it stands while
// the tab is hidden or the page has lost the focus.
#include <emscripten.h>

#include "platform/paint_spacing.h"
#include "platform/seen_clock.h"
#include "platform/web/web_backend.h"

namespace {

// Microseconds of the page's monotonic clock (performance.now).
int64_t pageMicroseconds()
{
    return static_cast<int64_t>(emscripten_get_now() * 1000.0);
}

const int64_t layerStartUs = pageMicroseconds();

int64_t microsecondsNow()
{
    return pageMicroseconds() - layerStartUs;
}

struct PaintClock {
    int64_t lastBeganUs;
    int painted;  // whether any paint has begun yet
};
PaintClock paintClock;

SeenClock seenClock;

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

// The page hears of a hidden tab or a lost focus in the handler that the
// browser runs as it happens, so the clock stands from that moment.
void noteWindowSeen(bool seen)
{
    if (seenClock.standing == !seen) return;
    standSeenClock(seenClock, !seen, microsecondsNow());
}

int64_t seenMicroseconds()
{
    return readSeenClock(seenClock, microsecondsNow());
}

uint32_t platformMilliseconds()
{
    int64_t ms = seenMicroseconds() / 1000;
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));  // wraps at 2^32, as the desktop's does
}
