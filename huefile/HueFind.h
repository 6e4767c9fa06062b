#pragma once

#include "HueTable.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace tint {

// Finds hues by a part of their name, ignoring case, in the names' own code page: the text is put
// into cp1252 once, and each 20-byte name field is compared byte by byte through a case table, so a
// table of a million hues is searched without decoding a single name.
class THueFinder
{
public:
    explicit THueFinder(const QString &text);

    // The first hue from `from` on (forward) or back (backward) whose name holds the text, wrapping
    // at the ends of the table; -1 when none does. from may be -1 or HueCount() to start at an end.
    qint64 Next(const THueTable &table, qint64 from, bool forward) const;
    bool Matches(const char *nameField) const;

private:
    std::array<quint8, 256> m_fold {};
    QByteArray m_needle; // the text in cp1252, folded
    bool m_impossible = false;
};

// The case table of cp1252: each byte to its lower-case form.
const std::array<quint8, 256> &Cp1252CaseFold();

} // namespace tint
