// DeltaClock: the first delta of every instance is 0, later ones are the
// plain difference, never clamped, and the counter is read as unsigned.
#include <gtest/gtest.h>

#include "app/delta_clock.h"

namespace {

TEST(DeltaClock, FirstDeltaIsZeroThenThePlainDifference)
{
    DeltaClock clock;
    EXPECT_EQ(takeDelta(clock, 12.5f), 0.0f);
    EXPECT_FLOAT_EQ(takeDelta(clock, 12.75f), 0.25f);
    EXPECT_FLOAT_EQ(takeDelta(clock, 12.75f), 0.0f);
    // A stall of a minute is one large delta, not clamped.
    EXPECT_FLOAT_EQ(takeDelta(clock, 72.75f), 60.0f);
}

TEST(DeltaClock, InstancesKeepTheirOwnSamples)
{
    DeltaClock first;
    DeltaClock second;
    takeDelta(first, 1.0f);
    takeDelta(first, 2.0f);
    EXPECT_EQ(takeDelta(second, 3.0f), 0.0f);  // a new instance starts at 0 whatever the others did
    EXPECT_FLOAT_EQ(takeDelta(first, 3.0f), 1.0f);
}

TEST(DeltaClock, MillisecondsGiveSecondsAndTheFirstIsZero)
{
    DeltaClock clock;
    EXPECT_EQ(takeDeltaMs(clock, 5000.0), 0.0f);
    EXPECT_FLOAT_EQ(takeDeltaMs(clock, 5016.0), 0.016f);
    EXPECT_FLOAT_EQ(takeDeltaMs(clock, 5016.0), 0.0f);
}

TEST(DeltaClock, TheCounterIsReadAsUnsignedAndItsWrapGivesOneNegativeDelta)
{
    EXPECT_FLOAT_EQ(secondsFromCounter(0xFFFFFFFFu), 4294967.295f);
    EXPECT_FLOAT_EQ(secondsFromCounter(1500u), 1.5f);

    DeltaClock clock;
    takeDelta(clock, secondsFromCounter(0xFFFFFF00u));
    float wrapped = takeDelta(clock, secondsFromCounter(100u));
    EXPECT_LT(wrapped, -4294000.0f);  // about 49.7 days backwards
    EXPECT_FLOAT_EQ(takeDelta(clock, secondsFromCounter(1100u)), 1.0f);
}

}  // namespace
