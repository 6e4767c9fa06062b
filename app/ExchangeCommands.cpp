/*
 * Moves hues between the table and other programs, through the clipboard and through palette
 * files. Every command is built by AddCommand, so it runs through RunCommand, and what it throws
 * reaches the error box. Copy encodes the grid's selection twice, as the private format and as
 * UTF-8 text. Paste decodes one of the two, asks RoomOrGrowth, and writes the hues as one document
 * step. Export loops a save dialog until it gets a usable name and then writes with progress.
 * Import reads the file, lets the user choose a fit, asks RoomOrGrowth, fits, and writes. Both
 * file dialogs start in the folder stored in QSettings.
 */
#include "ExchangeCommands.h"

#include "Commands.h"
#include "HueDocument.h"
#include "base/Progress.h"
#include "base/TintError.h"
#include "dialogs/FitDlg.h"
#include "exchange/HueClipboard.h"
#include "fileio/FileChecks.h"
#include "fileio/ReplacingFile.h"
#include "huefile/HueTable.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>

namespace tint {

namespace {

// The format whose filter the export dialog shows as chosen; the first one when none matches.
TPaletteFormat FormatOfFilter(const QString &filter)
{
    // The first format whose filter text equals the dialog's chosen filter wins.
    for (const TPaletteFormatInfo &info : PaletteFormatList()) {
        if (PaletteFilter(info.format) == filter)
            return info.format;
    }
    return PaletteFormatList().front().format;
}

// Clipboard work on more hues than this runs on a worker thread through the progress runner, so
// that the window goes on painting and the work can be cancelled; smaller work is done at once.
constexpr qint64 ClipboardHuesAtOnce = 4096;
// Text spends at least this many bytes on a hue: 32 one-digit words and the spaces between.
constexpr qsizetype ShortestHueLine = 2 * ColorsPerHue;

// hues only chooses the length hint given to the runner: 4096 hues run as Short, 4097 as
// MayBeLong.
void RunClipboardWork(
    QWidget *parent, qint64 hues, const QString &label, const std::function<void(TProgress &)> &work)
{
    RunWithProgress(
        parent, label, work, hues > ClipboardHuesAtOnce ? TWorkLength::MayBeLong : TWorkLength::Short);
}

// The clipboard's text in UTF-8, straight from the platform where it offers it so.
QByteArray ClipboardText(const QMimeData &mime)
{
    // When the platform does not offer the UTF-8 flavour, the bytes are whatever it gives as plain
    // text.
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    return mime.data(mime.hasFormat(utf8) ? utf8 : QStringLiteral("text/plain"));
}

} // namespace

// Parented to window, so it lives as long as the window. Once the document reports a replaced
// table, every action added by either menu is enabled.
TExchangeCommands::TExchangeCommands(THueDocument &document, TDrawGrid &grid, QWidget *window)
    : QObject(window)
    , m_doc(document)
    , m_grid(grid)
    , m_window(window)
{
    connect(&m_doc, &THueDocument::TableReplaced, this, [this] { SetEnabled(m_actions, true); });
}

void TExchangeCommands::AddPaletteTo(QMenu *menu)
{
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actImport"), tr("&Import..."), {}, [this] { ImportCmd(); });
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actExport"), tr("&Export..."), {}, [this] { ExportCmd(); });
    // Covers all of m_actions, so the actions of a menu added earlier are set again too.
    SetEnabled(m_actions, m_doc.Loaded());
}

void TExchangeCommands::AddClipboardTo(QMenu *menu)
{
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actCut"), tr("Cu&t"), Keys(QKeySequence::Cut), [this] { Cut(); });
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actCopy"), tr("&Copy"), Keys(QKeySequence::Copy), [this] { Copy(); });
    m_actions << AddCommand(menu, m_window, QStringLiteral("actPaste"), tr("&Paste"),
        Keys(QKeySequence::Paste), [this] { Paste(); });
    SetEnabled(m_actions, m_doc.Loaded());
}

// The selection is inclusive: rows 5 to 8 give count 4. A first below zero means there is no
// selection, and nothing is copied.
void TExchangeCommands::Copy()
{
    const qint64 first = m_grid.SelectionFirst();
    const qint64 count = m_grid.SelectionLast() - first + 1;
    if (!m_doc.Loaded() || first < 0)
        return;
    QByteArray exact;
    QByteArray text;
    const QString label = tr("Copying %1...").arg(tr("%Ln hue(s)", nullptr, int(count)));
    // Both encoders run inside one piece of work, so each advances the same progress and Total
    // spans the two passes. The captured results are read only after the runner returns.
    RunClipboardWork(m_window, count, label, [&](TProgress &progress) {
        progress.Total = 2 * count;
        exact = HuesToPrivate(m_doc.Table(), first, count, &progress);
        text = HuesToText(m_doc.Table(), first, count, &progress);
    });
    // setMimeData hands ownership of mime to the clipboard.
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(HueMimeType), exact);
    // Kept as the UTF-8 that other programs are handed, so that a large copy is held once.
    mime->setData(QStringLiteral("text/plain"), text);
    QGuiApplication::clipboard()->setMimeData(mime);
    emit StatusMessage(
        count == 1 ? tr("Hue %1 copied").arg(first) : tr("%Ln hue(s) copied", nullptr, int(count)));
}

