/*
 * Builds and paints a hue's intensity/saturation triangle from cached per-level byte planes.
 * Render asks Plane for the three planes named by the hue's 5-bit channel levels. Each plane is
 * computed by TriangleChannel on first use and then reused, so all later hues only combine cached
 * bytes.
 */
#include "TrianglePlanes.h"

#include "base/Rounding.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace tint {

quint8 TriangleChannel(int level, int x, int y, int height)
{
    // The division runs in long double before rounding. Example: for height 128, y 64 and level
    // 31, grey is 128 and start 124, so x = 0 gives 124.
    const long double grey = 256.0L * y / height;
    const long double start = 8.0L * level * y / height;
    return quint8(std::min(255, RoundHalfEven(start + x * (grey - start) / (y + 1))));
}

TTrianglePlanes::TTrianglePlanes(QSize size)
    : m_size(size)
{ }

const quint8 *TTrianglePlanes::Plane(int level)
{
    std::vector<quint8> &plane = m_planes[std::size_t(level)];
    // An empty vector marks a level not yet built. Only cells with x <= y are filled; the others
    // stay zero and Render never reads them.
    if (plane.empty()) {
        const int width = m_size.width();
        const int height = m_size.height();
        plane.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            const int last = std::min(y, width - 1);
            for (int x = 0; x <= last; ++x)
                plane[std::size_t(y) * std::size_t(width) + std::size_t(x)]
                    = TriangleChannel(level, x, y, height);
        }
    }
    return plane.data();
}

void TTrianglePlanes::Render(QImage &image, qint16 hue, QRgb background)
{
    const RGB5 full = HueToRGB(hue);
    const quint8 *red = Plane(full.r);
    const quint8 *green = Plane(full.g);
    const quint8 *blue = Plane(full.b);
    const int width = m_size.width();
    // The background is forced opaque, since Format_RGB32 expects alpha 0xff.
    const QRgb fill = background | 0xff000000u;
    for (int y = 0; y < m_size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const std::size_t at = std::size_t(y) * std::size_t(width);
        const int count = std::min(y + 1, width);
        for (int x = 0; x < count; ++x)
            row[x] = 0xff000000u | QRgb(red[at + x]) << 16 | QRgb(green[at + x]) << 8 | blue[at + x];
        std::fill(row + count, row + width, fill);
    }
}

} // namespace tint
