#include "RampFixes.h"

#include "base/ParallelPieces.h"
#include "base/TintError.h"
#include "colour/RampChecks.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

namespace tint {

namespace {

// Hues of one piece of a fix: the even and the matched lightness snap each hue as the ramp maker
// does, near half a millisecond a hue, so that a piece is under a frame's work and Cancel is
// answered within a frame or two however many threads work.
constexpr qint64 FixPieceHues = 16;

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

TFixedHues WorkOutFix(const THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference,
    TProgress *progress, int threads)
{
    TFixedHues result;
    const qint64 count = last - first + 1;
    result.fields.resize(std::size_t(count));
    StartProgress(progress, count);
    // Each piece writes the fields of its own hues; only the counts of changed hues are added up.
    const std::vector<qint64> changed = PieceResults<qint64>(
        count, FixPieceHues, progress, threads, [&](qint64 pieceFirst, qint64 pieceEnd) {
            qint64 piece = 0;
            for (qint64 i = pieceFirst; i < pieceEnd; ++i) {
                const qint64 hue = first + i;
                const TRamp colors = FixedColors(table, hue, fix, reference);
                THueFields &fields = result.fields[std::size_t(i)];
                fields = FieldsOf(table.Entry(hue));
                piece += !std::equal(colors.begin(), colors.end(), fields.Colors);
                std::copy(colors.begin(), colors.end(), fields.Colors);
            }
            return piece;
        });
    result.changed = std::accumulate(changed.begin(), changed.end(), qint64(0));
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
