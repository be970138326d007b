// The count of the time the player sees (seen_clock.h), kept in the record
// its caller hands in. Writes no shared record.
#include "platform/seen_clock.h"

namespace {

// Counts up to nowUs; a moment the count has passed already adds nothing.
void countTo(SeenClock& clock, int64_t nowUs)
{
    if (nowUs <= clock.sinceUs) return;
    if (!clock.standing) clock.countedUs += nowUs - clock.sinceUs;
    clock.sinceUs = nowUs;
}

}  // namespace

int64_t readSeenClock(SeenClock& clock, int64_t nowUs)
{
    countTo(clock, nowUs);
    clock.lastReadingUs = clock.countedUs;
    return clock.countedUs;
}

void standSeenClock(SeenClock& clock, bool standing, int64_t atUs)
{
    countTo(clock, atUs);
    clock.standing = standing;
}

// What was counted after the last reading was never read, so dropping it
// leaves the readings as they were: the next one carries on from the last.
void continueSeenClock(SeenClock& clock, int64_t continuedUs)
{
    clock.countedUs = clock.lastReadingUs;
    if (continuedUs > clock.sinceUs) clock.sinceUs = continuedUs;
}
