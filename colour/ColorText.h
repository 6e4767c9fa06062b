#pragma once

#include "Color15bit.h"

#include <QString>

#include <optional>

namespace tint {

// A colour as a user types it: "#RRGGBB", quantised as palette import does (NearestColor15), or a
// colour word "0x7C00" of one to four hexadecimal digits, bit 15 dropped since a ramp never stores it.
// nullopt for anything else.
std::optional<Color15> ColorOfText(const QString &text);

} // namespace tint
