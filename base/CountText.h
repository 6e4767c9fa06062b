#pragma once

#include <QString>

namespace tint {

// A count in words for the user: one or many is the text for a count of exactly one or for any other
// count, each with %1 where the number goes, and the number is written in the locale's digit
// grouping: CountText(1000000, tr("%1 hue"), tr("%1 hues")) is "1,000,000 hues" in English. The
// singular is chosen here rather than by a translation file, which the program does not ship.
QString CountText(qint64 count, const QString &one, const QString &many);

} // namespace tint
