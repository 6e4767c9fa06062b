#pragma once

#include "Color15bit.h"

namespace tint {

// Replaces colours[lo..hi] (lo < hi) by the linear gradient between its two ends, channel by channel.
// The step of each channel is a 64-bit double; each swatch's value is the exact sum of the start and
// that step times its index, rounded half to even. Every written word, both ends included, has bit 15 clear.
void SpreadColors(Color15 *colors, int lo, int hi);

} // namespace tint
