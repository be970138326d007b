#include <gtest/gtest.h>

#include "sim/random.h"
#include "sim_test_state.h"

// The first results from state 1 are the classic values of this recurrence.
TEST(NextRandom, FirstResultsFromStateOne)
{
    randomState = 1;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(nextRandom(), value);
}

// Over many steps the 32-bit state wraps constantly; it must agree with the
// recurrence taken modulo 2^32 explicitly, and stay within 0 … 32767.
TEST(NextRandom, MatchesTheRecurrenceAcrossWraps)
{
    randomState = 1;
    ReferenceRandom reference;
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 300000; ++i) {
        int value = nextRandom();
        ASSERT_EQ(value, reference.next()) << "draw " << i;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(randomState, static_cast<uint32_t>(reference.state));
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

TEST(NextRandom, UniformSpansZeroToOne)
{
    randomState = 1;
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 300000; ++i) {
        float u = nextUniform();
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}
