#include "IntSatGeometry.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace tint {

namespace {

    int RoundToInt(long double v)
    {
        return int(std::nearbyint(v));
    }

    long double Levels(int bitsPerColor)
    {
        return std::ldexp(1.0L, bitsPerColor);
    }

    // Channel of the pixel x in a row whose left end is c and whose grey is l.
    quint32 TriangleChannel(long double c, long double l, int x, int y)
    {
        return quint32(std::min(255, RoundToInt(c + x * (l - c) / (y + 1))));
    }

} // namespace

TIntSatLevels LevelsAtPoint(int x, int y, int width, int height, int bitsPerColor)
{
    const long double n = Levels(bitsPerColor);
    TIntSatLevels levels;
    levels.IntensityMax = int(n) - 1;
    levels.Intensity = std::min(int(n) - 1, RoundToInt(y * (n / height)));
    levels.SaturationMax = levels.Intensity;
    levels.Saturation = std::min(levels.Intensity, RoundToInt(x * (n / width)));
    return levels;
}

TIntSatPick PickOfLevels(const TIntSatLevels &levels, qint16 hue, int width, int height, int bitsPerColor)
{
    const long double n = Levels(bitsPerColor);
    const long double sy = n / height;
    const long double sx = n / width;
    TIntSatPick pick;
    pick.Point = QPoint(RoundToInt(levels.Saturation / sx), RoundToInt(levels.Intensity / sy));
    if (levels.IntensityMax == 0 || levels.SaturationMax == 0)
        return pick;

    const RGB5 full = HueToRGB(hue);
    const long double t = 31.0L * levels.Intensity / levels.IntensityMax;
    // A channel of the hue scaled to the intensity, then moved towards the grey t by the saturation.
    const auto channel = [&](int c0) {
        const long double h = static_cast<long double>(c0 * levels.Intensity) / levels.IntensityMax;
        return quint8(RoundToInt(levels.Saturation * (t - h) / levels.SaturationMax + h));
    };
    pick.Color = {channel(full.r), channel(full.g), channel(full.b)};
    return pick;
}

void RenderIntSatTriangle(QImage &image, qint16 hue, QRgb background)
{
    const RGB5 full = HueToRGB(hue);
    const int width = image.width();
    const int height = image.height();
    const QRgb fill = background | 0xff000000u;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(row, row + width, fill);
        const long double l = 256.0L * y / height;
        const long double cr = 8.0L * full.r * y / height;
        const long double cg = 8.0L * full.g * y / height;
        const long double cb = 8.0L * full.b * y / height;
        const int last = std::min(y, width - 1);
        for (int x = 0; x <= last; ++x) {
            row[x] = 0xff000000u | TriangleChannel(cr, l, x, y) << 16 | TriangleChannel(cg, l, x, y) << 8
                | TriangleChannel(cb, l, x, y);
        }
    }
}

} // namespace tint
