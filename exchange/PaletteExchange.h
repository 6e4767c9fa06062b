#pragma once

#include "PaletteFormats.h"
#include "fileio/ReplacingFile.h"
#include "huefile/HueValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <span>

class QIODevice;

namespace tint {

class THueTable;
struct TProgress;

// Every form in which hues leave the editor or come into it.
enum class TPaletteFormat
{
    Gpl, // GIMP palette
    Pal, // JASC palette
    Hex, // hex list
    Png, // palette image, 32 x N pixels
    Sheet, // swatch sheet to look at, a PNG; export only
};

struct TPaletteFormatInfo
{
    TPaletteFormat format;
    const char *key; // the format's word on the command line
    const char *suffix; // the file name suffix, without the dot
    const char *description; // untranslated; PaletteFilter gives the translated filter
    bool importable;
};

// The formats in the order that file dialogs offer them.
std::span<const TPaletteFormatInfo> PaletteFormatList();
const TPaletteFormatInfo &PaletteFormatInfo(TPaletteFormat format);
// The format named by its command-line word ("gpl", "pal", "hex", "png", "sheet").
std::optional<TPaletteFormat> PaletteFormatOfKey(const QString &key);
// The importable format of a file name by its suffix, in any case ("palette.GPL" is a GIMP palette).
std::optional<TPaletteFormat> ImportFormatOfPath(const QString &path);
// The format's name as the user reads it, "GIMP palette".
QString PaletteDescription(TPaletteFormat format);
// A file dialog filter, "GIMP palette (*.gpl)".
QString PaletteFilter(TPaletteFormat format);

// Where an export goes and in what form.
struct TExportTarget
{
    QString path;
    TPaletteFormat format;
};

// The format that the suffix of path names, in any case; .png is a palette image unless `chosen` is the
// swatch sheet. nullopt for no suffix or one that is not ours.
std::optional<TPaletteFormat> ExportFormatOfPath(const QString &path, std::optional<TPaletteFormat> chosen);

// The export that a name typed into the Export dialog asks for: the suffix the user typed decides when
// it is one of ours, and only a name with no suffix or an unknown one takes the chosen filter's
// format, with its suffix added.
TExportTarget ExportTargetOf(const QString &typed, TPaletteFormat filter);

// The bytes of a palette file of these hues. firstHue is the table number of hues[0] (for the .gpl
// comments and the sheet's numbers); title names a .gpl palette. Throws TintError (an image of no hues,
// a sheet of more than SheetMaxHues). Text formats can also be written a run of hues at a time, see
// PaletteFormats.h. With progress, the images are drawn a row at a time, each adding one to
// progress->Done, and a cancel between rows throws TintCancelled.
QByteArray ExportPalette(TPaletteFormat format, std::span<const THueValue> hues, qint64 firstHue,
    const QString &title, TProgress *progress = nullptr);

// The hues of a palette file's bytes, in hue order, for the hues from place.At on; path only names it
// in messages. Throws TintError naming the line or the colour count that is wrong, for a palette of no
// colours or one that does not fit at place; a swatch sheet cannot be imported. With progress, adds
// each byte parsed to progress->Done and throws TintCancelled once Cancel is set.
TPaletteImport ImportPalette(TPaletteFormat format, QByteArrayView bytes, const QString &path,
    const TPalettePlace &place = {}, TProgress *progress = nullptr);

// Reads a palette file whole, in the format its suffix names. Throws TintError when it cannot be opened
// or read, has no importable suffix, does not parse or does not fit at place. With progress, Total is
// twice the file size: each byte counts once read and once parsed; a cancel between pieces throws
// TintCancelled.
TPaletteImport ReadPaletteFile(
    const QString &path, const TPalettePlace &place = {}, TProgress *progress = nullptr);

// What an import brought into the table from hue `at`, for the status bar and the command line:
// "32 colours and no names imported into hue 5", and how many colours were fully transparent.
QString ImportSummary(const TPaletteImport &import, qint64 at);

// The colours and names of count hues from first. The caller keeps the range inside the table.
QList<THueValue> ReadHueValues(const THueTable &table, qint64 first, qint64 count);

// Writes colours, and the names that are given, over the hues from `at` on, touching no other byte (a
// hue without a name keeps its name field as it is). Throws TintError, and writes nothing, when they
// do not all fit below the table's hue count.
void WriteHueValues(THueTable &table, qint64 at, std::span<const THueValue> hues);

// Writes count hues from first to an open device, a run of hues at a time for the text formats, so
// that a million hues never sit in memory as text at once. path only names the device in messages.
// Throws TintError as ExportPalette does, or when the device does not take every byte. With progress,
// Total is count and each hue written adds one to Done; a cancel between runs throws TintCancelled.
void WritePalette(QIODevice &device, const QString &path, TPaletteFormat format, const THueTable &table,
    qint64 first, qint64 count, const QString &title, TProgress *progress = nullptr);

// As above into the file at path, through TReplacingFile; a failed or cancelled export leaves no
// partial file. Says whether the file was replaced or written in place. Throws TintError ("Cannot
// create file %1", or a failed write) or TintCancelled.
TSaveWay SavePalette(const QString &path, TPaletteFormat format, const THueTable &table, qint64 first,
    qint64 count, const QString &title, TProgress *progress = nullptr);

// What the table holds at hue, or black past its end: the colours that place keeps in its last hue.
TRamp KeptColors(const THueTable &table, qint64 hue);

// Makes the hues of an import that came as loose colours (TPalettePlace::LooseColours) by fit, for
// the hues from place.At of table; path only names the palette in messages. Throws NoRoomError when
// they do not fit at place, and TintCancelled as FitPalette does.
void FitImport(TPaletteImport &import, TPaletteFit fit, const THueTable &table, const QString &path,
    const TPalettePlace &place, TProgress *progress = nullptr);

// The number of whole blocks of hues that a table of hueCount hues must grow by to hold hues up to
// (not including) end; 0 when it already does.
qint64 BlocksToHold(qint64 hueCount, qint64 end);

// How an import into a hue file treats a palette that is not whole hues, and one that runs past the
// end of the table.
struct TImportOptions
{
    std::optional<TPaletteFit> Fit; // without one, such a palette is refused
    bool Grow = false; // append the blocks the palette needs instead of refusing it
};

// Writes the hues of the palette file over the hue file's from hue `at`, and saves the result to
// target (the hue file itself when target is empty) atomically, as the editor saves. Every other byte
// stays as it was, and so does the name of every hue that the palette brings no name for. Returns what
// came in. Throws TintError before anything is written when a file cannot be read, the palette does
// not parse or its hues do not fit.
TPaletteImport ImportPaletteIntoHueFile(const QString &hueFile, const QString &paletteFile, qint64 at,
    const QString &target, const TImportOptions &options = {});

} // namespace tint
