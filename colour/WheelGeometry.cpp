/*
 * Maps wheel positions to hue steps and hue steps back to marker offsets. It also splits a 15-bit
 * colour into the hue, intensity and saturation the selector uses.
 */
#include "WheelGeometry.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tint {

namespace {

// The colour arithmetic keeps its channel values, extremes and stretched values as 64-bit
// doubles, while each expression is evaluated in extended precision.
double Stored(long double v)
{
    return double(v);
}

} // namespace

qint16 PointToHue(int c, int x, int y)
{
    const int dx = x - c;
    // Screen y grows downward, so it is flipped to make up positive for atan.
    const int dy = c - y;
    long double deg;
    if (dx != 0) {
        deg = std::atan(static_cast<long double>(dy) / dx) * 180 / std::numbers::pi_v<long double>;
        if (dx < 0)
            deg += 180;
        while (deg < 0)
            deg += 360;
    } else {
        // The centre has dy 0 and so takes 270 degrees, which is straight down.
        deg = dy > 0 ? 90 : 270;
    }
    int h = 185 - RoundHalfEven(deg * HueSteps / 360);
    while (h >= HueSteps)
        h -= HueSteps;
    while (h < 0)
        h += HueSteps;
    return qint16(h);
}

QPoint HueMarkerOffset(qint16 h, int radius)
{
    const long double a = 2 * h * std::numbers::pi_v<long double> / HueSteps;
    return QPoint(RoundHalfEven(radius * std::cos(a)), RoundHalfEven(radius * std::sin(a)));
}

// Example: r 20, g 10, b 5 gives intensity 20 and saturation 5. The stretch makes g 6.667 and b 0,
// so the full triple is 31, 10, 0.
THueIntSat DecomposeColor15(Color15 color)
{
    const RGB5 c = SplitColor15(color);
    double r = c.r;
    double g = c.g;
    double b = c.b;
    const double mx = std::max({0.0, r, g, b});
    const double mn = std::min({255.0, r, g, b});

    THueIntSat result;
    result.Intensity = RoundHalfEven(mx);
    if (mx != mn) {
        const auto stretch
            = [&](double v) { return Stored(static_cast<long double>(mx) * (v - mn) / (mx - mn)); };
        r = stretch(r);
        g = stretch(g);
        b = stretch(b);
        result.Saturation = RoundHalfEven(mn);
    } else {
        result.Saturation = result.Intensity;
    }
    if (mx != 0) {
        const auto full = [&](double v) { return quint8(RoundHalfEven(31.0L * v / mx)); };
        result.Hue = RGBToHue(full(r), full(g), full(b));
    }
    return result;
}

} // namespace tint
