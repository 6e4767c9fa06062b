#include "colour/Ramp.h"
#include "base/TintError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace tint;

namespace {

long double HueOf(const TOkLab &c)
{
    return std::atan2(c.b, c.a) * 180 / std::numbers::pi_v<long double>;
}

long double ChromaOf(const TOkLab &c)
{
    return std::hypot(c.a, c.b);
}

// The angle between two hues the short way round, 0..180.
long double HueDistance(long double x, long double y)
{
    return std::abs(std::remainder(x - y, 360.0L));
}

// The steps whose lightness does not rise above the one before; -1 when one falls.
int StepsNotRising(const TRamp &colors)
{
    int shared = 0;
    for (int i = 1; i < ColorsPerHue; ++i) {
        const long double before = OkLabOf(colors[std::size_t(i - 1)]).L;
        const long double here = OkLabOf(colors[std::size_t(i)]).L;
        if (here < before)
            return -1;
        shared += here == before;
    }
    return shared;
}

// Within the gamut up to the error of the published matrices, which are each other's inverse to about
// six places: the base's own step holds a display colour brought to OKLab and back.
bool InGamut(const TOkLab &c)
{
    const TSrgb s = OkLabToSrgb(c);
    return std::min({s.r, s.g, s.b}) >= -1e-5L && std::max({s.r, s.g, s.b}) <= 1 + 1e-5L;
}

} // namespace

TEST(Ramp, RisesFromTheDarkEndToTheLightWithTheBaseKeptAndTheHueTurned)
{
    struct Case
    {
        const char *what;
        Color15 base;
    };
    const Case cases[] = {
        {"black", MakeColor15(0, 0, 0)},
        {"white", MakeColor15(31, 31, 31)},
        {"mid grey", MakeColor15(16, 16, 16)},
        {"dark grey", MakeColor15(5, 5, 5)},
        {"red", MakeColor15(31, 0, 0)},
        {"green", MakeColor15(0, 31, 0)},
        {"blue", MakeColor15(0, 0, 31)},
        {"yellow", MakeColor15(31, 31, 0)},
        {"cyan", MakeColor15(0, 31, 31)},
        {"magenta", MakeColor15(31, 0, 31)},
        {"a dull orange, bit 15 set", Color15(0x8000 | MakeColor15(24, 14, 6))},
    };
    const TRampSettings settings;
    for (const Case &c : cases) {
        const TOkLab base = OkLabOf(c.base);
        const TRampResult ramp = MakeRamp(c.base, settings);
        const std::size_t k = std::size_t(ramp.baseIndex);
        EXPECT_EQ(ramp.colors[k], c.base & 0x7fff) << c.what;
        EXPECT_EQ(StepsNotRising(ramp.colors), 0) << c.what;
        EXPECT_EQ(ramp.sharedSteps, 0) << c.what;
        for (const Color15 color : ramp.colors)
            EXPECT_EQ(color & 0x8000, 0) << c.what;

        // The ends lie at the asked lightness, or at the base's when it lies beyond; the ideal steps
        // between are even, and the base's step is the one nearest its lightness.
        const long double dark = std::min(settings.dark, base.L);
        const long double light = std::max(settings.light, base.L);
        long double total = 0;
        for (int i = 0; i < ColorsPerHue; ++i) {
            const TOkLab &ideal = ramp.ideal[std::size_t(i)];
            const long double even = dark + (light - dark) * i / 31;
            EXPECT_LE(
                std::abs(dark + (light - dark) * ramp.baseIndex / 31 - base.L), std::abs(even - base.L));
            if (std::size_t(i) != k) {
                EXPECT_NEAR(double(ideal.L), double(even), 1e-12) << c.what << " step " << i;
            }
            EXPECT_TRUE(InGamut(ideal)) << c.what << " step " << i;
            total += OkLabDistance(OkLabOf(ramp.colors[std::size_t(i)]), ideal);
        }
        EXPECT_NEAR(double(ramp.totalDistance), double(total), 1e-12) << c.what;
        EXPECT_NEAR(double(OkLabOf(ramp.colors[0]).L), double(dark), 0.02) << c.what;
        EXPECT_NEAR(double(OkLabOf(ramp.colors[31]).L), double(light), 0.02) << c.what;
        EXPECT_EQ(ramp.ideal[k].L, base.L) << c.what;

        const bool grey = ChromaOf(base) < 1e-6L;
        for (int i = 0; i < ColorsPerHue; ++i) {
            const TOkLab &ideal = ramp.ideal[std::size_t(i)];
            // A grey has no hue to turn: its ramp stays grey. A colour's chroma is highest at its step.
            if (grey && std::size_t(i) != k) {
                EXPECT_EQ(ChromaOf(ideal), 0) << c.what << " step " << i;
            }
            EXPECT_LE(ChromaOf(ideal), ChromaOf(base) + 1e-12L) << c.what << " step " << i;
        }
        if (grey)
            continue;
        // Warmer toward the light end, cooler toward the dark, by the shift or onto the target.
        for (const auto &[index, target] : {std::pair {31, 70.0L}, std::pair {0, 265.0L}}) {
            const TOkLab &end = ramp.ideal[std::size_t(index)];
            if (std::size_t(index) == k || ChromaOf(end) < 1e-9L)
                continue;
            const long double before = HueDistance(HueOf(base), target);
            EXPECT_NEAR(double(HueDistance(HueOf(end), target)), double(std::max(0.0L, before - 20)), 1e-6)
                << c.what << " end " << index;
        }
    }
}

