#pragma once

#include "huefile/HueTable.h"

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

// Applies a fix to hues first..last of the table, reference being the hue whose lightness
// MatchLightness takes; names and every other byte are kept. Returns the number of hues whose colours
// changed.
qint64 FixHues(THueTable &table, qint64 first, qint64 last, TRampFix fix, qint64 reference = -1);

} // namespace tint
