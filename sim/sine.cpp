// The simulation's own sine and cosine, the same bits on every build. Writes
// no shared record.
#include "sim/sine.h"

#include <cmath>

namespace {

constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
// π/2 in three parts, the first two of 33 significant bits: for quadrant
// counts below 2^20 (past 10^6 radians) k times either is exact, so the
// reduced angle keeps nearly all its bits.
constexpr double halfPi1 = 0x1.921fb544p+0;
constexpr double halfPi2 = 0x1.0b4611a6p-34;
constexpr double halfPi3 = 0x1.3198a2e037073p-69;

// Taylor series on [-π/4, π/4]: the first term left out is below 1e-19 there,
// well under a double's last bit.
double sineNear(double r)
{
    const double z = r * r;
    double p = 1.0 / 355687428096000.0;
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

double cosineNear(double r)
{
    const double z = r * r;
    double p = -1.0 / 6402373705728000.0;
    p = p * z + 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    return 1.0 - 0.5 * z + z * z * p;
}

// radians = k·π/2 + r with |r| <= π/4; returns r and sets the quadrant k mod 4.
double reduce(double radians, int& quadrant)
{
    // floor is exact on every IEEE system, unlike the functions it replaces.
    const double k = std::floor(radians * twoOverPi + 0.5);
    quadrant = static_cast<int>(k - 4.0 * std::floor(k * 0.25));
    return ((radians - k * halfPi1) - k * halfPi2) - k * halfPi3;
}

}  // namespace

double sineOf(double radians)
{
    if (!std::isfinite(radians)) return radians - radians;
    int quadrant = 0;
    const double r = reduce(radians, quadrant);
    switch (quadrant) {
    case 0: return sineNear(r);
    case 1: return cosineNear(r);
    case 2: return -sineNear(r);
    default: return -cosineNear(r);
    }
}

double cosineOf(double radians)
{
    if (!std::isfinite(radians)) return radians - radians;
    int quadrant = 0;
    const double r = reduce(radians, quadrant);
    switch (quadrant) {
    case 0: return cosineNear(r);
    case 1: return -sineNear(r);
    case 2: return -cosineNear(r);
    default: return sineNear(r);
    }
}