TEST(Ramp, ANarrowLightnessRangeSharesStepsAndSaysHowMany)
{
    // Black up to a lightness of 0.001: the colours within two levels of black hold too few
    // lightnesses for 32 rising steps.
    const Color15 base = 0;
    const TRampResult ramp = MakeRamp(base, {0, 0.001L, 20});
    EXPECT_EQ(ramp.baseIndex, 0);
    EXPECT_EQ(ramp.colors[std::size_t(ramp.baseIndex)], base);
    EXPECT_GT(ramp.sharedSteps, 0);
    EXPECT_EQ(StepsNotRising(ramp.colors), ramp.sharedSteps);
}

TEST(Ramp, SettingsOutOfRangeAreRefused)
{
    struct Case
    {
        const char *what;
        TRampSettings settings;
    };
    const Case cases[] = {
        {"a dark end below 0", {-0.1L, 0.9L, 20}},
        {"a light end past 1", {0.1L, 1.2L, 20}},
        {"equal ends", {0.5L, 0.5L, 20}},
        {"ends the wrong way round", {0.8L, 0.2L, 20}},
        {"a negative shift", {0.15L, 0.95L, -1}},
        {"a shift past half the circle", {0.15L, 0.95L, 181}},
        {"not a number", {std::nanl(""), 0.95L, 20}},
    };
    for (const Case &c : cases)
        EXPECT_THROW(MakeRamp(MakeColor15(20, 10, 5), c.settings), TintError) << c.what;
}

TEST(Ramp, TheSnapIsTheBestChoiceThatNeverFalls)
{
    // Small cases searched exhaustively: four steps, each with a few candidates from a pool of eight
    // colours, so that steps often have to share a colour.
    std::mt19937 random(21);
    std::uniform_int_distribution<int> word(0, 0x7fff);
    std::uniform_int_distribution<int> pick(0, 7);
    constexpr int steps = 4;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<Color15> pool(8);
        for (Color15 &c : pool)
            c = Color15(word(random));
        std::vector<TOkLab> ideals;
        std::vector<std::vector<Color15>> candidates(steps);
        for (int i = 0; i < steps; ++i) {
            ideals.push_back(OkLabOf(Color15(word(random))));
            for (int n = 0; n < 1 + trial % 4; ++n)
                candidates[std::size_t(i)].push_back(pool[std::size_t(pick(random))]);
        }
        // Every step can hold the darkest of the pool, so that a choice that never falls exists.
        const Color15 darkest = *std::min_element(
            pool.begin(), pool.end(), [](Color15 x, Color15 y) { return OkLabOf(x).L < OkLabOf(y).L; });
        for (auto &list : candidates)
            list.push_back(darkest);

        int bestShared = steps;
        long double bestTotal = 1e9L;
        std::array<std::size_t, steps> at {};
        for (;;) {
            int shared = 0;
            bool falls = false;
            long double total = 0;
            for (std::size_t i = 0; i < steps; ++i) {
                total += OkLabDistance(OkLabOf(candidates[i][at[i]]), ideals[i]);
                if (i > 0) {
                    const long double before = OkLabOf(candidates[i - 1][at[i - 1]]).L;
                    const long double here = OkLabOf(candidates[i][at[i]]).L;
                    falls |= here < before;
                    shared += here == before;
                }
            }
            if (!falls && (shared < bestShared || (shared == bestShared && total < bestTotal))) {
                bestShared = shared;
                bestTotal = total;
            }
            std::size_t i = 0;
            while (i < steps && ++at[i] == candidates[i].size())
                at[i++] = 0;
            if (i == steps)
                break;
        }
        const TSnappedColors snapped = SnapToCandidates(ideals, candidates);
        ASSERT_EQ(snapped.sharedSteps, bestShared) << trial;
        ASSERT_NEAR(double(snapped.totalDistance), double(bestTotal), 1e-12) << trial;
        long double total = 0;
        for (std::size_t i = 0; i < steps; ++i) {
            const auto &list = candidates[i];
            EXPECT_NE(std::find(list.begin(), list.end(), snapped.colors[i]), list.end()) << trial;
            total += OkLabDistance(OkLabOf(snapped.colors[i]), ideals[i]);
        }
        EXPECT_NEAR(double(total), double(snapped.totalDistance), 1e-12) << trial;
    }
}

TEST(Ramp, AChoiceThatMustFallIsRefused)
{
    const std::vector<TOkLab> ideals(2);
    const std::vector<std::vector<Color15>> candidates {{MakeColor15(31, 31, 31)}, {0}};
    EXPECT_THROW(SnapToCandidates(ideals, candidates), TintError);
}

TEST(Ramp, TheSnapIsNeverFartherThanThePlainRoundingWhereThatRises)
{
    // The plain rounding of a ramp's ideals is one of the choices the snap weighs whenever it rises and
    // keeps the base: the snap can only be nearer.
    int compared = 0;
    for (const Color15 base : {MakeColor15(20, 8, 4), MakeColor15(3, 12, 25), MakeColor15(12, 26, 9)}) {
        for (const long double shift : {0.0L, 20.0L, 60.0L}) {
            const TRampResult ramp = MakeRamp(base, {0.2L, 0.9L, shift});
            TRamp rounded {};
            long double total = 0;
            for (std::size_t i = 0; i < ColorsPerHue; ++i) {
                rounded[i] = i == std::size_t(ramp.baseIndex) ? base : RoundToColor15(ramp.ideal[i]);
                total += OkLabDistance(OkLabOf(rounded[i]), ramp.ideal[i]);
            }
            if (StepsNotRising(rounded) != 0)
                continue;
            ++compared;
            EXPECT_LE(ramp.totalDistance, total) << base << " " << double(shift);
        }
    }
    EXPECT_GT(compared, 0) << "no rounding rose, so nothing was compared";
}
