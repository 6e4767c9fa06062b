#include "RampFixes.h"

#include "base/TintError.h"
#include "colour/RampChecks.h"

#include <QCoreApplication>

#include <vector>

namespace tint {

namespace {

TRamp FixedRamp(const THueTable &table, qint64 hue, TRampFix fix, qint64 reference)
{
    const TRamp colors = ColorsOf(table, hue);
    switch (fix) {
    case TRampFix::EvenLightness:
        return EvenLightness(colors);
    case TRampFix::MatchLightness:
        return MatchLightness(colors, ColorsOf(table, reference));
    case TRampFix::Reverse:
        break;
    }
    return Reversed(colors);
}

} // namespace

TRamp FixedColors(const THueTable &table, qint64 hue, TRampFix fix, qint64 reference)
{
    // Of a range of hues, the message names the one that cannot be fixed.
    try {
        return FixedRamp(table, hue, fix, reference);
    } catch (const TintError &e) {
        throw TintError(fix == TRampFix::MatchLightness
                ? QCoreApplication::translate("HueChecker", "Hue %1 cannot take the lightness of hue %2: %3")
                      .arg(hue)
                      .arg(reference)
                      .arg(e.message())
                : QCoreApplication::translate("HueChecker", "Hue %1 cannot be fixed: %2")
                      .arg(hue)
                      .arg(e.message()));
    }
}

qint64 FixHues(THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference)
{
    // Every hue is worked out before any is written, so that a fix that fails changes nothing, and
    // the reference is read as it was even when it is among the hues.
    std::vector<TRamp> fixed;
    for (qint64 hue = first; hue <= last; ++hue)
        fixed.push_back(FixedColors(table, hue, fix, reference));
    qint64 changed = 0;
    for (qint64 hue = first; hue <= last; ++hue) {
        const TRamp &colors = fixed[std::size_t(hue - first)];
        changed += colors != ColorsOf(table, hue);
        THueEntry &entry = table.Entry(hue);
        for (int i = 0; i < ColorsPerHue; ++i)
            entry.Colors[i] = colors[std::size_t(i)];
    }
    return changed;
}

} // namespace tint
