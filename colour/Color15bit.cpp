#include "Color15bit.h"

#include "base/Rounding.h"
#include "base/TintError.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace tint {

RGB5 HueToRGB(qint16 step)
{
    int h = step;
    while (h < -31)
        h += HueSteps;
    while (h > 154)
        h -= HueSteps;
    // Three segments of 62 steps, each centred on a primary: red at 0, green at 62, blue at 124.
    const int segment = h < 31 ? 0 : (h < 93 ? 1 : 2);
    const int d = h - 62 * segment;
    const quint8 up = quint8(d > 0 ? d : 0);
    const quint8 down = quint8(d <= 0 ? -d : 0);
    switch (segment) {
    case 0:
        return {31, up, down};
    case 1:
        return {down, 31, up};
    default:
        return {up, down, 31};
    }
}

qint16 RGBToHue(quint8 r, quint8 g, quint8 b)
{
    if (r == 31)
        return qint16(b != 0 ? 186 - b : g);
    if (g == 31)
        return qint16(r != 0 ? 62 - r : 62 + b);
    if (b == 31)
        return qint16(g != 0 ? 124 - g : 124 + r);
    throw TintError(QCoreApplication::translate("Color15bit", "No maximum specified in RGBToHue"));
}

QRgb HueToColor(qint16 h)
{
    const RGB5 c = HueToRGB(h);
    return RGB5ToColor(c.r, c.g, c.b);
}

namespace {

// Screen angle of a point seen from the centre, counter-clockwise with y up, in 1/16 degree as
// QPainter::drawPie takes it.
int SixteenthsOf(int dx, int dy)
{
    const long double deg = std::atan2(static_cast<long double>(-dy), static_cast<long double>(dx)) * 180
        / std::numbers::pi_v<long double>;
    return RoundHalfEven(deg * 16);
}

// Box of an ellipse or pie whose outline must stay inside the pixels left..right-1, top..bottom-1:
// Qt strokes one pixel beyond the rectangle it is given.
QRect InscribedBox(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

} // namespace

void DrawHueWheel(QPainter &painter, int r, int m, QRgb background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(background), 0, Qt::SolidLine));
    painter.setBrush(QBrush(QColor(background), Qt::SolidPattern));
    painter.fillRect(QRect(0, 0, 2 * r, 2 * r), QColor(background));

    const QRect outer = InscribedBox(0, 0, 2 * r, 2 * r);
    const long double pi = std::numbers::pi_v<long double>;
    for (int i = 0; i < HueSteps; ++i) {
        const long double a1 = 2 * i * pi / HueSteps;
        const long double a2 = (2 * i + 4) * pi / HueSteps;
        const int x1 = RoundHalfEven(r * std::cos(a1)) + r;
        const int y1 = RoundHalfEven(r * std::sin(a1)) + r;
        const int x2 = RoundHalfEven(r * std::cos(a2)) + r;
        const int y2 = RoundHalfEven(r * std::sin(a2)) + r;
        if (x1 == x2 && y1 == y2)
            continue;
        const QColor hue(HueToColor(qint16(i)));
        painter.setPen(QPen(hue, 0, Qt::SolidLine));
        painter.setBrush(QBrush(hue, Qt::SolidPattern));
        // The arc runs counter-clockwise on screen from the radial through (x2, y2) to the one
        // through (x1, y1).
        const int start = SixteenthsOf(x2 - r, y2 - r);
        int span = SixteenthsOf(x1 - r, y1 - r) - start;
        while (span <= 0)
            span += 360 * 16;
        painter.drawPie(outer, start, span);
    }

    painter.setPen(QPen(QColor(background), 0, Qt::SolidLine));
    painter.setBrush(QBrush(QColor(background), Qt::SolidPattern));
    painter.drawEllipse(InscribedBox(m, m, 2 * r - m, 2 * r - m));
    painter.restore();
}

} // namespace tint
