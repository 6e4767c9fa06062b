/*
 * Maps a point of the intensity/saturation triangle to its levels, and maps levels back to a point
 * and to a hue's 0..31 colour. Both directions scale by n = 2^bits over the control's size and
 * round half to even, and saturation never exceeds intensity.
 */
#include "IntSatGeometry.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace tint {

namespace {

long double Levels(int bitsPerColor)
{
    return std::ldexp(1.0L, bitsPerColor);
}

} // namespace

TIntSatLevels LevelsAtPoint(int x, int y, int width, int height, int bitsPerColor)
{
    const long double n = Levels(bitsPerColor);
    TIntSatLevels levels;
    levels.IntensityMax = int(n) - 1;
    // With 5 bits and height 64, y = 40 gives 20, and y = 63 gives 31.5, which rounds to 32 and is
    // clamped to 31.
    levels.Intensity = std::min(int(n) - 1, RoundHalfEven(y * (n / height)));
    levels.SaturationMax = levels.Intensity;
    levels.Saturation = std::min(levels.Intensity, RoundHalfEven(x * (n / width)));
    return levels;
}

TIntSatPick PickOfLevels(const TIntSatLevels &levels, qint16 hue, int width, int height, int bitsPerColor)
{
    const long double n = Levels(bitsPerColor);
    const long double sy = n / height;
    const long double sx = n / width;
    TIntSatPick pick;
    pick.Point = QPoint(RoundHalfEven(levels.Saturation / sx), RoundHalfEven(levels.Intensity / sy));
    // A zero maximum would divide by zero below, so only the point is set.
    if (levels.IntensityMax == 0 || levels.SaturationMax == 0)
        return pick;

    const RGB5 full = HueToRGB(hue);
    const long double t = 31.0L * levels.Intensity / levels.IntensityMax;
    // A channel of the hue scaled to the intensity, then moved towards the grey t by the saturation.
    const auto channel = [&](int c0) {
        const long double h = static_cast<long double>(c0 * levels.Intensity) / levels.IntensityMax;
        return quint8(RoundHalfEven(levels.Saturation * (t - h) / levels.SaturationMax + h));
    };
    pick.Color = {channel(full.r), channel(full.g), channel(full.b)};
    return pick;
}

} // namespace tint