// Copy runs first, so if it throws or is cancelled, ClearHues is never reached and the table keeps
// its hues.
void TExchangeCommands::Cut()
{
    const qint64 first = m_grid.SelectionFirst();
    const qint64 count = m_grid.SelectionLast() - first + 1;
    if (!m_doc.Loaded() || first < 0)
        return;
    Copy();
    m_doc.ClearHues(
        first, count, count == 1 ? tr("Cut Hue %1").arg(first) : tr("Cut %Ln Hue(s)", nullptr, int(count)));
    emit StatusMessage(count == 1 ? tr("Hue %1 cut").arg(first) : tr("%Ln hue(s) cut", nullptr, int(count)));
}

void TExchangeCommands::Paste()
{
    // Pasting starts at the current row. A row below zero means there is none, and nothing is
    // pasted.
    const qint64 at = m_grid.Row();
    if (!m_doc.Loaded() || at < 0)
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(HueMimeType);
    // When both formats are present, the private one wins. Copies made here carry both, so a paste
    // back into the editor uses the exact bytes.
    const bool exact = mime && mime->hasFormat(type);
    if (!exact && !(mime && mime->hasText()))
        throw TintError(tr("The clipboard holds no hues"));
    // Taken on this thread, the only one that may touch the clipboard, and read on the worker.
    const QByteArray bytes = exact ? mime->data(type) : ClipboardText(*mime);
    // An upper bound on the hue count, used only to pick the progress length. For example, 64,000
    // bytes of text at 64 bytes a hue give at most 1000 hues, which runs as Short.
    const qint64 most = bytes.size() / (exact ? qsizetype(sizeof(THueFields)) : ShortestHueLine);
    TClipboardHues pasted;
    RunClipboardWork(m_window, most, tr("Pasting..."), [&](TProgress &progress) {
        // The private decoder advances per hue and the text decoder per byte, so Total matches
        // each.
        progress.Total = exact ? most : bytes.size();
        pasted = exact ? HuesFromPrivate(bytes, &progress) : HuesFromText(bytes, &progress);
        // Only hues read from text take these bytes from the table rows they will overwrite.
        if (!exact)
            KeepBytesAfterNames(pasted.Hues, m_doc.Table(), at);
    });
    const qint64 count = qint64(pasted.Hues.size());
    // Room is checked after decoding, so the question names the real count. A refusal returns
    // before the table is touched.
    if (!RoomOrGrowth(tr("The clipboard"), at, count))
        return;
    m_doc.ReplaceHueFields(at, std::move(pasted.Hues),
        count == 1 ? tr("Paste Hue %1").arg(at) : tr("Paste %Ln Hue(s)", nullptr, int(count)));
    // A notice about truncated names replaces the plain count.
    emit StatusMessage(pasted.NamesCut > 0
            ? tr("%Ln name(s) cut to 20 characters", nullptr, int(pasted.NamesCut))
            : tr("%Ln hue(s) pasted", nullptr, int(count)));
}

