/*
 * Turns a palette's colours into hues of ColorsPerHue colours by one of three fits, and names each
 * fit for the command line and for the user through the Fits table. FitHues is the single loop
 * behind both FitPalette and FitPreview. It first works out how many hues the fit yields, then
 * builds them in order: ramping one colour, stretching one run, or placing one slice of up to 32
 * colours per hue. Stretch takes its cut from StretchRunLengths and its positions from
 * StretchIndex, both also declared in the header.
 */
#include "PaletteFit.h"

#include "base/Progress.h"
#include "base/Rounding.h"
#include "colour/Ramp.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace tint {

namespace {

// This file's texts, written TPaletteFitText::tr("..."), where lupdate reads them with their context
// "PaletteFit".
struct TPaletteFitText
{
    Q_DECLARE_TR_FUNCTIONS(PaletteFit)
};

struct TFitInfo
{
    TPaletteFit fit;
    const char *key;
    const char *name;
};

constexpr std::array<TFitInfo, 3> Fits {{
    {TPaletteFit::Ramps, "ramps", QT_TRANSLATE_NOOP("PaletteFit", "One ramp per colour")},
    {TPaletteFit::Stretch, "stretch", QT_TRANSLATE_NOOP("PaletteFit", "Stretch")},
    {TPaletteFit::Place, "place", QT_TRANSLATE_NOOP("PaletteFit", "Place")},
}};

const TFitInfo &InfoOf(TPaletteFit fit)
{
    // Every enumerator shown in TPaletteFit has a row in Fits, so the search finds one and the
    // dereference lands on a row.
    return *std::find_if(Fits.begin(), Fits.end(), [fit](const TFitInfo &info) { return info.fit == fit; });
}

qint64 WholeHuesOf(qint64 colors)
{
    // Rounds up: 32 colours give 1 hue, 33 give 2.
    return (colors + ColorsPerHue - 1) / ColorsPerHue;
}

THueValue RampHue(Color15 base)
{
    // Built with the default ramp settings; only the ramp's colours are kept, and the hue has no
    // name.
    const TRampResult ramp = MakeRamp(base, {});
    return THueValue {ramp.colors, std::nullopt};
}

// A run's colours landed on their indices, with snapped OKLab spreads between neighbours so that
// every landed colour stays exactly as the palette has it.
THueValue StretchedHue(std::span<const Color15> run)
{
    THueValue hue;
    const int n = int(run.size());
    if (n == 1) {
        hue.Colors.fill(run.front());
        return hue;
    }
    // Example for a run of 3: its colours land on 0, 16 (31/2 = 15.5, which rounds to the even 16)
    // and 31.
    for (int k = 0; k < n; ++k)
        hue.Colors[std::size_t(StretchIndex(k, n))] = run[std::size_t(k)];
    for (int k = 0; k + 1 < n; ++k) {
        const int lo = StretchIndex(k, n);
        const int hi = StretchIndex(k + 1, n);
        // Neighbours on adjacent indices leave no gap, so a full run of 32 fills every index and
        // spreads nothing.
        if (hi - lo > 1)
            SpreadInLightness(hue.Colors, lo, hi);
    }
    return hue;
}

THueValue PlacedHue(std::span<const Color15> colors, const TRamp &kept)
{
    // Starts as a copy of the table's last hue so that indices past the slice keep it. Only the
    // last slice can be shorter than 32, so earlier hues are overwritten whole.
    THueValue hue {kept, std::nullopt};
    std::copy(colors.begin(), colors.end(), hue.Colors.begin());
    return hue;
}

// The hues of the fit up to `most`, each made only when it is reached.
QList<THueValue> FitHues(
    TPaletteFit fit, std::span<const Color15> colors, const TRamp &lastHue, qint64 most, TProgress *progress)
{
    // most caps the count for a preview; FitPalette passes the full count, so for it nothing is
    // capped.
    const qint64 count = std::min(most, FittedHueCount(fit, qint64(colors.size())));
    StartProgress(progress, count);
    // Computed for every fit but read only by stretch, where next is the start of run i in
    // colours.
    const std::vector<int> runs = StretchRunLengths(qint64(colors.size()));
    QList<THueValue> hues;
    hues.reserve(count);
    std::size_t next = 0;
    for (qint64 i = 0; i < count; ++i) {
        CheckCancel(progress);
        if (fit == TPaletteFit::Ramps) {
            hues.append(RampHue(colors[std::size_t(i)]));
        } else if (fit == TPaletteFit::Stretch) {
            hues.append(StretchedHue(colors.subspan(next, std::size_t(runs[std::size_t(i)]))));
            next += std::size_t(runs[std::size_t(i)]);
        } else {
            const auto from = std::size_t(i) * ColorsPerHue;
            // The last slice takes what remains: with 40 colours, hue 1 starts at 32 and holds 8.
            const std::size_t length = std::min<std::size_t>(ColorsPerHue, colors.size() - from);
            hues.append(PlacedHue(colors.subspan(from, length), lastHue));
        }
        Advance(progress, 1);
    }
    return hues;
}

} // namespace

QString PaletteFitKey(TPaletteFit fit)
{
    return QLatin1String(InfoOf(fit).key);
}

std::optional<TPaletteFit> PaletteFitOfKey(const QString &key)
{
    for (const TFitInfo &info : Fits) {
        if (key == QLatin1String(info.key))
            return info.fit;
    }
    return std::nullopt;
}

QString PaletteFitName(TPaletteFit fit)
{
    return TPaletteFitText::tr(InfoOf(fit).name);
}

qint64 FittedHueCount(TPaletteFit fit, qint64 colors)
{
    // Example with 40 colours: ramps gives 40 hues, while stretch and place give 2.
    return fit == TPaletteFit::Ramps ? colors : WholeHuesOf(colors);
}

std::vector<int> StretchRunLengths(qint64 colors)
{
    const qint64 runs = WholeHuesOf(colors);
    std::vector<int> lengths;
    if (runs == 0)
        return lengths;
    // Spreads the remainder over the first runs. 33 colours give 2 runs, shortest 16 with one
    // longer, so 17 then 16; 40 colours give 20 and 20. No run exceeds 32.
    const qint64 shortest = colors / runs;
    const qint64 longer = colors % runs;
    for (qint64 i = 0; i < runs; ++i)
        lengths.push_back(int(shortest + (i < longer ? 1 : 0)));
    return lengths;
}

int StretchIndex(int k, int n)
{
    // Example for n = 5: k = 1 gives 31/4 = 7.75, so 8; k = 2 gives 15.5, so the even 16.
    return n == 1 ? 0 : RoundHalfEven((long double)(k) * (ColorsPerHue - 1) / (n - 1));
}

QList<THueValue> FitPalette(
    TPaletteFit fit, std::span<const Color15> colors, const TRamp &lastHue, TProgress *progress)
{
    return FitHues(fit, colors, lastHue, FittedHueCount(fit, qint64(colors.size())), progress);
}

QList<THueValue> FitPreview(
    TPaletteFit fit, std::span<const Color15> colors, const TRamp &lastHue, qint64 most)
{
    return FitHues(fit, colors, lastHue, most, nullptr);
}

} // namespace tint
