/*
 * Tests the three ways a palette of loose colours is fitted into hues: Ramps, Stretch and Place.
 * The parameterised case builds a colour list with PaletteOf and runs FitPalette with a TProgress
 * and the KeptPattern swatches. It then checks the hue count, the progress count, that no hue
 * carries a name, the fit's own layout, and that a three-hue FitPreview equals the first three
 * fitted hues. The plain tests pin StretchIndex and StretchRunLengths values, the fit keys,
 * cancelling, the import path that hands loose colours back, and BlocksToHold's rounding.
 */
#include "exchange/PaletteFit.h"
#include "TestFiles.h"
#include "base/Progress.h"
#include "colour/Ramp.h"
#include "exchange/PaletteExchange.h"
#include "exchange/PaletteFormats.h"
#include "huefile/HueTable.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tint;
using namespace tint::test;

namespace {

// Colours of every lightness in no order, so that stretch's runs both rise and fall between stops.
std::vector<Color15> PaletteOf(int count)
{
    std::vector<Color15> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back(MakeColor15((i * 7) % 32, (i * 13 + 5) % 32, (i * 19 + 11) % 32));
    return colors;
}

// What the table holds where place stops: a pattern no fit would make.
TRamp KeptPattern()
{
    TRamp kept {};
    for (int i = 0; i < ColorsPerHue; ++i)
        kept[std::size_t(i)] = Color15(0x1234 + i);
    return kept;
}

bool Between(long double x, long double a, long double b)
{
    // Inclusive at both ends and in either order, since a run between two stops may fall in
    // lightness as well as rise.
    return std::min(a, b) <= x && x <= std::max(a, b);
}

void ExpectRampsHoldTheirBases(const QList<THueValue> &hues, const std::vector<Color15> &colors)
{
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Ramps makes one hue per colour: hue i must be exactly MakeRamp of colour i with default
        // options, and the colour itself must sit unchanged at that ramp's base index.
        const TRampResult ramp = MakeRamp(colors[i], {});
        EXPECT_EQ(hues[qsizetype(i)].Colors, ramp.colors) << "hue " << i;
        EXPECT_EQ(hues[qsizetype(i)].Colors[std::size_t(ramp.baseIndex)], colors[i]) << "hue " << i;
    }
}

// Every colour on its index; between two neighbours the lightness stays within theirs, as a spread
// in OKLab from one to the other keeps it.
void ExpectStretchedRuns(const QList<THueValue> &hues, const std::vector<Color15> &colors)
{
    // The runs split the colours over the hues in order, as near equal as can be: 100 colours give
    // four runs of 25.
    const std::vector<int> runs = StretchRunLengths(qint64(colors.size()));
    ASSERT_EQ(qsizetype(runs.size()), hues.size());
    EXPECT_EQ(std::accumulate(runs.begin(), runs.end(), 0), int(colors.size()));
    EXPECT_LE(*std::max_element(runs.begin(), runs.end()) - *std::min_element(runs.begin(), runs.end()), 1);
    std::size_t next = 0;
    for (qsizetype h = 0; h < hues.size(); ++h) {
        const int n = runs[std::size_t(h)];
        const TRamp &hue = hues[h].Colors;
        // A run of one colour has no second stop to spread towards, so that colour must fill every
        // swatch of the hue.
        if (n == 1) {
            EXPECT_TRUE(std::all_of(hue.begin(), hue.end(), [&](Color15 c) { return c == colors[next]; }))
                << "hue " << h;
        }
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(hue[std::size_t(StretchIndex(k, n))], colors[next + std::size_t(k)]) << "hue " << h;
        // For each pair of neighbouring stops, every swatch from one to the other, the stops
        // included, keeps its OKLab lightness within the two stops' and has bit 15 clear.
        for (int k = 0; n > 1 && k + 1 < n; ++k) {
            const int lo = StretchIndex(k, n);
            const int hi = StretchIndex(k + 1, n);
            for (int i = lo; i <= hi; ++i) {
                EXPECT_TRUE(Between(OkLabOf(hue[std::size_t(i)]).L, OkLabOf(hue[std::size_t(lo)]).L,
                    OkLabOf(hue[std::size_t(hi)]).L))
                    << "hue " << h << " swatch " << i;
                EXPECT_EQ(hue[std::size_t(i)] & 0x8000, 0) << "hue " << h << " swatch " << i;
            }
        }
        // next walks the flat colour list, so the following hue's run starts where this one ended.
        next += std::size_t(n);
    }
}

