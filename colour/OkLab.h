#pragma once

#include "Color15bit.h"

#include <array>
#include <span>
#include <vector>

namespace tint {

// A colour in the OKLab space: L is perceived lightness, 0 for black and 1 for white; a and b are the
// green-red and blue-yellow opponent axes.
struct TOkLab
{
    long double L = 0;
    long double a = 0;
    long double b = 0;
};

// Gamma-encoded sRGB, each channel 0..1 (outside that range when a colour lies out of gamut).
struct TSrgb
{
    long double r = 0;
    long double g = 0;
    long double b = 0;
};

TOkLab SrgbToOkLab(const TSrgb &colour);
TSrgb OkLabToSrgb(const TOkLab &colour);

// The OKLab colour of a display colour, whose 8-bit channels are taken as sRGB.
TOkLab DisplayToOkLab(QRgb display);

// The OKLab lightness of each of a hue's 32 display colours.
std::array<long double, ColorsPerHue> HueLightness(std::span<const Color15, ColorsPerHue> colours);

// Which way a hue's lightness runs, judged by its two ends alone.
enum class TLightnessRun
{
    Rising, // the last colour is lighter than the first
    Falling, // the last colour is darker than the first
    EndsEqual, // the ends are equally light, but not every colour is
    Flat, // every colour is equally light
};

// How a hue's lightness runs, and the steps that go against it.
struct TLightnessTrend
{
    TLightnessRun run = TLightnessRun::Flat;
    // The indices i (1..31) whose step from colour i - 1 goes against the run: darker in a rising
    // ramp, lighter in a falling one, in increasing order. With equal ends a ramp is taken to rise, as
    // shading uses colour 0 for the darkest level, so its darker steps are the ones named. Equal
    // neighbours are never a reversal.
    std::vector<int> reversals;

    bool operator==(const TLightnessTrend &) const = default;
};

TLightnessTrend LightnessTrend(std::span<const Color15, ColorsPerHue> colours);

// Replaces the run lo..hi (lo < hi) of a hue's colours by a gradient that is straight in OKLab: colour
// lo + k becomes the mix at k / (hi - lo) of the two end colours, brought back to sRGB, clamped to
// 0..255 and stored as the nearest 5-bit channel, min(31, (v + 4) div 8). The ends keep their colour;
// every word of the run has bit 15 clear, and the colours outside it stay as they were.
void SpreadInLightness(std::span<Color15, ColorsPerHue> colours, int lo, int hi);

} // namespace tint
