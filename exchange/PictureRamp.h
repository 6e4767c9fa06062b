#pragma once

#include "colour/Color15bit.h"

#include <array>

namespace tint {

// The 32 display colours sampled at even steps along a line drawn over a picture, in the line's order.
using TSampledColors = std::array<QRgb, ColorsPerHue>;

// The working colours that samples make, in the samples' order, bit 15 clear. Without snapAlongPath
// each sample is quantised as palette import does and the 32 go through the stretch of the palette
// fits, so colour i is sample i's 15-bit colour. With snapAlongPath the samples' OKLab colours are the
// ideals of the ramp maker's snap, which picks the 15-bit colours nearest to them whose lightness never
// falls (a line drawn from light to dark is snapped from its light end, and the ramp keeps the line's
// order); throws TintError when the samples rise and fall in lightness too far for any such choice.
TRamp RampFromSamples(const TSampledColors &samples, bool snapAlongPath);

} // namespace tint
