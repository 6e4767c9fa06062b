#include "colour/ShadeFields.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <cmath>
#include <set>

using namespace tint;

namespace {

struct FieldCase
{
    const char *what;
    TShadeField (*make)(int side);
};

const FieldCase Fields[] = {{"sphere", SphereField}, {"cloth", ClothField}, {"sign", SignField}};

// The mean level over the covered pixels of one quarter: 0 upper left, 1 upper right, 2 lower left,
// 3 lower right.
double MeanLevel(const TShadeField &field, int quarter)
{
    const int half = field.width / 2;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < half; ++y) {
        for (int x = 0; x < half; ++x) {
            const int level = field.Level(x + half * (quarter % 2), y + half * (quarter / 2));
            if (level >= 0) {
                sum += level;
                ++count;
            }
        }
    }
    return count ? sum / count : -1;
}

} // namespace

TEST(ShadeFields, EachObjectUsesMostLevelsAndIsLitFromTheUpperLeft)
{
    for (const FieldCase &c : Fields) {
        const TShadeField field = c.make(80);
        ASSERT_EQ(field.levels.size(), 80u * 80u) << c.what;
        std::set<int> levels;
        int covered = 0;
        for (const qint8 level : field.levels) {
            ASSERT_GE(level, -1) << c.what;
            ASSERT_LT(level, ShadeLevels) << c.what;
            if (level >= 0) {
                levels.insert(level);
                ++covered;
            }
        }
        // Enough of the ramp shows to judge it, and the object leaves room for the background.
        EXPECT_GE(levels.size(), 20u) << c.what;
        EXPECT_GT(covered, 80 * 80 / 4) << c.what;
        EXPECT_LT(covered, 80 * 80) << c.what;
        // The cloth's folds face both ways alike; the ball and the board are lighter towards the light.
        if (c.make != ClothField) {
            EXPECT_GT(MeanLevel(field, 0), MeanLevel(field, 3)) << c.what;
        }
    }
}

TEST(ShadeFields, TheSphereIsARoundDiscWithItsHighlightTowardsTheLight)
{
    const TShadeField field = SphereField(80);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const double r = std::hypot(x + 0.5 - 40, y + 0.5 - 40);
            EXPECT_EQ(field.Level(x, y) >= 0, r <= 0.42 * 80) << x << "," << y;
        }
    }
    int brightest = 0;
    QPoint at;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (field.Level(x, y) > brightest) {
                brightest = field.Level(x, y);
                at = QPoint(x, y);
            }
        }
    }
    EXPECT_EQ(brightest, ShadeLevels - 1);
    EXPECT_LT(at.x(), 40);
    EXPECT_LT(at.y(), 40);
}
