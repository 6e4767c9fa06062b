/*
 * Checks SpreadColors, which rewrites swatches lo to hi of a Color15 array as an even run between
 * the two end colours. The cases check that halves round to even, that the ends and the run lose
 * bit 0x8000 while swatches outside keep it, that a second spread changes nothing, and that every
 * red pair and run length matches a per-swatch extended-precision sum.
 */
#include "colour/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <vector>

using namespace tint;

namespace {

// One spread: the red values at the two ends, the inclusive indices lo and hi into a 32-swatch
// array, and the reds expected from lo to hi.
struct SpreadCase
{
    const char *what;
    int from, to; // red channel at the two ends
    int lo, hi;
    std::vector<int> reds;
};

std::vector<int> RedsAfterSpread(const SpreadCase &c)
{
    // Zeroed so green and blue stay 0 and only red varies along the run.
    Color15 colors[32] = {};
    colors[c.lo] = MakeColor15(c.from, 0, 0);
    colors[c.hi] = MakeColor15(c.to, 0, 0);
    SpreadColors(colors, c.lo, c.hi);
    std::vector<int> reds;
    for (int i = c.lo; i <= c.hi; ++i)
        reds.push_back(SplitColor15(colors[i]).r);
    return reds;
}

} // namespace

TEST(Spread, RoundsEachSwatchHalfToEvenAfterTheStoredStep)
{
    // Worked: black to red over five has step 31/4 = 7.75, so the inner swatches are 7.75, 15.5
    // and 23.25, which round to 8, 16 and 23.
    const SpreadCase cases[] = {
        {"black to red over five", 0, 31, 0, 4, {0, 8, 16, 23, 31}}, // 15.5 goes to 16
        {"0 to 1 over three", 0, 1, 0, 2, {0, 0, 1}}, // 0.5 goes to 0
        // The step stored as a double lies just above 5/6, so 2.5 comes out a little more.
        {"0 to 5 over seven", 0, 5, 0, 6, {0, 1, 2, 3, 3, 4, 5}},
        {"31 to 0 over seven", 31, 0, 0, 6, {31, 26, 21, 15, 10, 5, 0}},
        {"0 to 31 over seven", 0, 31, 0, 6, {0, 5, 10, 16, 21, 26, 31}},
        {"a run in the middle", 2, 12, 10, 15, {2, 4, 6, 8, 10, 12}},
        {"the whole strip", 31, 0, 0, 31,
            {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                6, 5, 4, 3, 2, 1, 0}},
    };
    for (const SpreadCase &c : cases)
        EXPECT_EQ(RedsAfterSpread(c), c.reds) << c.what;
}

TEST(Spread, EndsKeepTheirColorButLoseBit15AndOutsideIsUntouched)
{
    Color15 colors[32];
    for (int i = 0; i < 32; ++i)
        colors[i] = Color15(0x8000 | MakeColor15(i, 31 - i, 7));
    colors[3] = 0x8000 | MakeColor15(1, 2, 3);
    colors[9] = 0x8000 | MakeColor15(25, 20, 15);
    SpreadColors(colors, 3, 9);
    EXPECT_EQ(colors[3], MakeColor15(1, 2, 3));
    EXPECT_EQ(colors[9], MakeColor15(25, 20, 15));
    // All three channels spread. At k = 3 of six steps, red is 1 + 3*4 = 13, green 2 + 3*3 = 11
    // and blue 3 + 3*2 = 9, and bit 15 is gone here too.
    EXPECT_EQ(colors[6], MakeColor15(13, 11, 9));
    EXPECT_EQ(colors[2], 0x8000 | MakeColor15(2, 29, 7));
    EXPECT_EQ(colors[10], 0x8000 | MakeColor15(10, 21, 7));

    // Spreading the same run again changes nothing more.
    Color15 again[32];
    std::copy(std::begin(colors), std::end(colors), again);
    SpreadColors(again, 3, 9);
    EXPECT_TRUE(std::equal(std::begin(colors), std::end(colors), again));
}

// Every pair of channel values over every run length, against the sum taken in x86-64 extended
// precision, whose 64-bit significand holds it exactly.
TEST(Spread, EqualsTheExtendedPrecisionSumForEveryChannelPairAndRun)
{
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        GTEST_SKIP() << "this host has no extended precision to compare with";
    } else {
        for (int from = 0; from < 32; ++from) {
            for (int to = 0; to < 32; ++to) {
                for (int hi = 1; hi < 32; ++hi) {
                    Color15 colors[32] = {};
                    colors[0] = MakeColor15(from, 0, 0);
                    colors[hi] = MakeColor15(to, 0, 0);
                    SpreadColors(colors, 0, hi);
                    // The step is taken in double, as SpreadColors stores it, and is then
                    // multiplied in long double. nearbyint in the default rounding mode sends each
                    // half to even.
                    const double step = double(to - from) / hi;
                    for (int k = 0; k <= hi; ++k) {
                        const long double sum
                            = static_cast<long double>(from) + static_cast<long double>(k) * step;
                        ASSERT_EQ(SplitColor15(colors[k]).r, int(std::nearbyint(sum)))
                            << from << " to " << to << " over " << hi << ", swatch " << k;
                    }
                }
            }
        }
    }
}
