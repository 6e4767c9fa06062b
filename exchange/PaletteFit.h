#pragma once

#include "huefile/HueValue.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tint {

struct TProgress;

// The ways a palette that is not a whole number of hues of 32 becomes hues.
enum class TPaletteFit
{
    Ramps, // each colour the base of a ramp of its own
    Stretch, // the colours cut into runs, each spread over one hue
    Place, // the colours in order, 32 a hue, the last hue partly kept
};

// The fit's word on the command line: "ramps", "stretch", "place".
QString PaletteFitKey(TPaletteFit fit);
std::optional<TPaletteFit> PaletteFitOfKey(const QString &key);
// The fit as the user reads it: "One ramp per colour", "Stretch", "Place".
QString PaletteFitName(TPaletteFit fit);

// How many hues the fit fills with `colours` colours.
qint64 FittedHueCount(TPaletteFit fit, qint64 colors);

// The lengths of stretch's runs, in palette order: ceil(colours / 32) of them, the longer first, no
// two differing by more than one.
std::vector<int> StretchRunLengths(qint64 colors);

// The index that colour k of a run of n lands on when the run is stretched over a hue: round(k * 31 /
// (n - 1)), a half to the even one; 0 for a run of one.
int StretchIndex(int k, int n);

// The hues that the fit writes for these colours, nameless, FittedHueCount of them. lastHue is what the
// table holds at the last hue filled: place keeps it past the last colour. Ramps are made with the
// default settings. With progress, Total is the number of hues and each hue made adds one to Done; a
// cancel between hues throws TintCancelled.
QList<THueValue> FitPalette(
    TPaletteFit fit, std::span<const Color15> colors, const TRamp &lastHue, TProgress *progress = nullptr);

// The first `most` hues that FitPalette would write, to show the fit before it is chosen.
QList<THueValue> FitPreview(
    TPaletteFit fit, std::span<const Color15> colors, const TRamp &lastHue, qint64 most);

} // namespace tint