QString TExchangeCommands::ExchangeFolder() const
{
    return QSettings()
        .value(QStringLiteral("ExchangeFolder"), QFileInfo(m_doc.FileName()).absolutePath())
        .toString();
}

void TExchangeCommands::SetExchangeFolder(const QString &path)
{
    // Only the folder is kept, so the next dialog opens there without preselecting the file.
    QSettings().setValue(QStringLiteral("ExchangeFolder"), QFileInfo(path).absolutePath());
}

void TExchangeCommands::ExportCmd()
{
    qint64 first = m_grid.SelectionFirst();
    qint64 count = m_grid.SelectionLast() - first + 1;
    // Only a one-row selection in a table of several hues asks. Cancel, Escape or closing the box
    // ends the command, and the default is the single hue.
    if (count == 1 && m_doc.Table().HueCount() > 1) {
        QMessageBox ask(QMessageBox::Question, tr("Export"),
            tr("Export every hue of the table, or hue %1 alone?").arg(first));
        QPushButton *all = ask.addButton(
            tr("&All %Ln Hue(s)", nullptr, int(m_doc.Table().HueCount())), QMessageBox::AcceptRole);
        QPushButton *one = ask.addButton(tr("Hue &%1").arg(first), QMessageBox::AcceptRole);
        ask.addButton(QMessageBox::Cancel);
        ask.setDefaultButton(one);
        ask.exec();
        if (ask.clickedButton() == all) {
            first = 0;
            count = m_doc.Table().HueCount();
        } else if (ask.clickedButton() != one) {
            return;
        }
    }
    const std::optional<TExportTarget> target = ChooseExportTarget();
    if (!target)
        return;
    SetExchangeFolder(target->path);
    ExportHues(target->path, target->format, first, count);
}

std::optional<TExportTarget> TExchangeCommands::ChooseExportTarget()
{
    QFileDialog dialog(m_window, tr("Export hues"), ExchangeFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The name typed decides the format and may gain a suffix, so the dialog neither adds one nor asks
    // about replacing a file: both happen here, for the name that is written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const TPaletteFormatInfo &info : PaletteFormatList())
        filters << PaletteFilter(info.format);
    dialog.setNameFilters(filters);
    // A refused replacement reopens the same dialog, which keeps its folder and filter.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // ExportTargetOf may change the name, for example by adding a suffix, so existence is
        // checked on the name it returns.
        const TExportTarget target = ExportTargetOf(
            dialog.selectedFiles().constFirst(), FormatOfFilter(dialog.selectedNameFilter()));
        if (!QFileInfo::exists(target.path) || ConfirmReplacing(target.path))
            return target;
    }
}

