#include "RampFixes.h"

#include "base/TintError.h"
#include "colour/RampChecks.h"

#include <QCoreApplication>

#include <algorithm>

namespace tint {

namespace {

// Hues between two looks at the progress: the even and the matched lightness snap each hue as the
// ramp maker does, near a millisecond a hue.
constexpr qint64 FixChunk = 64;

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

TFixedHues WorkOutFix(
    const THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference, TProgress *progress)
{
    TFixedHues result;
    const qint64 count = last - first + 1;
    result.fields.reserve(std::size_t(count));
    StartProgress(progress, count);
    for (qint64 done = first; done <= last; done += FixChunk) {
        CheckCancel(progress);
        const qint64 end = std::min(last + 1, done + FixChunk);
        for (qint64 hue = done; hue < end; ++hue) {
            const TRamp colors = FixedColors(table, hue, fix, reference);
            THueFields fields = FieldsOf(table.Entry(hue));
            result.changed += !std::equal(colors.begin(), colors.end(), fields.Colors);
            std::copy(colors.begin(), colors.end(), fields.Colors);
            result.fields.push_back(fields);
        }
        Advance(progress, end - done);
    }
    return result;
}

qint64 FixHues(THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference)
{
    const TFixedHues fixed = WorkOutFix(table, first, last, fix, reference);
    for (qint64 hue = first; hue <= last; ++hue)
        StoreFields(table.Entry(hue), fixed.fields[std::size_t(hue - first)]);
    return fixed.changed;
}

} // namespace tint
