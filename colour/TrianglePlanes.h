#pragma once

#include "Color15bit.h"

#include <QSize>

#include <array>
#include <vector>

class QImage;

namespace tint {

// The intensity/saturation triangle of a control size, kept as one byte plane per 5-bit channel
// level: every pixel channel of the triangle depends only on the level of that channel in the hue's
// full-intensity triple, and on the pixel's place. A plane is worked out the first time a hue needs
// it, so painting any hue after that only combines three planes.
class TTrianglePlanes
{
public:
    explicit TTrianglePlanes(QSize size = {});

    QSize Size() const { return m_size; }

    // Paints the triangle of a hue into image (Format_RGB32, of this size); everything right of the
    // diagonal gets background.
    void Render(QImage &image, qint16 hue, QRgb background);

private:
    const quint8 *Plane(int level);

    QSize m_size;
    std::array<std::vector<quint8>, 32> m_planes;
};

// One channel of the triangle's pixel (x, y), x <= y, for a channel at level (0..31) of the full
// hue: rows brighten downward towards the grey 256 y / height, and each row runs from the hue's colour
// at x = 0 towards that grey, stopping one step short of it. Values above 255 are clamped.
quint8 TriangleChannel(int level, int x, int y, int height);

} // namespace tint
