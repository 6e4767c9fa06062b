#pragma once

#include "base/ParallelPieces.h"
#include "huefile/HueTable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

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

struct TProgress;

// One hue found by colour: the index of its swatch nearest to the colour, and their OKLab distance.
struct TColorMatch
{
    qint64 hue = 0;
    int index = 0;
    long double distance = 0;
    friend bool operator==(const TColorMatch &, const TColorMatch &) = default;
};

// The `top` hues holding the colours nearest to colour, nearest first (a tie to the lower hue, and
// within a hue to the lower index). The table is searched in pieces on `threads` threads
// (ParallelPieces.h), with the same answer on any number.
std::vector<TColorMatch> FindColor(
    const THueTable &table, Color15 color, int top, TProgress *progress = nullptr, int threads = AllCores);

// One hue found by likeness: the sum of the 32 OKLab distances of its colours to the other hue's.
struct TSimilarHue
{
    qint64 hue = 0;
    long double distance = 0;
    friend bool operator==(const TSimilarHue &, const TSimilarHue &) = default;
};

// The `top` hues whose whole ramps are nearest to hue's (RampDistance), hue itself left out, nearest
// first and a tie to the lower hue; searched as FindColor is.
std::vector<TSimilarHue> FindSimilar(
    const THueTable &table, qint64 hue, int top, TProgress *progress = nullptr, int threads = AllCores);

} // namespace tint
