#pragma once

#include <QString>

namespace tint {

// A count in words for the user, from one numerus text, so that a translation gives each of its
// language's plural forms: the caller's tr() of the text looked up with CountForm(count) as its n, %1
// where the number goes. English, the texts' own language, writes its two forms in braces,
// {singular|plural}: the singular is for a count of exactly one, since the program ships no
// translation file that could choose it. The number is written in the locale's digit grouping:
//     CountText(count, tr("%1 {hue|hues} copied", nullptr, CountForm(count)))
// is "1,000,000 hues copied" in English for a million. A translation writes its forms without braces.
QString CountText(qint64 count, const QString &text);

// The count as tr()'s n, which picks a translation's plural form: n is an int, so a larger count
// keeps its last nine digits, on which every language's plural rules depend, and stays large.
int CountForm(qint64 count);

} // namespace tint
