#pragma once

#include "Color15bit.h"

namespace tint {

// The nearest 15-bit colour to a display colour under Color15ToColor's 8 x channel, so that every
// exported colour comes back exactly. Bit 15 is clear.
constexpr Color15 NearestColor15(int red, int green, int blue)
{
    return MakeColor15(Channel5Of8(red), Channel5Of8(green), Channel5Of8(blue));
}

} // namespace tint
