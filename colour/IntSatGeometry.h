#pragma once

#include "Color15bit.h"

#include <QPoint>

namespace tint {

// The levels of the intensity/saturation triangle. Intensity is the level of the brightest channel,
// Saturation that of the dimmest; levels run 0..2^bits - 1.
struct TIntSatLevels
{
    int Intensity = 0;
    int IntensityMax = 0;
    int Saturation = 0;
    int SaturationMax = 0;
};

// Where a set of levels lies in a width x height control, and the colour it stands for.
struct TIntSatPick
{
    QPoint Point;
    RGB5 Color;
};

// The levels picked at a point of the triangle (0 <= x <= y < height).
TIntSatLevels LevelsAtPoint(int x, int y, int width, int height, int bitsPerColor);

// The point and the 0..31 colour of the levels for a hue. Levels whose maxima are 0 give black.
TIntSatPick PickOfLevels(const TIntSatLevels &levels, qint16 hue, int width, int height, int bitsPerColor);

} // namespace tint
