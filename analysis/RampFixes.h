#pragma once

#include "base/ParallelPieces.h"
#include "base/Progress.h"
#include "huefile/HueTable.h"
#include "huefile/HueValue.h"

#include <vector>

namespace tint {

enum class TRampFix
{
    EvenLightness,
    MatchLightness,
    Reverse,
};

// The colours that fix gives hue `hue` of the table, as FixHues writes them, reference being the hue
// whose lightness MatchLightness takes. Throws TintError as the fix does, with the hue named (and the
// reference, for MatchLightness).
TRamp FixedColors(const THueTable &table, qint64 hue, TRampFix fix, qint64 reference = -1);

// What a fix makes of a run of hues: each hue's fields with the fixed colours and its name field as it
// was, and how many of them change. It is all an edit needs: the editor pushes the fields as one undo
// step, the command line stores them and saves.
struct TFixedHues
{
    std::vector<THueFields> fields;
    qint64 changed = 0;
};

// Works a fix out for hues first..last of the table, reference being the hue whose lightness
// MatchLightness takes, without changing the table; every hue is worked out before anything is
// written, so that a fix that fails changes nothing. The hues are worked out in pieces on `threads`
// threads (ParallelPieces.h) with the same fields, count and error on any number: of hues that
// cannot be fixed, the first is named. Reports to progress (which may be absent) and throws
// TintCancelled between pieces of hues once it is cancelled.
TFixedHues WorkOutFix(const THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference = -1,
    TProgress *progress = nullptr, int threads = AllCores);

// Applies a fix to hues first..last of the table, as WorkOutFix works it out; names and every other
// byte are kept. Returns the number of hues whose colours changed.
qint64 FixHues(THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference = -1);

} // namespace tint
