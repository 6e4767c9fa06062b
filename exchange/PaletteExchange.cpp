/*
 * Moves hues between a hue table and palette files. The Formats table maps each TPaletteFormat to
 * its command-line key, suffix, description and importability, and the lookups below search it in
 * order. Exports go through WritePalette, which streams the text formats and the palette image in
 * runs of ExportRun hues and builds a swatch sheet whole; SavePalette wraps that in a
 * TReplacingFile. Imports read the file whole, parse it by its suffix, optionally fit loose
 * colours into hues, grow the table by whole blocks and then write the hues. Progress is shared by
 * StartProgress setting Total, Advance adding to Done and CheckCancel throwing once a cancel is
 * set.
 */
#include "PaletteExchange.h"

#include "fileio/FileChecks.h"
#include "fileio/ReplacingFile.h"

#include "PaletteFormats.h"
#include "PaletteImage.h"
#include "base/Progress.h"
#include "base/TintError.h"
#include "huefile/HueTable.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace tint {

namespace {

// This file's texts, written TPaletteExchangeText::tr("..."), where lupdate reads them with their context
// "PaletteExchange".
struct TPaletteExchangeText
{
    Q_DECLARE_TR_FUNCTIONS(PaletteExchange)
};

// Order here is the order dialogs offer. Sheet shares the "png" suffix with Png but comes after
// it, so suffix lookups find Png first. PaletteFormatInfo dereferences its search result, so every
// enum value must have a row. The descriptions are only marked for lupdate under "PaletteExchange"
// and are translated when read.
constexpr std::array<TPaletteFormatInfo, 5> Formats = {{
    {TPaletteFormat::Gpl, "gpl", "gpl", QT_TRANSLATE_NOOP("PaletteExchange", "GIMP palette"), true},
    {TPaletteFormat::Pal, "pal", "pal", QT_TRANSLATE_NOOP("PaletteExchange", "JASC palette"), true},
    {TPaletteFormat::Hex, "hex", "hex", QT_TRANSLATE_NOOP("PaletteExchange", "Hex list"), true},
    {TPaletteFormat::Png, "png", "png", QT_TRANSLATE_NOOP("PaletteExchange", "Palette image"), true},
    {TPaletteFormat::Sheet, "sheet", "png", QT_TRANSLATE_NOOP("PaletteExchange", "Swatch sheet"), false},
}};

// Hues formatted at a time by WritePalette: big enough for large writes, small enough to stay in cache.
constexpr qint64 ExportRun = 4096;

// Any format that is neither Gpl nor Pal maps to Hex, so callers must have handled Png and Sheet
// first, as ExportPalette, ImportPalette and WritePalette do.
TTextPalette TextPaletteOf(TPaletteFormat format)
{
    return format == TPaletteFormat::Gpl ? TTextPalette::Gpl
        : format == TPaletteFormat::Pal  ? TTextPalette::Pal
                                         : TTextPalette::Hex;
}

bool IsText(TPaletteFormat format)
{
    return format == TPaletteFormat::Gpl || format == TPaletteFormat::Pal || format == TPaletteFormat::Hex;
}

void WriteToFile(QIODevice &device, const QString &path, QByteArrayView bytes)
{
    // The error callback turns WriteAll's reason into a message naming the path; the byte count it
    // is also given goes unused.
    WriteAll(device, bytes, [&](qint64, const QString &reason) {
        return TPaletteExchangeText::tr("Cannot write file %1: %2").arg(path, reason);
    });
}

// A palette image run by run, as the text formats are written, so that no second copy of a large
// table is made.
void WritePaletteImage(QIODevice &device, const QString &path, const THueTable &table, qint64 first,
    qint64 count, TProgress *progress)
{
    StartProgress(progress, count);
    // The writer is told the hue count up front, since the image's size depends on it; each chunk
    // it produces goes straight to the device.
    TPaletteImageWriter writer(count, [&](QByteArrayView bytes) { WriteToFile(device, path, bytes); });
    for (qint64 done = 0; done < count; done += ExportRun) {
        CheckCancel(progress);
        // The last run is shortened: 10000 hues go as runs of 4096, 4096 and 1808.
        const qint64 length = std::min(ExportRun, count - done);
        writer.Add(ReadHueValues(table, first + done, length));
        Advance(progress, length);
    }
    writer.Finish();
}

// The file's bytes, read a piece at a time so that a cancel is heard. Reading and parsing take about
// as long as each other, so the progress runs to twice the size: each piece read adds its length.
QByteArray ReadWhole(const QString &path, TProgress *progress)
{
    // The callback receives the file's size, so Total is set before reading begins; parsing later
    // fills the second half.
    return ReadWholeFile(
        path, [progress](qint64 size) { StartProgress(progress, 2 * size); }, progress);
}

} // namespace