void ExpectPlaced(const QList<THueValue> &hues, const std::vector<Color15> &colors, const TRamp &kept)
{
    // Flat index i is swatch i mod ColorsPerHue of hue i div ColorsPerHue; colours fill in order,
    // and swatches past the last colour keep the table's pattern. With 32 a hue and 33 colours,
    // index 32 is colour 32 in hue 1, swatch 0, and index 33 is kept swatch 1.
    for (std::size_t i = 0; i < qsizetype(hues.size()) * std::size_t(ColorsPerHue); ++i) {
        const Color15 expected = i < colors.size() ? colors[i] : kept[i % ColorsPerHue];
        EXPECT_EQ(hues[qsizetype(i / ColorsPerHue)].Colors[i % ColorsPerHue], expected) << "colour " << i;
    }
}

struct FitCase
{
    // One fit, the number of colours handed to it, and the number of hues it must give back.
    TPaletteFit fit;
    int colors;
    qint64 hues;
};

void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << PaletteFitKey(c.fit).toStdString() << " of " << c.colors;
}

using Fits = ::testing::TestWithParam<FitCase>;

TEST_P(Fits, FillTheirHuesAndLandEveryColorExactly)
{
    const FitCase c = GetParam();
    const std::vector<Color15> colors = PaletteOf(c.colors);
    const TRamp kept = KeptPattern();
    TProgress progress;
    // The progress counts one step per hue made, so Done must end equal to the hue count.
    const QList<THueValue> hues = FitPalette(c.fit, colors, kept, &progress);
    EXPECT_EQ(FittedHueCount(c.fit, c.colors), c.hues);
    ASSERT_EQ(hues.size(), c.hues);
    EXPECT_EQ(progress.Done, c.hues);
    // No fitted hue carries a name.
    EXPECT_TRUE(std::none_of(hues.begin(), hues.end(), [](const THueValue &hue) { return hue.Name; }));
    if (c.fit == TPaletteFit::Ramps)
        ExpectRampsHoldTheirBases(hues, colors);
    else if (c.fit == TPaletteFit::Stretch)
        ExpectStretchedRuns(hues, colors);
    else
        ExpectPlaced(hues, colors, kept);
    // A preview of three hues must equal the head of the full fit; with a single colour it holds
    // only one hue.
    const QList<THueValue> preview = FitPreview(c.fit, colors, kept, 3);
    EXPECT_EQ(preview, hues.first(std::min<qsizetype>(3, hues.size())));
}

// Ramps gives one hue per colour; Stretch and Place give whole hues of 32, rounded up, so 33
// colours need 2 hues and 100 need 4.
INSTANTIATE_TEST_SUITE_P(Palettes, Fits,
    ::testing::Values(FitCase {TPaletteFit::Ramps, 1, 1}, FitCase {TPaletteFit::Ramps, 5, 5},
        FitCase {TPaletteFit::Ramps, 31, 31}, FitCase {TPaletteFit::Ramps, 33, 33},
        FitCase {TPaletteFit::Ramps, 100, 100}, FitCase {TPaletteFit::Stretch, 1, 1},
        FitCase {TPaletteFit::Stretch, 5, 1}, FitCase {TPaletteFit::Stretch, 31, 1},
        FitCase {TPaletteFit::Stretch, 33, 2}, FitCase {TPaletteFit::Stretch, 100, 4},
        FitCase {TPaletteFit::Place, 1, 1}, FitCase {TPaletteFit::Place, 5, 1},
        FitCase {TPaletteFit::Place, 31, 1}, FitCase {TPaletteFit::Place, 33, 2},
        FitCase {TPaletteFit::Place, 100, 4}));

// Halves go to the even index, and the runs never differ by more than one colour.
TEST(PaletteFit, StretchLandsOnRoundedIndicesInEvenRuns)
{
    struct Landing
    {
        int k, n, index;
    };
    // The pinned indices match k x 31 / (n - 1) rounded: 1 of 3 is 15.5 and lands on 16, 1 of 5 is
    // 7.75 and lands on 8, 3 of 5 is 23.25 and lands on 23, and a lone colour lands on 0.
    for (const Landing &c : {Landing {0, 1, 0}, Landing {1, 3, 16}, Landing {2, 5, 16}, Landing {1, 5, 8},
             Landing {3, 5, 23}, Landing {1, 32, 1}, Landing {31, 32, 31}, Landing {16, 17, 31}})
        EXPECT_EQ(StretchIndex(c.k, c.n), c.index) << c.k << " of " << c.n;
    EXPECT_EQ(StretchRunLengths(33), (std::vector<int> {17, 16}));
    EXPECT_EQ(StretchRunLengths(100), (std::vector<int> {25, 25, 25, 25}));
    // 97 colours over four hues are 24 each with one left over, and the extra colour goes to the
    // first run.
    EXPECT_EQ(StretchRunLengths(97), (std::vector<int> {25, 24, 24, 24}));
    EXPECT_EQ(StretchRunLengths(31), (std::vector<int> {31}));
}

