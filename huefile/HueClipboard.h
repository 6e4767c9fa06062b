#pragma once

#include "HueTable.h"
#include "HueValue.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tint {

// The clipboard's private form of hues: per hue its 32 colour words (little-endian) and the 20 name
// bytes, exactly as the file holds them.
inline constexpr char HueMimeType[] = "application/x-tintbench-hues";

// Hues first to first + count - 1 of the table, in the private form and as text: one line a hue,
// the 32 colour words as 4-digit upper-case hexadecimal separated by single spaces, a tab, the name.
QByteArray HuesToPrivate(const THueTable &table, qint64 first, qint64 count);
QString HuesToText(const THueTable &table, qint64 first, qint64 count);

// Reads hues back from either form. Colours come back with bit 15 clear, as every edit writes them.
// Text that a person wrote is taken when each line has 32 hexadecimal words, a tab or a space before
// the name, and no other text; the name may be missing. A name is kept as its first 20 characters;
// characters the file's code page cannot hold become "?". Throws TintError naming the first line that
// does not parse, or when there are no hues at all.
std::vector<THueFields> HuesFromPrivate(const QByteArray &bytes);
std::vector<THueValue> HuesFromText(const QString &text);

} // namespace tint
