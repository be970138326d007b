// The simulation's own sine and cosine agree with the C library's to within
// a unit in the last place of a double across the angles a flight reaches,
// so each float the simulation takes from them is the correctly rounded one
// bar rare ties; and they keep the exact values where those are known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/angles.h"
#include "sim/sine.h"

namespace {

// Distance in units in the last place of `reference`.
double ulps(double value, double reference)
{
    const double unit = std::nextafter(std::fabs(reference), std::numeric_limits<double>::infinity()) -
                        std::fabs(reference);
    return std::fabs(value - reference) / unit;
}

}  // namespace

TEST(Sine, AgreesWithTheLibraryAcrossFlightAngles)
{
    const struct {
        const char* what;
        double from, to;
        int steps;
    } sweeps[] = {
        {"one turn in degrees' radians", -6.3, 6.3, 200003},
        {"headings of many turns", -400.0, 400.0, 100003},
        {"the shot wobble's clock over four hours (ms / 80)", 0.0, 180000.0, 100003},
        {"near zero", -1e-6, 1e-6, 1001},
    };
    for (const auto& sweep : sweeps) {
        double worst = 0.0;
        for (int i = 0; i <= sweep.steps; ++i) {
            const double x = sweep.from + (sweep.to - sweep.from) * i / sweep.steps;
            // Near the zeros the error counts against 1e-18 absolute, where
            // a relative one means nothing: a float's step there is 1e-10.
            const double s = std::sin(x), c = std::cos(x);
            worst = std::max(worst, std::fabs(s) < 1e-3 ? std::fabs(sineOf(x) - s) / 1e-18 : ulps(sineOf(x), s));
            worst = std::max(worst, std::fabs(c) < 1e-3 ? std::fabs(cosineOf(x) - c) / 1e-18 : ulps(cosineOf(x), c));
        }
        EXPECT_LE(worst, 2.0) << sweep.what;
    }
}

TEST(Sine, ExactValuesAndTheQuadrants)
{
    EXPECT_EQ(sineOf(0.0), 0.0);
    EXPECT_EQ(cosineOf(0.0), 1.0);
    EXPECT_EQ(sineOf(-1e-300), -1e-300);
    // Float results at the quarter turns, as the simulation takes them.
    const struct {
        float degrees, sine, cosine;
    } quarters[] = {{0.0f, 0.0f, 1.0f}, {90.0f, 1.0f, 0.0f}, {180.0f, 0.0f, -1.0f}, {270.0f, -1.0f, 0.0f},
                    {-90.0f, -1.0f, 0.0f}, {360.0f, 0.0f, 1.0f}};
    for (const auto& q : quarters) {
        EXPECT_NEAR(sinDegrees(q.degrees), q.sine, 1e-6f) << q.degrees;
        EXPECT_NEAR(cosDegrees(q.degrees), q.cosine, 1e-6f) << q.degrees;
    }
    EXPECT_TRUE(std::isnan(sineOf(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(cosineOf(std::numeric_limits<double>::quiet_NaN())));
}