TEST(PaletteFit, KeysNameTheThreeFits)
{
    for (const TPaletteFit fit : {TPaletteFit::Ramps, TPaletteFit::Stretch, TPaletteFit::Place})
        EXPECT_EQ(PaletteFitOfKey(PaletteFitKey(fit)), fit);
    // Only the spellings that PaletteFitKey gives are keys; the capitalised name of the fit is not
    // one of them.
    EXPECT_EQ(PaletteFitOfKey(QStringLiteral("Ramps")), std::nullopt);
}

// A cancel between hues throws and gives no hues.
TEST(PaletteFit, CancelStopsBetweenHues)
{
    TProgress progress;
    // Cancel is set before the call, so the first check between hues throws and no hues come back.
    progress.Cancel = true;
    EXPECT_THROW(FitPalette(TPaletteFit::Ramps, PaletteOf(5), {}, &progress), TintCancelled);
}

// Loose colours come only to a caller that takes them, and only for a palette that is not whole hues.
TEST(PaletteFit, LooseColorsComeBackUnplacedForFitting)
{
    // Five colours in GIMP's format. Each channel is written as the 8-bit value that
    // Color15ToColor gives, so reading them back lands on the same 15-bit colours.
    QByteArray five = "GIMP Palette\n# Hue 0 named\n";
    for (const Color15 color : PaletteOf(5))
        five += QByteArray::number(qRed(Color15ToColor(color))) + ' '
            + QByteArray::number(qGreen(Color15ToColor(color))) + ' '
            + QByteArray::number(qBlue(Color15ToColor(color))) + '\n';
    // Placement starts at hue 30 of a 32-hue table. The true in the last field is what lets the
    // colours come back loose, as the call without it below shows by throwing.
    const TPalettePlace loose {30, 32, true};
    const TPaletteImport import = ImportPalette(TPaletteFormat::Gpl, five, QStringLiteral("in"), loose);
    EXPECT_TRUE(import.Hues.isEmpty());
    EXPECT_EQ(std::vector<Color15>(import.Colors.begin(), import.Colors.end()), PaletteOf(5));
    EXPECT_EQ(ThrownMessage([&] { ImportPalette(TPaletteFormat::Gpl, five, QStringLiteral("in")); }),
        "in holds 5 colours, which is not a whole number of hues of 32; fit them as ramps, stretch or place");

    // The message below shows this table holds 32 hues: from hue 30 only 2 remain, too few for
    // five ramps.
    THueTable table = THueTable::Blank(4);
    TPaletteImport ramps = import;
    EXPECT_EQ(
        ThrownMessage([&] { FitImport(ramps, TPaletteFit::Ramps, table, QStringLiteral("in"), loose); }),
        "in (ramps) holds 5 hues, but only 2 fit from hue 30 to the end of the table");
    TPaletteImport placed = import;
    // A swatch past the five placed colours is set beforehand and must survive Place.
    table.Entry(30).Colors[31] = 0x7fff;
    FitImport(placed, TPaletteFit::Place, table, QStringLiteral("in"), loose);
    ASSERT_EQ(placed.Hues.size(), 1);
    EXPECT_EQ(placed.Hues[0].Colors[31], 0x7fff);
    EXPECT_EQ(ImportSummary(placed, 30), "5 colours fitted into hue 30 (place)");

    const QByteArray whole = "GIMP Palette\n" + QByteArray("1 2 3\n").repeated(64);
    // 64 colours are whole hues, so even when loose colours are allowed they come in as two hues,
    // and none is left loose.
    const TPaletteImport hues = ImportPalette(TPaletteFormat::Gpl, whole, QStringLiteral("in"), {0, 8, true});
    EXPECT_EQ(hues.Hues.size(), 2);
    EXPECT_TRUE(hues.Colors.isEmpty());
}

TEST(PaletteFit, BlocksToHoldRoundsUpToWholeBlocks)
{
    // The pinned values match blocks of eight hues added beyond the first count: 17 hues need one
    // more block, and 33 need 17 more and so three blocks.
    EXPECT_EQ(BlocksToHold(16, 16), 0);
    EXPECT_EQ(BlocksToHold(16, 10), 0);
    EXPECT_EQ(BlocksToHold(16, 17), 1);
    EXPECT_EQ(BlocksToHold(16, 32), 2);
    EXPECT_EQ(BlocksToHold(16, 33), 3);
}

} // namespace