std::span<const TPaletteFormatInfo> PaletteFormatList()
{
    return Formats;
}

const TPaletteFormatInfo &PaletteFormatInfo(TPaletteFormat format)
{
    return *std::find_if(Formats.begin(), Formats.end(), [&](const auto &f) { return f.format == format; });
}

std::optional<TPaletteFormat> PaletteFormatOfKey(const QString &key)
{
    for (const TPaletteFormatInfo &f : Formats) {
        if (key == QLatin1String(f.key))
            return f.format;
    }
    return std::nullopt;
}

std::optional<TPaletteFormat> ExportFormatOfPath(const QString &path, std::optional<TPaletteFormat> chosen)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only a chosen Sheet makes ".png" mean a swatch sheet; otherwise the first row with that
    // suffix wins, which is Png.
    if (chosen == TPaletteFormat::Sheet && suffix == QLatin1String(PaletteFormatInfo(*chosen).suffix))
        return chosen;
    for (const TPaletteFormatInfo &f : Formats) {
        if (suffix == QLatin1String(f.suffix))
            return f.format;
    }
    return std::nullopt;
}

TExportTarget ExportTargetOf(const QString &typed, TPaletteFormat filter)
{
    // "colours.GPL" under the Hex filter exports as Gpl to that name; "colours" or "colours.txt"
    // under the Gpl filter becomes "colours.gpl" or "colours.txt.gpl".
    if (const std::optional<TPaletteFormat> typedFormat = ExportFormatOfPath(typed, filter))
        return {typed, *typedFormat};
    return {typed + QLatin1Char('.') + QLatin1String(PaletteFormatInfo(filter).suffix), filter};
}

std::optional<TPaletteFormat> ImportFormatOfPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const TPaletteFormatInfo &f : Formats) {
        // The importable check drops Sheet, so ".png" only ever imports as a palette image.
        if (f.importable && suffix == QLatin1String(f.suffix))
            return f.format;
    }
    return std::nullopt;
}

QString PaletteDescription(TPaletteFormat format)
{
    // The stored source text is translated here, under the same context that QT_TRANSLATE_NOOP
    // marked it with.
    return TPaletteExchangeText::tr(PaletteFormatInfo(format).description);
}

QString PaletteFilter(TPaletteFormat format)
{
    return QStringLiteral("%1 (*.%2)")
        .arg(PaletteDescription(format), QLatin1String(PaletteFormatInfo(format).suffix));
}

QByteArray ExportPalette(TPaletteFormat format, std::span<const THueValue> hues, qint64 firstHue,
    const QString &title, TProgress *progress)
{
    switch (format) {
    case TPaletteFormat::Png:
        return ExportPaletteImage(hues);
    case TPaletteFormat::Sheet:
        return ExportSwatchSheet(hues, firstHue, progress);
    default:
        return ExportTextPalette(TextPaletteOf(format), hues, firstHue, title);
    }
}

TPaletteImport ImportPalette(TPaletteFormat format, QByteArrayView bytes, const QString &path,
    const TPalettePlace &place, TProgress *progress)
{
    switch (format) {
    case TPaletteFormat::Png:
        return ImportPaletteImage(bytes, path, place, progress);
    case TPaletteFormat::Sheet:
        throw TintError(
            TPaletteExchangeText::tr("A swatch sheet cannot be imported; import its palette image instead"));
    default:
        return ImportTextPalette(TextPaletteOf(format), bytes, path, place, progress);
    }
}

TPaletteImport ReadPaletteFile(const QString &path, const TPalettePlace &place, TProgress *progress)
{
    const std::optional<TPaletteFormat> format = ImportFormatOfPath(path);
    if (!format)
        throw TintError(TPaletteExchangeText::tr(
            "Cannot tell the format of %1: it ends neither in .gpl, .pal, .hex nor .png")
                            .arg(path));
    TPaletteImport import = ImportPalette(*format, ReadWhole(path, progress), path, place, progress);
    CheckCancel(progress);
    return import;
}

