#pragma once

#include <cmath>
#include <concepts>

namespace tint {

// The nearest integer, a half to the even one (2.5 gives 2, 3.5 gives 4): the rounding every
// computed channel, level and point takes. std::nearbyint rounds so under the default rounding
// mode, which nothing here changes.
template<std::floating_point T> int RoundHalfEven(T v)
{
    return int(std::nearbyint(v));
}

} // namespace tint
