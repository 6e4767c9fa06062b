#pragma once

#include "Color15bit.h"
#include "OkLab.h"

#include <array>
#include <span>
#include <vector>

namespace tint {

// The 32 colours a ramp aims at, index 0 the darkest.
using TIdealRamp = std::array<TOkLab, ColorsPerHue>;

// How a ramp is made from its base colour.
struct TRampSettings
{
    long double dark = 0.15L; // the OKLab lightness of index 0, or the base's when the base is darker
    long double light = 0.95L; // the OKLab lightness of index 31, or the base's when the base is lighter
    long double shift = 20; // degrees the hue turns at each end: toward 70 at the light, 265 at the dark
};

// Throws TintError naming the setting that is out of range: each end within 0..1, dark below light,
// the shift within 0..180 degrees.
void CheckRampSettings(const TRampSettings &settings);

// The ideal ramp of a base colour: even steps of OKLab lightness from the dark end to the light, the
// base's own colour at the step whose lightness is nearest the base's, the hue turned toward the ends'
// hues in proportion to the distance from that step, the chroma highest at that step, and every colour
// inside the sRGB gamut. Throws TintError for settings out of range.
struct TRampIdeal
{
    TIdealRamp points {};
    int baseIndex = 0;
};
TRampIdeal IdealRamp(Color15 base, const TRampSettings &settings);

// The colour of lightness L with the OKLCH hue and chroma of `colour`, the chroma lowered as far as the
// sRGB gamut demands (by the bisection that keeps the ideal ramps in gamut).
TOkLab WithLightness(const TOkLab &color, long double L);

// A colour that a snap must keep at its index.
struct TFixedColor
{
    int index = 0;
    Color15 color = 0;
};

// The stored colours of a snap: one for each ideal, with their total OKLab distance to the ideals and
// the number of steps that do not rise above the one before (0 when the lightness rises strictly).
struct TSnappedColors
{
    std::vector<Color15> colors;
    long double totalDistance = 0;
    int sharedSteps = 0;
};

// The best choice of one of candidates[i] for each ideal i: among the choices whose OKLab lightness
// never falls from step to step, those with the fewest steps that keep the lightness of the one before
// (none when a strictly rising choice exists), and among them the least total OKLab distance to the
// ideals. Throws TintError when every choice falls somewhere.
TSnappedColors SnapToCandidates(
    std::span<const TOkLab> ideals, std::span<const std::vector<Color15>> candidates);

// The best 15-bit colours, bit 15 clear, for ideals whose lightness rises: SnapToCandidates over the
// colours within two 5-bit levels in each channel of each ideal's rounded colour, and the fixed
// colours, which are the only candidates at their own indices and candidates at every other (so that a
// choice that never falls exists whenever the fixed colours themselves never fall). Throws TintError
// when they do; a run that falls is snapped reversed, as SpreadInLightness does.
TSnappedColors SnapRamp(std::span<const TOkLab> ideals, std::span<const TFixedColor> fixed);

// A ramp made from a base colour.
struct TRampResult
{
    TIdealRamp ideal {};
    TRamp colors {};
    int baseIndex = 0;
    long double totalDistance = 0;
    int sharedSteps = 0;
};

// The ideal ramp of base and its snap to 15-bit colours, the base kept at its step. Throws TintError for
// settings out of range.
TRampResult MakeRamp(Color15 base, const TRampSettings &settings);

// Replaces the run lo..hi (lo < hi) of a hue's colours by a gradient that is straight in OKLab: colour
// lo + k is snapped (as SnapRamp does, both ends kept) to the mix at k / (hi - lo) of the two end
// colours, so that the lightness moves strictly from one end's to the other's wherever the 15-bit grid
// allows it. The ends keep their colour; every word of the run has bit 15 clear, and the colours outside
// it stay as they were.
void SpreadInLightness(std::span<Color15, ColorsPerHue> colors, int lo, int hi);

} // namespace tint
