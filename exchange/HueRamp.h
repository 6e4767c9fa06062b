#pragma once

#include "colour/Ramp.h"

#include <QString>

#include <optional>

namespace tint {

// A ramp to write into a hue: made from base with settings, and named when name is given.
struct TRampRequest
{
    qint64 hue = 0;
    Color15 base = 0;
    TRampSettings settings;
    std::optional<QString> name;
};

// Makes the ramp, writes its colours (and the name, if any) into the request's hue of the hue file and
// saves the result to target (the hue file itself when target is empty) atomically, as the editor
// saves; every other byte stays as it was. Throws TintError before anything is written when the file
// cannot be read, the hue lies past its table, a setting is out of range or the name cannot be stored
// in a hue name.
TRampResult MakeRampInHueFile(const QString &hueFile, const TRampRequest &request, const QString &target);

} // namespace tint
