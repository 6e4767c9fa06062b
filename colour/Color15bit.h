#pragma once

#include <QRgb>
#include <QtGlobal>

#include <algorithm>
#include <array>

class QPainter;

namespace tint {

// A 15-bit colour word: bits 10-14 red, 5-9 green, 0-4 blue. Bit 15 is carried but never shown.
using Color15 = quint16;

// A hue's ramp: 32 colours, index 0 first.
constexpr int ColorsPerHue = 32;
using TRamp = std::array<Color15, ColorsPerHue>;

// Three 5-bit channels, each 0..31.
struct RGB5
{
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    friend bool operator==(const RGB5 &, const RGB5 &) = default;
};

constexpr int HueSteps = 186;

constexpr RGB5 SplitColor15(Color15 w)
{
    return {quint8((w >> 10) & 31), quint8((w >> 5) & 31), quint8(w & 31)};
}

constexpr Color15 MakeColor15(int r, int g, int b)
{
    return Color15(r * 1024 + g * 32 + b);
}

// The 5-bit channel nearest to an 8-bit one shown as 8 x channel: 4 and up round up, 252 and up
// stay 31.
constexpr int Channel5Of8(int v)
{
    return std::min(31, (v + 4) / 8);
}

// The display colour of three 5-bit channels: each channel times 8, so 31 shows as 248.
constexpr QRgb RGB5ToColor(int r, int g, int b)
{
    return qRgb(8 * r, 8 * g, 8 * b);
}

constexpr QRgb Color15ToColor(Color15 w)
{
    const RGB5 c = SplitColor15(w);
    return RGB5ToColor(c.r, c.g, c.b);
}

// The full-intensity colour of hue step h. Any 16-bit value is brought onto the circle first.
RGB5 HueToRGB(qint16 h);

// The hue step of a full-intensity triple. Throws TintError when no channel is 31.
qint16 RGBToHue(quint8 r, quint8 g, quint8 b);

QRgb HueToColor(qint16 h);

// Paints the hue ring of radius r and width m into the square (0, 0)-(2r, 2r), over a fill of
// background. The painter's state is saved and restored; antialiasing is switched off while painting.
void DrawHueWheel(QPainter &painter, int r, int m, QRgb background);

} // namespace tint
