#pragma once

#include "HueValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <span>

namespace tint {

struct TProgress;

// The text palette formats that palette tools share. Hues travel as runs of 32 colours in hue order.
enum class TTextPalette
{
    Gpl, // GIMP palette: a header, then "R G B<TAB>label" lines, with a "# Hue N NAME" comment per hue
    Pal, // JASC palette: "JASC-PAL", "0100", the colour count, then "R G B" lines
    Hex, // one "rrggbb" a line
};

// The nearest 15-bit colour to a display colour under Color15ToColor's 8 x channel, so that every
// exported colour comes back exactly. Bit 15 is clear.
constexpr Color15 NearestColor15(int red, int green, int blue)
{
    const auto channel = [](int v) { return std::min(31, (v + 4) / 8); };
    return MakeColor15(channel(red), channel(green), channel(blue));
}

// What comes before the first colour: for .gpl the header with `title` as the palette's name, for .pal
// the header with the colour count of hueCount hues, for .hex nothing.
QByteArray TextPaletteHeader(TTextPalette format, qint64 hueCount, const QString &title);

// Appends the lines of these hues to out; firstHue is the number of hues[0] in the table, for the .gpl
// comments and labels. A palette is its header followed by every hue appended in order, so a large
// table can be written a run of hues at a time.
void AppendTextPaletteHues(
    TTextPalette format, std::span<const THueValue> hues, qint64 firstHue, QByteArray &out);

// Header and every hue in one piece.
QByteArray ExportTextPalette(
    TTextPalette format, std::span<const THueValue> hues, qint64 firstHue, const QString &title);

// The hues of a palette file's bytes; path only names it in messages. Names come back from .gpl
// "# Hue N NAME" comments and are empty otherwise. Throws TintError naming the line that does not
// parse, or the colour count when it is not a multiple of 32. With progress, adds each byte it has
// parsed to progress->Done, and throws TintCancelled between runs of lines once Cancel is set.
QList<THueValue> ImportTextPalette(
    TTextPalette format, QByteArrayView bytes, const QString &path, TProgress *progress = nullptr);

// The text with every control character as '?': a line break in a name would end its line early.
QString WithoutControls(const QString &text);

// The message for a palette whose colour count is not a whole number of hues.
QString ColourCountError(const QString &path, qint64 colours);

} // namespace tint