bool TExchangeCommands::ConfirmReplacing(const QString &path)
{
    QMessageBox box(QMessageBox::Warning, tr("Export hues"),
        tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No);
    // Escape and the default both mean No, so only an explicit Yes replaces a file.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TExchangeCommands::ExportHues(const QString &path, TPaletteFormat format, qint64 first, qint64 count)
{
    // The table is in memory, but a palette over its file would still lose that file.
    RequireOtherFile(path, m_doc.FileName(), CreateFailure(path));
    const QString title = QFileInfo(m_doc.FileName()).completeBaseName();
    // Stays Replaced unless SavePalette reports otherwise; only InPlace changes the status text.
    TSaveWay way = TSaveWay::Replaced;
    NamingWork(tr("export the hues to %1").arg(path), [&] {
        RunWithProgress(
            m_window, tr("Exporting %1...").arg(QFileInfo(path).fileName()), [&](TProgress &progress) {
                way = SavePalette(path, format, m_doc.Table(), first, count, title, &progress);
            });
    });
    const QString hues = tr("%Ln hue(s)", nullptr, int(count));
    const QString name = QFileInfo(path).fileName();
    emit StatusMessage(way == TSaveWay::InPlace
            ? tr("%1 exported to %2 (%3), saved in place").arg(hues, name, PaletteDescription(format))
            : tr("%1 exported to %2 (%3)").arg(hues, name, PaletteDescription(format)));
}

void TExchangeCommands::ImportCmd()
{
    QStringList filters;
    QStringList patterns;
    for (const TPaletteFormatInfo &info : PaletteFormatList()) {
        // Formats that cannot be imported are left out of the filters and out of the combined
        // pattern.
        if (info.importable) {
            filters << PaletteFilter(info.format);
            patterns << QStringLiteral("*.") + QString::fromLatin1(info.suffix);
        }
    }
    // The combined filter is prepended, so the dialog starts with it.
    filters.prepend(tr("Palette files (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QString path = QFileDialog::getOpenFileName(
        m_window, tr("Import hues"), ExchangeFolder(), filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    SetExchangeFolder(path);
    ImportHues(path);
}

void TExchangeCommands::ImportHues(const QString &path)
{
    // With no current row, the palette goes in at row 0.
    const qint64 at = std::max<qint64>(0, m_grid.Row());
    const QString name = QFileInfo(path).fileName();
    // The table may grow to hold the palette; how far is asked once its hues are known.
    const TPalettePlace place {at, MostHues, true};
    TPaletteImport import;
    NamingWork(tr("import %1").arg(path), [&] {
        RunWithProgress(m_window, tr("Importing %1...").arg(name),
            [&](TProgress &progress) { import = ReadPaletteFile(path, place, &progress); });
    });
    std::optional<TPaletteFit> fit;
    // Colors left over means the palette is not a whole number of hues, so the user picks a fit.
    // Cancelling that choice changes nothing.
    if (!import.Colors.isEmpty()) {
        const qint64 placedHues = FittedHueCount(TPaletteFit::Place, import.Colors.size());
        fit = ChooseFit(m_window, name, import.Colors, KeptColors(m_doc.Table(), at + placedHues - 1));
        if (!fit)
            return;
    }
    // Without a fit, the palette's own hue count is used.
    const qint64 count = fit ? FittedHueCount(*fit, import.Colors.size()) : import.Hues.size();
    CheckRoom(path, count, place);
    if (!RoomOrGrowth(tr("The palette"), at, count))
        return;
    // Fitting runs only after the room question, so declining to append costs no long work.
    if (fit) {
        // A ramp, or a stretched run's snapped spreads, take up to a millisecond a hue; place only copies.
        RunWithProgress(
            m_window, tr("Fitting %1...").arg(name),
            [&](TProgress &progress) { FitImport(import, *fit, m_doc.Table(), path, place, &progress); },
            *fit == TPaletteFit::Place ? TWorkLength::Short : TWorkLength::MayBeLong);
    }
    m_doc.ReplaceHues(at, import.Hues, tr("Import %1").arg(name));
    emit StatusMessage(ImportSummary(import, at));
}

bool TExchangeCommands::RoomOrGrowth(const QString &what, qint64 first, qint64 count)
{
    const qint64 hues = m_doc.Table().HueCount();
    // Zero blocks means the table already holds row first + count - 1. For example, 16 hues with
    // first 10 and count 10 need up to hue 19, four past the end, so one block of 8 hues is asked
    // for.
    const qint64 blocks = BlocksToHold(hues, first + count);
    if (blocks == 0)
        return true;
    // Past MostHues no growth can help, so this throws instead of asking.
    if (first + count > MostHues)
        throw TintError(tr("%1 needs hues up to %2, but a table holds at most %3")
                            .arg(what)
                            .arg(first + count - 1)
                            .arg(tr("%Ln hue(s)", nullptr, int(MostHues))));
    const QLocale locale;
    const QString needs = count == 1
        ? tr("%1 needs hue %2").arg(what, locale.toString(first))
        : tr("%1 needs hues %2 to %3").arg(what, locale.toString(first), locale.toString(first + count - 1));
    QMessageBox ask(QMessageBox::Question, tr("Append hues"),
        tr("%1; the table ends at hue %2.\nAppend %3 at its end?")
            .arg(needs, locale.toString(hues - 1), tr("%Ln block(s) of 8 hues", nullptr, int(blocks))));
    QPushButton *append = ask.addButton(tr("&Append"), QMessageBox::AcceptRole);
    ask.addButton(QMessageBox::Cancel);
    // Append is the default. Cancel or closing the box returns false, and the caller leaves the
    // table as it was.
    ask.setDefaultButton(append);
    ask.exec();
    return ask.clickedButton() == append;
}

} // namespace tint
