#pragma once

// The tables of the Problems dock's tests: clean ramps, and the same with a problem of each kind.

#include "huefile/HueValue.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace tint::test {

// A ramp that climbs one red level a step and one blue level every fourth; no two seeds under 16
// make near-copies of each other. Its name is an empty one, which an edit writes.
inline THueValue Climb(int seed)
{
    THueValue hue {{}, QString()};
    for (int i = 0; i < ColorsPerHue; ++i)
        hue.Colors[std::size_t(i)] = MakeColor15(i, (seed * 7) % 32, (seed * 3) % 16 + i / 4);
    return hue;
}

// Sixteen clean ramps; with `planted`, hue 2 ("Sunset") collapsed at 10-12, hue 5 reversed by a swap
// of colours 20 and 24, a stray blue at colour 15 of hue 9 and hue 12 a near-copy of hue 3.
inline std::vector<THueValue> Ramps(bool planted)
{
    std::vector<THueValue> hues;
    for (int h = 0; h < 16; ++h)
        hues.push_back(Climb(h));
    if (!planted)
        return hues;
    hues[2].Name = QStringLiteral("Sunset");
    hues[2].Colors[11] = hues[2].Colors[12] = hues[2].Colors[10];
    std::swap(hues[5].Colors[20], hues[5].Colors[24]);
    hues[9].Colors[15] = MakeColor15(0, 0, 31);
    hues[12] = hues[3];
    hues[12].Colors[9] ^= 1;
    return hues;
}

// The dock's lines for the planted problems, in its order.
inline const QStringList PlantedLines = {
    "hue 2: colours 10-12 are one colour (Sunset)",
    "hue 3 is a near-copy of hue 12",
    "hue 5: the lightness runs backwards over colours 20-21",
    "hue 5: the lightness runs backwards over colours 23-24",
    "hue 9: the lightness runs backwards over colours 14-15",
    "hue 9: a jump over colours 14-16",
    "hue 12 is a near-copy of hue 3",
};

} // namespace tint::test
