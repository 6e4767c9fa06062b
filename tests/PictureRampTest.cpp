#include "exchange/PictureRamp.h"
#include "base/TintError.h"
#include "colour/OkLab.h"
#include "colour/Ramp.h"
#include "exchange/PaletteFormats.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tint;

namespace {

TSampledColors DisplayColorsOf(const TRamp &ramp)
{
    TSampledColors samples {};
    std::transform(ramp.begin(), ramp.end(), samples.begin(), Color15ToColor);
    return samples;
}

// A straight line in 8-bit sRGB between two colours that are no 15-bit display colours.
TSampledColors Gradient(QRgb from, QRgb to)
{
    TSampledColors samples {};
    const auto mix = [](int a, int b, int i) { return a + (b - a) * i / (ColorsPerHue - 1); };
    for (int i = 0; i < ColorsPerHue; ++i) {
        samples[std::size_t(i)] = qRgb(
            mix(qRed(from), qRed(to), i), mix(qGreen(from), qGreen(to), i), mix(qBlue(from), qBlue(to), i));
    }
    return samples;
}

TRamp Reversed(TRamp ramp)
{
    std::reverse(ramp.begin(), ramp.end());
    return ramp;
}

long double DistanceToSamples(const TRamp &ramp, const TSampledColors &samples)
{
    long double total = 0;
    for (int i = 0; i < ColorsPerHue; ++i)
        total += OkLabDistance(OkLabOf(ramp[std::size_t(i)]), DisplayToOkLab(samples[std::size_t(i)]));
    return total;
}

void ExpectLightnessRuns(const TRamp &ramp, bool rising)
{
    for (int i = 1; i < ColorsPerHue; ++i) {
        const long double before = OkLabOf(ramp[std::size_t(i - 1)]).L;
        const long double here = OkLabOf(ramp[std::size_t(i)]).L;
        EXPECT_TRUE(rising ? here > before : here < before) << "swatch " << i;
    }
}

} // namespace

TEST(PictureRamp, SamplesOfStoredColorsComeBackAsThoseColors)
{
    // A ramp the ramp maker made rises strictly, so the snap has a choice at no distance; the same
    // ramp drawn the other way round comes back the other way round.
    const TRamp rising = MakeRamp(MakeColor15(22, 9, 4), {}).colors;
    ExpectLightnessRuns(rising, true);
    TRamp unordered {};
    for (int i = 0; i < ColorsPerHue; ++i)
        unordered[std::size_t(i)] = MakeColor15((i * 7) % 32, (i * 13 + 5) % 32, (i * 19 + 11) % 32);
    struct Case
    {
        const char *what;
        TRamp colors;
        bool snap;
    };
    const Case cases[] = {
        {"a rising ramp, stretched", rising, false},
        {"a rising ramp, snapped", rising, true},
        {"a falling ramp, stretched", Reversed(rising), false},
        {"a falling ramp, snapped", Reversed(rising), true},
        {"colours in no order, stretched", unordered, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RampFromSamples(DisplayColorsOf(c.colors), c.snap), c.colors) << c.what;
}

TEST(PictureRamp, StretchQuantisesEachSampleAsImportDoes)
{
    const TSampledColors samples = Gradient(qRgb(3, 250, 77), qRgb(201, 6, 130));
    const TRamp ramp = RampFromSamples(samples, false);
    for (int i = 0; i < ColorsPerHue; ++i) {
        const QRgb s = samples[std::size_t(i)];
        EXPECT_EQ(ramp[std::size_t(i)], NearestColor15(qRed(s), qGreen(s), qBlue(s))) << "swatch " << i;
    }
}

TEST(PictureRamp, TheSnapOfASmoothGradientRunsStrictlyWithTheLine)
{
    struct Case
    {
        const char *what;
        QRgb from;
        QRgb to;
        bool rising;
    };
    const Case cases[] = {
        {"dark blue to pale yellow", qRgb(10, 20, 60), qRgb(250, 235, 170), true},
        {"white to dark red", qRgb(255, 255, 255), qRgb(60, 5, 9), false},
        {"a narrow run of greens", qRgb(40, 90, 50), qRgb(90, 170, 100), true},
    };
    int compared = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TSampledColors samples = Gradient(c.from, c.to);
        const TRamp snapped = RampFromSamples(samples, true);
        ExpectLightnessRuns(snapped, c.rising);
        EXPECT_TRUE(std::all_of(snapped.begin(), snapped.end(), [](Color15 w) { return (w & 0x8000) == 0; }));
        // The plain quantisation is one of the snap's choices, and when it rises strictly too the snap,
        // which prefers strict steps and then the least distance, is no farther from the samples.
        const TRamp quantised = RampFromSamples(samples, false);
        const TRamp climbing = c.rising ? quantised : Reversed(quantised);
        const bool quantisedClimbs = std::adjacent_find(climbing.begin(), climbing.end(),
                                         [](Color15 x, Color15 y) { return OkLabOf(x).L >= OkLabOf(y).L; })
            == climbing.end();
        if (quantisedClimbs) {
            ++compared;
            EXPECT_LE(DistanceToSamples(snapped, samples), DistanceToSamples(quantised, samples));
        }
    }
    EXPECT_GT(compared, 0) << "no case put the snap beside the plain quantisation";
}

TEST(PictureRamp, ASnapAlongAPathThatRisesAndFallsIsRefused)
{
    // Black, up to white, and back to black: no choice near each sample keeps the lightness rising.
    TSampledColors samples {};
    for (int i = 0; i < ColorsPerHue; ++i) {
        const int v = 255 - std::abs(2 * i - 31) * 255 / 31;
        samples[std::size_t(i)] = qRgb(v, v, v);
    }
    EXPECT_THROW(RampFromSamples(samples, true), TintError);
    const TRamp stretched = RampFromSamples(samples, false);
    EXPECT_EQ(stretched[0], MakeColor15(0, 0, 0));
    EXPECT_EQ(stretched[16], MakeColor15(31, 31, 31));
}