QString ImportSummary(const TPaletteImport &import, qint64 at)
{
    const qint64 hues = import.Hues.size();
    // A fitted import counts its loose colours; otherwise every hue brings ColorsPerHue colours.
    const qint64 colors = import.Fit ? import.Colors.size() : hues * ColorsPerHue;
    const auto named = std::count_if(
        import.Hues.begin(), import.Hues.end(), [](const THueValue &hue) { return hue.Name.has_value(); });
    const QString colorText = TPaletteExchangeText::tr("%Ln colour(s)", nullptr, int(colors));
    const QString nameText = named == 0 ? TPaletteExchangeText::tr("no names")
                                        : TPaletteExchangeText::tr("%Ln name(s)", nullptr, int(named));
    // From hue 5, three hues read "hues 5 to 7".
    const QString place = hues == 1 ? TPaletteExchangeText::tr("hue %1").arg(at)
                                    : TPaletteExchangeText::tr("hues %1 to %2").arg(at).arg(at + hues - 1);
    const qint64 clear = import.TransparentColors;
    const QString clearText
        = TPaletteExchangeText::tr("%Ln colour(s) was/were fully transparent", nullptr, int(clear));
    if (import.Fit) {
        const QString fit = PaletteFitKey(*import.Fit);
        return clear > 0
            ? TPaletteExchangeText::tr("%1 fitted into %2 (%3); %4").arg(colorText, place, fit, clearText)
            : TPaletteExchangeText::tr("%1 fitted into %2 (%3)").arg(colorText, place, fit);
    }
    return clear > 0 ? TPaletteExchangeText::tr("%1 and %2 imported into %3; %4")
                           .arg(colorText, nameText, place, clearText)
                     : TPaletteExchangeText::tr("%1 and %2 imported into %3").arg(colorText, nameText, place);
}

QList<THueValue> ReadHueValues(const THueTable &table, qint64 first, qint64 count)
{
    // Builds count default hues, then fills each from its table entry; the range is not checked
    // here.
    QList<THueValue> hues(count);
    for (qint64 i = 0; i < count; ++i)
        hues[i] = HueValueOf(table.Entry(first + i));
    return hues;
}

void WriteHueValues(THueTable &table, qint64 at, std::span<const THueValue> hues)
{
    const auto count = qint64(hues.size());
    // The room test subtracts rather than adding at + count, so a huge count cannot overflow. It
    // runs before any entry is touched, so a refusal leaves the table whole: with 4096 hues, 100
    // hues at 4000 are refused since 100 > 96.
    if (at < 0 || at > table.HueCount() || count > table.HueCount() - at) {
        throw TintError(TPaletteExchangeText::tr("%1 hues from hue %2 do not fit: the table has %3 hues")
                            .arg(count)
                            .arg(at)
                            .arg(table.HueCount()));
    }
    for (qint64 i = 0; i < count; ++i) {
        THueEntry &entry = table.Entry(at + i);
        const THueValue &hue = hues[std::size_t(i)];
        std::copy(hue.Colors.begin(), hue.Colors.end(), entry.Colors);
        // A hue without a name leaves the entry's name bytes as they are.
        if (hue.Name)
            WriteName(entry.Name, *hue.Name);
    }
}

void WritePalette(QIODevice &device, const QString &path, TPaletteFormat format, const THueTable &table,
    qint64 first, qint64 count, const QString &title, TProgress *progress)
{
    if (format == TPaletteFormat::Png) {
        WritePaletteImage(device, path, table, first, count, progress);
        return;
    }
    if (!IsText(format)) {
        // An image is drawn a row at a time, then encoded in one piece that takes about as long.
        StartProgress(progress, 2 * count);
        const QList<THueValue> hues = ReadHueValues(table, first, count);
        CheckCancel(progress);
        const QByteArray bytes = ExportPalette(format, hues, first, title, progress);
        WriteToFile(device, path, bytes);
        Advance(progress, count);
        return;
    }
    StartProgress(progress, count);
    const TTextPalette text = TextPaletteOf(format);
    // The header needs the count, so it is made first and goes out with the first run.
    QByteArray out = TextPaletteHeader(text, count, title);
    for (qint64 done = 0; done < count; done += ExportRun) {
        CheckCancel(progress);
        const qint64 length = std::min(ExportRun, count - done);
        const QList<THueValue> run = ReadHueValues(table, first + done, length);
        AppendTextPaletteHues(text, run, first + done, out);
        WriteToFile(device, path, out);
        // Because every run empties out, the write after the loop carries only the header when
        // count is zero, and nothing otherwise.
        out.resize(0); // keeps the buffer for the next run
        Advance(progress, length);
    }
    WriteToFile(device, path, out);
}

