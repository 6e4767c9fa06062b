#pragma once

#include <QtGlobal>

#include <vector>

namespace tint {

// A square picture of shade levels, 0 darkest to 31 lightest, worked out from a surface lit from the
// upper left: a hue shows it by painting level i in its colour i. Pixels the object does not cover
// hold -1.
struct TShadeField
{
    int side = 0;
    std::vector<qint8> levels; // row by row, side * side

    int Level(int x, int y) const { return levels[std::size_t(y * side + x)]; }
};

constexpr int ShadeLevels = 32;

// A ball, with a highlight towards the light and a rim lit from behind on its shadow side.
TShadeField SphereField(int side);
// A cloth hanging from a rod, draped in folds that widen towards its hem.
TShadeField ClothField(int side);
// A bevelled board with raised rounded letters and two nails.
TShadeField SignField(int side);

} // namespace tint
