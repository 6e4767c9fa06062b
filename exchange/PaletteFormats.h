#pragma once

#include "PaletteFit.h"
#include "colour/NearestColor15.h"
#include "huefile/HueValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <limits>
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

// What a palette file brought in. Alpha, where a palette has it, is dropped; the colours that were
// fully transparent (alpha 0) are counted so that the user hears of them.
// A palette that is not a whole number of hues, when the caller takes one, comes with its colours
// in Colours and no hues until a fit (FitImport) makes them.
struct TPaletteImport
{
    QList<THueValue> Hues;
    qint64 TransparentColors = 0;
    QList<Color15> Colors;
    std::optional<TPaletteFit> Fit;
};

// Where imported hues go: from hue At on, in a table of TableHues hues. A palette of more hues than fit
// there is refused (a palette image as soon as its header says so, before any row is decoded). With
// LooseColours, a palette that is not a whole number of hues comes back as its colours, to be fitted,
// instead of being refused; its room is checked once the fit is known.
struct TPalettePlace
{
    qint64 At = 0;
    qint64 TableHues = std::numeric_limits<qint64>::max();
    bool LooseColors = false;
};

// The message for a palette of `hues` hues that do not fit at place.
QString NoRoomError(const QString &path, qint64 hues, const TPalettePlace &place);

// Throws NoRoomError when `hues` hues do not fit at place.
void CheckRoom(const QString &path, qint64 hues, const TPalettePlace &place);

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
// "# Hue N NAME" comments; a hue without one has none. Colour lines may carry alpha: a .gpl after a
// "Channels: RGBA" line has "R G B A" lines, a .pal may have four numbers a line. Throws TintError
// naming the line that does not parse, the colour count when it is not a multiple of 32, a palette of
// no colours, or one whose hues do not fit at place. With progress, adds each byte it has parsed to
// progress->Done, and throws TintCancelled between runs of lines once Cancel is set.
TPaletteImport ImportTextPalette(TTextPalette format, QByteArrayView bytes, const QString &path,
    const TPalettePlace &place = {}, TProgress *progress = nullptr);

// The text with every control character as '?': a line break in a name would end its line early.
QString WithoutControls(const QString &text);

// The message for a palette whose colour count is not a whole number of hues; it names the fits.
QString ColorCountError(const QString &path, qint64 colors);

} // namespace tint
