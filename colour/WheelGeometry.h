#pragma once

#include "Color15bit.h"

#include <QPoint>

namespace tint {

// The hue step in the direction of (x, y) seen from the centre (c, c). Every point counts, on the
// ring or not; the centre itself gives the step of straight down.
qint16 PointToHue(int c, int x, int y);

// The offset from the wheel's centre of the start of hue step h on a circle of the given radius.
QPoint HueMarkerOffset(qint16 h, int radius);

// A colour as hue step, intensity and saturation on the 5-bit scale.
struct THueIntSat
{
    qint16 Hue = 0;
    int Intensity = 0;
    int Saturation = 0;
};

// Splits a colour word (bit 15 ignored) into the hue, intensity and saturation that pick it again.
THueIntSat DecomposeColor15(Color15 color);

} // namespace tint
