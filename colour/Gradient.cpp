#include "Gradient.h"

#include <cmath>

namespace tint {

void SpreadColours(Color15 *colours, int lo, int hi)
{
    const RGB5 c0 = SplitColor15(colours[lo]);
    const RGB5 c1 = SplitColor15(colours[hi]);
    const int steps = hi - lo;
    // The step is rounded to a double on purpose: when steps is not a power of two it lies slightly
    // off the true quotient, and halfway values follow that error rather than going to even.
    const double dr = double(c1.r - c0.r) / steps;
    const double dg = double(c1.g - c0.g) / steps;
    const double db = double(c1.b - c0.b) / steps;
    const auto at = [](int start, double step, int k) {
        return int(std::nearbyint(static_cast<long double>(start) + static_cast<long double>(k) * step));
    };
    for (int k = 0; k <= steps; ++k)
        colours[lo + k] = MakeColor15(at(c0.r, dr, k), at(c0.g, dg, k), at(c0.b, db, k));
}

} // namespace tint
