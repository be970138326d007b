// Fixed-point text of the HUD numbers: 17 significant digits, then half away
// from zero at the last kept digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "render/hud.h"
#include "tools/common/heap_count.h"

namespace {

struct FormatCase {
    float value;
    int decimals;
    const char* text;
};

const FormatCase formatCases[] = {
    // The HUD's own examples.
    {0.05f, 1, "0.1"},
    {-3.25f, 1, "-3.3"},
    {123.4f, 1, "123.4"},
    {0.0f, 1, "0.0"},
    {0.001f, 1, "0.0"},
    {-0.04f, 1, "-0.0"},
    {9.96f, 1, "10.0"},
    {359.96f, 1, "360.0"},
    {4.48f, 1, "4.5"},
    {0.5f, 0, "1"},
    {57.0f, 0, "57"},
    // Halves go away from zero, never to even.
    {2.5f, 0, "3"},
    {-2.5f, 0, "-3"},
    {0.25f, 1, "0.3"},
    {-0.25f, 1, "-0.3"},
    {0.4f, 0, "0"},
    // Carries through every kept digit add one in front.
    {0.99f, 1, "1.0"},
    {999.96f, 1, "1000.0"},
    {-99.96f, 1, "-100.0"},
    {0.0996f, 2, "0.10"},
    {0.96f, 0, "1"},
    // Negative values that round to zero keep their sign.
    {-0.001f, 1, "-0.0"},
    {-0.4f, 0, "-0"},
    {-1e-30f, 3, "-0.000"},
    // Zeros between the point and the first digit.
    {0.004f, 3, "0.004"},
    {0.0625f, 2, "0.06"},  // exactly 0.0625: the 2 cut off is below 5
    {0.00096f, 3, "0.001"},
    // Zero decimals, and zero at more decimals.
    {80.0f, 0, "80"},
    {-80.0f, 0, "-80"},
    {0.0f, 0, "0"},
    {0.0f, 3, "0.000"},
    {-0.0f, 1, "0.0"},  // negative zero is not a negative value
    // The 17-digit expansion decides, not the exact value: 1 + 68 x 2^-23
    // is 1.000008106231689453125, whose 17 digits end in ...6895, so the 15th
    // decimal goes up although the exact value would round it down.
    {1.000008106231689453125f, 15, "1.000008106231690"},
    // Large values: digits past the 17th are zeros.
    {1152921504606846976.0f, 0, "1152921504606847000"},  // 2^60
    {-1152921504606846976.0f, 1, "-1152921504606847000.0"},
    {123456789.0f, 1, "123456792.0"},  // the float nearest to it
    {16777216.0f, 2, "16777216.00"},
    {3.4028234663852886e38f, 1, "340282346638528860000000000000000000000.0"},
    // Tiny values vanish at the kept digits, rounded by the first cut digit.
    {1.4e-45f, 1, "0.0"},
    {0.05f, 0, "0"},
};

TEST(FormatNumber, WritesFixedPointRoundedHalfAwayFromZero)
{
    for (const FormatCase& c : formatCases) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        char* result = formatNumber(buffer, c.value, c.decimals);
        EXPECT_EQ(result, buffer);
        EXPECT_STREQ(buffer, c.text) << "value " << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(FormatNumber, NonFiniteValuesGiveShortWords)
{
    char buffer[16];
    EXPECT_STREQ(formatNumber(buffer, std::numeric_limits<float>::infinity(), 1), "INF");
    EXPECT_STREQ(formatNumber(buffer, -std::numeric_limits<float>::infinity(), 1), "-INF");
    EXPECT_STREQ(formatNumber(buffer, std::nanf(""), 1), "NAN");
}

// Every value a float can hold fits the HUD's number buffer at one decimal,
// and nothing is written past the terminator.
TEST(FormatNumber, TheWidestFloatFitsTheHudBuffer)
{
    const float extremes[] = {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::denorm_min(), -1e-30f};
    for (float value : extremes) {
        char buffer[hudNumberBufferSize + 8];
        std::memset(buffer, 'x', sizeof buffer);
        formatNumber(buffer, value, 1);
        const size_t length = std::strlen(buffer);
        EXPECT_LT(length, static_cast<size_t>(hudNumberBufferSize));
        for (size_t i = length + 1; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << "byte " << i;
    }
}

TEST(FormatNumber, AllocatesNothing)
{
    char buffer[64];
    formatNumber(buffer, 1.0f, 1);
    const uint64_t before = heapAllocationCount();
    for (int i = 0; i < 1000; ++i) formatNumber(buffer, static_cast<float>(i) * 0.37f - 100.0f, i % 4);
    EXPECT_EQ(heapAllocationCount(), before);
}

}  // namespace
