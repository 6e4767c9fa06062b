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

TOkLab SrgbToOkLab(const TSrgb &color);
TSrgb OkLabToSrgb(const TOkLab &color);

// Whether a colour lies inside the sRGB gamut: each channel within -slack..1 + slack in linear light.
bool InSrgbGamut(const TOkLab &color, long double slack);

// The OKLab colour of a display colour, whose 8-bit channels are taken as sRGB.
TOkLab DisplayToOkLab(QRgb display);

// The OKLab colour of a 15-bit colour's display colour (8 x channel); bit 15 is ignored. Every judgement
// of a stored colour (its lightness, its distance to another) reads this one table of all 32,768, made
// on the first call.
const TOkLab &OkLabOf(Color15 color);

// The same table in floats, each coordinate the nearest float to OkLabOf's: for the first look of
// checks over millions of colours, which settle by OkLabOf wherever the floats' rounding could decide
// otherwise. Indexed by a 15-bit colour with bit 15 clear.
struct TOkLabF
{
    float L = 0;
    float a = 0;
    float b = 0;
};
using TOkLabFloatTable = std::array<TOkLabF, 32768>;
const TOkLabFloatTable &OkLabFloatTable();

// The squared OKLab distance of two colours of the float table, inline for the loops over millions.
inline float OkLabSquaredDistance(const TOkLabF &x, const TOkLabF &y)
{
    const float dL = x.L - y.L;
    const float da = x.a - y.a;
    const float db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// The Euclidean distance of two colours in OKLab, the measure of how far apart they look.
long double OkLabDistance(const TOkLab &x, const TOkLab &y);

// Whether two colours lie at most `distance` apart, as OkLabDistance measures, without its square
// root: the test that checks over millions of colours make.
bool OkLabWithin(const TOkLab &x, const TOkLab &y, long double distance);

// The 15-bit colour that the channels of an OKLab colour round to: brought to sRGB, clamped to 0..255
// and each stored as the nearest 5-bit channel, min(31, (v + 4) div 8). Not the nearest colour in
// OKLab, only the plain rounding.
Color15 RoundToColor15(const TOkLab &color);

// The OKLab lightness of each of a hue's 32 display colours.
std::array<long double, ColorsPerHue> HueLightness(std::span<const Color15, ColorsPerHue> colors);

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

TLightnessTrend LightnessTrend(std::span<const Color15, ColorsPerHue> colors);

} // namespace tint
