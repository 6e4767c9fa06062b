#include "colour/OkLab.h"
#include "colour/Ramp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tint;

namespace {

// The spread as a value, to compare whole ramps.
TRamp SpreadCopy(TRamp colors, int lo, int hi)
{
    SpreadInLightness(colors, lo, hi);
    return colors;
}

using Swatches = std::array<Color15, ColorsPerHue>;

Swatches Greys()
{
    Swatches colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = MakeColor15(i, i, i);
    return colors;
}

std::vector<RGB5> RunOf(const Swatches &colors, int lo, int hi)
{
    std::vector<RGB5> run;
    for (int i = lo; i <= hi; ++i)
        run.push_back(SplitColor15(colors[std::size_t(i)]));
    return run;
}

} // namespace

TEST(OkLab, PrimariesWhiteAndBlackGiveThePublishedValues)
{
    struct Case
    {
        const char *what;
        TSrgb srgb;
        TOkLab lab;
    };
    const Case cases[] = {
        {"white", {1, 1, 1}, {1.0, 0.0, 0.0}},
        {"black", {0, 0, 0}, {0.0, 0.0, 0.0}},
        {"red", {1, 0, 0}, {0.627955, 0.224863, 0.125846}},
        {"green", {0, 1, 0}, {0.866440, -0.233888, 0.179498}},
        {"blue", {0, 0, 1}, {0.452014, -0.032457, -0.311528}},
    };
    for (const Case &c : cases) {
        const TOkLab lab = SrgbToOkLab(c.srgb);
        // The references are given to six places, so they are met to half a unit of the last.
        EXPECT_NEAR(double(lab.L), double(c.lab.L), 5e-7) << c.what;
        EXPECT_NEAR(double(lab.a), double(c.lab.a), 5e-7) << c.what;
        EXPECT_NEAR(double(lab.b), double(c.lab.b), 5e-7) << c.what;
        // The two published matrices are each other's inverse to about seven places.
        const TSrgb back = OkLabToSrgb(lab);
        EXPECT_NEAR(double(back.r), double(c.srgb.r), 1e-5) << c.what;
        EXPECT_NEAR(double(back.g), double(c.srgb.g), 1e-5) << c.what;
        EXPECT_NEAR(double(back.b), double(c.srgb.b), 1e-5) << c.what;
    }
}

TEST(OkLab, EveryDisplayColorComesBackToItsOwnWord)
{
    // What the spread relies on for its ends: a run of two is each end mixed with nothing of the
    // other, so it must give every colour back as it was.
    for (int word = 0; word < 0x8000; ++word) {
        Swatches colors {};
        colors[0] = Color15(word);
        colors[1] = Color15(0x7fff - word);
        ASSERT_EQ(SpreadCopy(colors, 0, 1), colors) << word;
    }
}

TEST(OkLab, TheLightnessRunsTheWayOfItsEndsAndOnlyStepsAgainstThatAreReversals)
{
    struct Case
    {
        const char *what;
        bool falling; // the grey ramp from white down to black, else from black up
        std::vector<std::pair<int, Color15>> changes;
        TLightnessRun run;
        std::vector<int> reversals;
    };
    const auto grey = [](int v) { return MakeColor15(v, v, v); };
    const Case cases[] = {
        {"a rising grey ramp", false, {}, TLightnessRun::Rising, {}},
        {"two darker swatches", false, {{7, grey(3)}, {19, grey(10)}}, TLightnessRun::Rising, {7, 19}},
        {"a swatch darker than both neighbours counts once", false, {{12, 0}}, TLightnessRun::Rising, {12}},
        {"a lighter swatch makes its successor a reversal", false, {{12, grey(31)}}, TLightnessRun::Rising,
            {13}},
        {"at the ends", false, {{0, grey(5)}, {31, grey(2)}}, TLightnessRun::Falling,
            {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                28, 29, 30}},
        {"equal neighbours are no reversal", false, {{5, grey(4)}}, TLightnessRun::Rising, {}},
        // Pure blue is darker than a mid grey although its channel is far higher.
        {"a saturated colour in a grey ramp", false, {{16, MakeColor15(0, 0, 31)}}, TLightnessRun::Rising,
            {16}},
        {"a falling grey ramp", true, {}, TLightnessRun::Falling, {}},
        {"a falling ramp with two lighter swatches", true, {{7, grey(30)}, {19, grey(20)}},
            TLightnessRun::Falling, {7, 19}},
        {"a falling ramp with a darker swatch", true, {{10, 0}}, TLightnessRun::Falling, {11}},
        {"equal ends, a hill between", false, {{31, 0}}, TLightnessRun::EndsEqual, {31}},
        {"equal ends, a dip after the first", false, {{0, grey(31)}}, TLightnessRun::EndsEqual, {1}},
    };
    for (const Case &c : cases) {
        Swatches colors = Greys();
        if (c.falling)
            std::reverse(colors.begin(), colors.end());
        for (const auto &[index, color] : c.changes)
            colors[std::size_t(index)] = color;
        const TLightnessTrend trend = LightnessTrend(colors);
        EXPECT_EQ(trend.run, c.run) << c.what;
        EXPECT_EQ(trend.reversals, c.reversals) << c.what;
    }
    Swatches flat {};
    flat.fill(MakeColor15(9, 20, 3));
    EXPECT_EQ(LightnessTrend(flat), (TLightnessTrend {TLightnessRun::Flat, {}}));
}

