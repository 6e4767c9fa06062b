#pragma once

#include "HueRecords.h"
#include "colour/Color15bit.h"

#include <QString>

#include <array>

namespace tint {

// What an edit of one hue sees and changes: its 32 colours and its name. Dialogs take and return
// this value; only the document writes it into the table.
struct THueValue
{
    std::array<Color15, ColorsPerHue> Colors {};
    QString Name;
    friend bool operator==(const THueValue &, const THueValue &) = default;
};

} // namespace tint
