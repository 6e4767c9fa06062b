#include "Gradient.h"

#include <cmath>
#include <cstdint>

namespace tint {

namespace {

// Round(start + k * step), with the sum taken exactly and rounded half to even. The step is a
// double, M * 2^-s with a 53-bit integer M; the sum is then (start * 2^s + k * M) / 2^s, which
// 64-bit integers hold exactly for the channels and run lengths of a hue (|step| >= 1/31, so
// s <= 57, and start, k <= 31). This is what an extended-precision sum would give, on any host.
int RoundedSum(int start, double step, int k)
{
    if (step == 0)
        return start;
    int exponent = 0;
    const double fraction = std::frexp(step, &exponent);
    const int shift = 53 - exponent;
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    const std::int64_t sum = (std::int64_t(start) << shift) + std::int64_t(k) * mantissa;
    const std::int64_t floor = sum >> shift;
    const std::int64_t rest = sum - (floor << shift);
    const std::int64_t half = std::int64_t(1) << (shift - 1);
    const bool up = rest > half || (rest == half && (floor & 1) != 0);
    return int(floor + (up ? 1 : 0));
}

} // namespace

void SpreadColors(Color15 *colors, int lo, int hi)
{
    const RGB5 c0 = SplitColor15(colors[lo]);
    const RGB5 c1 = SplitColor15(colors[hi]);
    const int steps = hi - lo;
    // The step is rounded to a double on purpose: when steps is not a power of two it lies slightly
    // off the true quotient, and halfway values follow that error rather than going to even.
    const double dr = double(c1.r - c0.r) / steps;
    const double dg = double(c1.g - c0.g) / steps;
    const double db = double(c1.b - c0.b) / steps;
    for (int k = 0; k <= steps; ++k)
        colors[lo + k]
            = MakeColor15(RoundedSum(c0.r, dr, k), RoundedSum(c0.g, dg, k), RoundedSum(c0.b, db, k));
}

} // namespace tint