TEST(OkLab, SpreadInLightnessMixesTheEndsInOkLab)
{
    struct Case
    {
        const char *what;
        RGB5 from, to;
        int lo, hi;
        std::vector<RGB5> run;
    };
    const auto grey = [](int v) { return RGB5 {quint8(v), quint8(v), quint8(v)}; };
    // Even steps in lightness are small steps in the dark channels and larger ones in the light: a
    // channel-wise spread would give 0, 1, 2, ... 31. Near black the grey levels lie too far apart in
    // lightness for even steps, and the run climbs through the nearly grey colours between them rather
    // than repeating black; higher up a nearly grey colour sometimes lies nearer the mix than a grey.
    const std::vector<RGB5> greys {grey(0), {0, 0, 1}, {1, 0, 0}, {0, 1, 1}, grey(1), {1, 2, 2}, {3, 2, 2},
        grey(3), grey(4), grey(5), grey(6), grey(7), grey(8), grey(9), grey(10), {12, 11, 11}, {12, 13, 13},
        grey(14), grey(15), grey(16), grey(17), grey(18), {19, 20, 20}, grey(21), grey(22), grey(23),
        {24, 25, 25}, grey(26), grey(27), {29, 28, 28}, grey(30), grey(31)};
    const Case cases[] = {
        {"black to white over the whole hue", grey(0), grey(31), 0, 31, greys},
        {"red to blue", {31, 0, 0}, {0, 0, 31}, 0, 7,
            {{31, 0, 0}, {27, 7, 10}, {23, 9, 14}, {19, 10, 18}, {15, 10, 21}, {11, 9, 25}, {6, 7, 28},
                {0, 0, 31}}},
        {"red to green, in the middle of the hue", {31, 0, 0}, {0, 31, 0}, 10, 17,
            {{31, 0, 0}, {30, 10, 0}, {28, 15, 0}, {26, 19, 2}, {24, 22, 0}, {21, 25, 0}, {15, 28, 0},
                {0, 31, 0}}},
        {"a run of two keeps both ends", {5, 6, 7}, {25, 26, 27}, 3, 4, {{5, 6, 7}, {25, 26, 27}}},
    };
    for (const Case &c : cases) {
        Swatches colors = Greys();
        colors[std::size_t(c.lo)] = MakeColor15(c.from.r, c.from.g, c.from.b);
        colors[std::size_t(c.hi)] = MakeColor15(c.to.r, c.to.g, c.to.b);
        EXPECT_EQ(RunOf(SpreadCopy(colors, c.lo, c.hi), c.lo, c.hi), c.run) << c.what;
    }
}

TEST(OkLab, SpreadInLightnessMovesFromEndToEndWithoutTurningBack)
{
    struct Case
    {
        const char *what;
        Color15 from, to;
        int lo, hi;
        bool strict; // whether the grid holds enough lightnesses for every step to move
    };
    const Case cases[] = {
        // Rounding each mix stored black on swatches 0 to 3.
        {"black to white", 0, MakeColor15(31, 31, 31), 0, 31, true},
        // Rounding each mix stepped backwards in lightness seven times.
        {"red to cyan", MakeColor15(31, 0, 0), MakeColor15(0, 31, 31), 0, 31, true},
        {"white to black, falling", MakeColor15(31, 31, 31), 0, 0, 31, true},
        {"blue to yellow inside the hue", MakeColor15(0, 0, 31), MakeColor15(31, 31, 0), 3, 28, true},
        {"a grey and a touch bluer", MakeColor15(10, 10, 10), MakeColor15(10, 10, 11), 0, 31, false},
    };
    for (const Case &c : cases) {
        Swatches colors = Greys();
        colors[std::size_t(c.lo)] = c.from;
        colors[std::size_t(c.hi)] = c.to;
        const Swatches spread = SpreadCopy(colors, c.lo, c.hi);
        EXPECT_EQ(spread[std::size_t(c.lo)], c.from) << c.what;
        EXPECT_EQ(spread[std::size_t(c.hi)], c.to) << c.what;
        const long double sign = OkLabOf(c.to).L > OkLabOf(c.from).L ? 1 : -1;
        int still = 0;
        for (int i = c.lo + 1; i <= c.hi; ++i) {
            const long double step
                = sign * (OkLabOf(spread[std::size_t(i)]).L - OkLabOf(spread[std::size_t(i - 1)]).L);
            EXPECT_GE(step, 0) << c.what << " step " << i;
            still += step == 0;
        }
        EXPECT_EQ(still == 0, c.strict) << c.what;
    }
}

TEST(OkLab, TheTableOfStoredColorsHoldsEachDisplayColorsOkLab)
{
    for (int word = 0; word < 0x10000; ++word) {
        const TOkLab expected = DisplayToOkLab(Color15ToColor(Color15(word)));
        const TOkLab &lab = OkLabOf(Color15(word));
        ASSERT_EQ(lab.L, expected.L) << word;
        ASSERT_EQ(lab.a, expected.a) << word;
        ASSERT_EQ(lab.b, expected.b) << word;
    }
}

TEST(OkLab, SpreadInLightnessClearsBit15OnlyInTheRun)
{
    Swatches colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = Color15(0x8000 | MakeColor15(i, 31 - i, 9));
    const Swatches spread = SpreadCopy(colors, 4, 20);
    for (int i = 0; i < ColorsPerHue; ++i) {
        const bool inRun = i >= 4 && i <= 20;
        EXPECT_EQ(spread[std::size_t(i)] & 0x8000, inRun ? 0 : 0x8000) << i;
        if (!inRun || i == 4 || i == 20) {
            EXPECT_EQ(spread[std::size_t(i)] & 0x7fff, colors[std::size_t(i)] & 0x7fff) << i;
        }
    }
    // The lightness of the run rises evenly enough that it never turns back.
    EXPECT_EQ(LightnessTrend(SpreadCopy(Greys(), 0, 31)), (TLightnessTrend {TLightnessRun::Rising, {}}));
}