TSaveWay SavePalette(const QString &path, TPaletteFormat format, const THueTable &table, qint64 first,
    qint64 count, const QString &title, TProgress *progress)
{
    // As hue files are saved: a special file is refused, and the old file stays until the new one is whole.
    const QString failure = CreateFailure(path);
    TReplacingFile file(SaveTargetOf(path, failure), failure);
    return file.Save([&](QIODevice &device) {
        WritePalette(device, path, format, table, first, count, title, progress);
        // A cancel that came during the last piece still leaves no file.
        CheckCancel(progress);
    });
}

TRamp KeptColors(const THueTable &table, qint64 hue)
{
    // A hue outside the table, negative or at or past its end, gives a default TRamp.
    return hue >= 0 && hue < table.HueCount() ? ColorsOf(table, hue) : TRamp {};
}

void FitImport(TPaletteImport &import, TPaletteFit fit, const THueTable &table, const QString &path,
    const TPalettePlace &place, TProgress *progress)
{
    // The number of hues comes from the fit and the colour count, and CheckRoom throws before any
    // fitting work. The last hue may lie past the table when it is to grow, and then nothing is
    // kept from it.
    const qint64 hues = FittedHueCount(fit, import.Colors.size());
    CheckRoom(TPaletteExchangeText::tr("%1 (%2)").arg(path, PaletteFitKey(fit)), hues, place);
    import.Hues = FitPalette(fit, import.Colors, KeptColors(table, place.At + hues - 1), progress);
    import.Fit = fit;
}

qint64 BlocksToHold(qint64 hueCount, qint64 end)
{
    // A ceiling division: a shortfall of 1 to HuesPerBlock hues needs one block, one more needs
    // two. The max gives 0 when end is already within the table.
    return std::max<qint64>(0, (end - hueCount + HuesPerBlock - 1) / HuesPerBlock);
}

namespace {

// The colours of an import that came as whole hues, in palette order, to be fitted; their names go.
void LoosenHues(TPaletteImport &import)
{
    // Each hue's colours are appended in hue order; the hues are cleared so that FitImport
    // rebuilds them.
    for (const THueValue &hue : std::as_const(import.Hues))
        import.Colors.append(QList<Color15>(hue.Colors.begin(), hue.Colors.end()));
    import.Hues.clear();
}

} // namespace

TPaletteImport ImportPaletteIntoHueFile(const QString &hueFile, const QString &paletteFile, qint64 at,
    const QString &target, const TImportOptions &options)
{
    // Saving over the palette would lose it; saving over the hue file is what an import in place does.
    const QString output = target.isEmpty() ? hueFile : target;
    // Checked before anything is read, so the palette is never overwritten by its own import.
    RequireOtherFile(output, paletteFile, CreateFailure(output));
    THueTable table;
    table.Load(hueFile);
    // With Grow the limit is MostHues rather than the table's count, so a palette running past the
    // end passes the room check; the third field admits loose colours only when a fit is given.
    const TPalettePlace place {at, options.Grow ? MostHues : table.HueCount(), options.Fit.has_value()};
    TPaletteImport import = ReadPaletteFile(paletteFile, place);
    // Loosening first makes a palette of whole hues go through the same fit as loose colours.
    if (options.Fit) {
        // A fit asked for by name applies to a palette of whole hues too: 256 colours as 256 ramps.
        LoosenHues(import);
        FitImport(import, *options.Fit, table, paletteFile, place);
    }
    // The table must grow before writing, since WriteHueValues refuses hues past its count;
    // without Grow the room check has kept the import inside the table, so no blocks are added.
    table.AppendBlocks(BlocksToHold(table.HueCount(), at + import.Hues.size()));
    WriteHueValues(table, at, import.Hues);
    table.Save(output);
    return import;
}

} // namespace tint
