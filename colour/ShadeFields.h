#pragma once

#include <QtGlobal>

#include <vector>

namespace tint {

// A picture of shade levels, 0 darkest to 31 lightest: a hue shows it by painting level i in its
// colour i. The samples are square and worked out from a surface lit from the upper left; a picture
// of the user's becomes one of its own size. Pixels that show the background hold -1.
struct TShadeField
{
    int width = 0;
    int height = 0;
    std::vector<qint8> levels; // row by row, width * height

    int Level(int x, int y) const { return levels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

constexpr int ShadeLevels = 32;

// A ball, with a highlight towards the light and a rim lit from behind on its shadow side.
TShadeField SphereField(int side);
// A cloth hanging from a rod, draped in folds that widen towards its hem.
TShadeField ClothField(int side);
// A bevelled board with raised rounded letters and two nails.
TShadeField SignField(int side);

} // namespace tint
