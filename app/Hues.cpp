#include "Hues.h"

#include "HueDocument.h"
#include "RecentFiles.h"
#include "colour/Color15bit.h"
#include "colour/TintError.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RangeDlg.h"
#include "huefile/CountText.h"
#include "huefile/FileAccess.h"
#include "huefile/HueClipboard.h"
#include "huefile/HueFind.h"
#include "huefile/PaletteExchange.h"
#include "huefile/Progress.h"
#include "platform/ErrorBox.h"
#include "platform/ProgressRun.h"
#include "platform/SystemLook.h"
#include "widgets/DrawGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

#include <initializer_list>

namespace tint {

namespace {

constexpr int ColCount = 34;
constexpr int FirstSwatchCol = 2;
constexpr int UnloadedRows = 1024;
constexpr int WindowWidth = 561;
constexpr int NumberColWidth = 80;
constexpr int TextPadding = 2;

// Files without an extension are common outside Windows, where "*.*" would hide them.
QString AllFilesFilter()
{
#ifdef Q_OS_WIN
    return QObject::tr("All Files (*.*)");
#else
    return QObject::tr("All Files (*)");
#endif
}

// Runs a file dialog for hue files, starting at file; returns the chosen path, or "" when cancelled.
QString ChooseHueFile(
    QWidget *parent, const QString &title, QFileDialog::AcceptMode mode, const QString &file)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    // Open takes a typed name that does not exist yet; Save asks before replacing a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QObject::tr("MUL Files (*.mul)"), AllFilesFilter()});
    dialog.setDefaultSuffix(QStringLiteral("MUL"));
    dialog.selectFile(file);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// A lighter highlight for the selected rows other than the current one.
QColor SelectionBack(const QPalette &palette)
{
    const QColor high = syslook::Highlight(palette);
    const QColor base = syslook::Window(palette);
    const auto mix = [](int a, int b) { return (a + 2 * b) / 3; };
    return QColor(
        mix(high.red(), base.red()), mix(high.green(), base.green()), mix(high.blue(), base.blue()));
}

// The first local file a drag carries, or "".
QString DroppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

// The platform's keys for a standard command, then each of the keys given that the platform's list
// lacks, so that the keys of the usual Linux desktops work on every platform theme.
QList<QKeySequence> Keys(QKeySequence::StandardKey key, std::initializer_list<QKeySequence> also = {})
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    for (const QKeySequence &extra : also) {
        if (!keys.contains(extra))
            keys << extra;
    }
    return keys;
}

// Some themes give Find Next and Find Previous the keys that Go to Hue has here; a key that two
// commands share starts neither, so the standard ones yield it.
QList<QKeySequence> Without(QList<QKeySequence> keys, const QKeySequence &taken)
{
    keys.removeAll(taken);
    return keys;
}

// The format whose filter the export dialog shows as chosen; the first one when none matches.
TPaletteFormat FormatOfFilter(const QString &filter)
{
    for (const TPaletteFormatInfo &info : PaletteFormatList()) {
        if (PaletteFilter(info.format) == filter)
            return info.format;
    }
    return PaletteFormatList().front().format;
}

} // namespace

TfrmHues::TfrmHues(QWidget *parent)
    : QMainWindow(parent)
    , m_doc(new THueDocument(this))
{
    setFont(syslook::DialogFont());
    setWindowTitle(tr("Hues"));
    setAcceptDrops(true);
    BuildGrid();
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    AddCommand(help, QStringLiteral("actAbout"), tr("&About"), {}, [this] { AboutCmd(); });
    ConnectDocument();
    m_lblCell = new QLabel(this);
    m_lblCell->setObjectName(QStringLiteral("lblCell"));
    statusBar()->addPermanentWidget(m_lblCell);
    move(265, 142);
    resize(WindowWidth, 265);
    setFixedWidth(WindowWidth);
}

TfrmHues::~TfrmHues() = default;

QAction *TfrmHues::AddCommand(QMenu *menu, const QString &name, const QString &text, QList<QKeySequence> keys,
    std::function<void()> command)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] { RunCommand(command); });
    return action;
}

// Commands can come from timers and drops while a long job runs; they wait until it has ended, so
// that none replaces or edits the table the job is reading.
void TfrmHues::RunCommand(std::function<void()> command)
{
    RunWhenNoWork(this, [command = std::move(command)] { Guarded(command); });
}

void TfrmHues::BuildFileMenu()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    AddCommand(
        file, QStringLiteral("actOpen"), tr("&Open..."), Keys(QKeySequence::Open), [this] { OpenCmd(); });
    QMenu *recent = file->addMenu(tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("mnuRecent"));
    m_recent = new TRecentFiles(recent, this);
    connect(m_recent, &TRecentFiles::Chosen, this,
        [this](const QString &path) { RunCommand([this, path] { OpenWithCheck(path); }); });
    m_actSave = AddCommand(
        file, QStringLiteral("actSave"), tr("&Save"), Keys(QKeySequence::Save), [this] { Save(); });
    m_actSaveAs = AddCommand(file, QStringLiteral("actSaveAs"), tr("Save &As..."),
        Keys(QKeySequence::SaveAs, {QKeySequence(tr("Ctrl+Shift+S"))}), [this] { SaveAsCmd(); });
    file->addSeparator();
    QAction *importAct
        = AddCommand(file, QStringLiteral("actImport"), tr("&Import..."), {}, [this] { ImportCmd(); });
    QAction *exportAct
        = AddCommand(file, QStringLiteral("actExport"), tr("&Export..."), {}, [this] { ExportCmd(); });
    m_tableActions << importAct << exportAct;
    file->addSeparator();
    QAction *exit = AddCommand(file, QStringLiteral("actExit"), tr("E&xit"),
        Keys(QKeySequence::Quit, {QKeySequence(tr("Ctrl+Q"))}), [this] { close(); });
    exit->setMenuRole(QAction::QuitRole);
    m_actSave->setEnabled(false);
    m_actSaveAs->setEnabled(false);
}

void TfrmHues::BuildEditMenu()
{
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QAction *undo = m_doc->UndoStack()->createUndoAction(this);
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcuts(Keys(QKeySequence::Undo));
    QAction *redo = m_doc->UndoStack()->createRedoAction(this);
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts(
        Keys(QKeySequence::Redo, {QKeySequence(tr("Ctrl+Shift+Z")), QKeySequence(tr("Ctrl+Y"))}));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    m_actCopy = AddCommand(
        edit, QStringLiteral("actCopy"), tr("&Copy"), Keys(QKeySequence::Copy), [this] { Copy(); });
    m_actPaste = AddCommand(
        edit, QStringLiteral("actPaste"), tr("&Paste"), Keys(QKeySequence::Paste), [this] { Paste(); });
    QAction *all = AddCommand(edit, QStringLiteral("actSelectAll"), tr("Select &All"),
        Keys(QKeySequence::SelectAll), [this] { m_grid->SelectAll(); });
    edit->addSeparator();
    QAction *find = AddCommand(
        edit, QStringLiteral("actFind"), tr("&Find..."), Keys(QKeySequence::Find), [this] { FindCmd(); });
    const QKeySequence goKey(tr("Ctrl+G"));
    QAction *next = AddCommand(edit, QStringLiteral("actFindNext"), tr("Find &Next"),
        Without(Keys(QKeySequence::FindNext, {QKeySequence(Qt::Key_F3)}), goKey),
        [this] { FindAgainCmd(true); });
    QAction *previous = AddCommand(edit, QStringLiteral("actFindPrevious"), tr("Find Pre&vious"),
        Keys(QKeySequence::FindPrevious, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
        [this] { FindAgainCmd(false); });
    QAction *go = AddCommand(
        edit, QStringLiteral("actGoToHue"), tr("&Go to Hue..."), {goKey}, [this] { GoToHueCmd(); });
    m_tableActions << m_actCopy << m_actPaste << all << find << next << previous << go;
    for (QAction *action : m_tableActions)
        action->setEnabled(false);
}

void TfrmHues::BuildViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    AddCommand(view, QStringLiteral("actPreview"), tr("&Preview"), {QKeySequence(Qt::Key_F4)},
        [this] { ShowPreview(); });
}

void TfrmHues::ShowPreview()
{
    if (!m_preview) {
        m_preview = new TfrmPreview(this);
        connect(m_grid, &TDrawGrid::CurrentRowChanged, m_preview, [this] { UpdatePreview(); });
        connect(m_doc, &THueDocument::HuesChanged, m_preview, [this] { UpdatePreview(); });
        connect(m_doc, &THueDocument::TableReplaced, m_preview, [this] { UpdatePreview(); });
    }
    UpdatePreview();
    m_preview->show();
    m_preview->raise();
}

void TfrmHues::UpdatePreview()
{
    const qint64 row = m_grid->Row();
    if (!m_preview || !Loaded() || row < 0 || row >= Table().HueCount())
        return;
    m_preview->SetHueNumber(row);
    m_preview->SetHue(m_doc->Hue(row));
}

// While the Range Builder and its Colour Selector are open, the preview shows their working colours.
void TfrmHues::FollowInPreview(TdlgRange &dialog)
{
    if (!m_preview)
        return;
    connect(&dialog, &TdlgRange::WorkingHueChanged, m_preview, &TfrmPreview::SetHue);
    connect(
        &dialog, &TdlgRange::ColorSelectorOpened, m_preview, [this](TdlgColorSelect *selector, int index) {
            connect(selector, &TdlgColorSelect::WorkingColorChanged, m_preview,
                [this, index](Color15 colour) { m_preview->ShowPickedColor(index, colour); });
            connect(selector, &QDialog::rejected, m_preview, &TfrmPreview::DropPickedColor);
        });
}

void TfrmHues::BuildGrid()
{
    m_grid = new TDrawGrid(this);
    m_grid->setObjectName(QStringLiteral("HuesGrid"));
    m_grid->SetColCount(ColCount, 10);
    m_grid->SetRowHeight(20);
    m_grid->SetRowCount(UnloadedRows);
    connect(m_grid, &TDrawGrid::RowActivated, this,
        [this](qint64 row) { RunCommand([this, row] { HuesGridDblClick(row); }); });
    connect(m_grid, &TDrawGrid::DrawCell, this, &TfrmHues::HuesGridDrawCell);
    connect(m_grid, &TDrawGrid::CellHovered, this, &TfrmHues::HuesGridCellHovered);
    connect(m_grid, &TDrawGrid::CellToolTip, this, &TfrmHues::HuesGridCellToolTip);
    setCentralWidget(m_grid);
    m_lblHelp = new QLabel(tr("Open a hue file with File > Open, or drop one here"), m_grid->viewport());
    m_lblHelp->setObjectName(QStringLiteral("lblHelp"));
    m_lblHelp->setAlignment(Qt::AlignCenter);
    m_lblHelp->setAutoFillBackground(true);
    m_lblHelp->setGeometry(0, 40, WindowWidth - 20, 24);
}

void TfrmHues::ConnectDocument()
{
    connect(m_doc, &THueDocument::ModifiedChanged, this, [this](bool modified) {
        m_actSave->setEnabled(modified);
        setWindowModified(modified);
    });
    connect(m_doc, &THueDocument::FileNameChanged, this, [this] { UpdateCaption(); });
    connect(m_doc, &THueDocument::HuesChanged, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(m_doc, &THueDocument::TableReplaced, this, [this] {
        m_lblHelp->hide();
        m_grid->SetRowCount(Table().HueCount());
        FitNumberColumn();
        m_grid->SetRow(0);
        m_grid->viewport()->update();
        m_actSaveAs->setEnabled(true);
        m_actSave->setEnabled(false);
        setWindowModified(false);
        for (QAction *action : m_tableActions)
            action->setEnabled(true);
    });
}

void TfrmHues::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_grid->SetColWidth(1, 100);
    FitNumberColumn();
}

int TfrmHues::NumberColumnWidth(const QFontMetrics &metrics, qint64 hueCount)
{
    const QString largest = RowNumberText(std::max<qint64>(0, hueCount - 1));
    return std::max(NumberColWidth, metrics.horizontalAdvance(largest) + 2 * TextPadding);
}

void TfrmHues::FitNumberColumn()
{
    const int width = NumberColumnWidth(QFontMetrics(font()), Loaded() ? Table().HueCount() : 0);
    m_grid->SetColWidth(0, width);
    setFixedWidth(WindowWidth + width - NumberColWidth);
}

QString TfrmHues::RowNumberText(qint64 row)
{
    return QString::asprintf("%lld (0x%llX)", row, row);
}

const QString &TfrmHues::FileName() const
{
    return m_doc->FileName();
}

bool TfrmHues::Modified() const
{
    return m_doc->Modified();
}

bool TfrmHues::Loaded() const
{
    return m_doc->Loaded();
}

const THueTable &TfrmHues::Table() const
{
    return m_doc->Table();
}

void TfrmHues::UpdateCaption()
{
    // "[*]" is where Qt shows the modified mark: "Hues - NAME*".
    setWindowTitle(tr("Hues - ") + QFileInfo(FileName()).fileName() + QStringLiteral("[*]"));
}

void TfrmHues::SetModified(bool value)
{
    m_doc->SetModified(value);
}

void TfrmHues::OpenCmd()
{
    if (!CloseCheck())
        return;
    const QString path
        = ChooseHueFile(this, tr("Select the Hue file to open."), QFileDialog::AcceptOpen, m_openDialogFile);
    if (path.isEmpty())
        return;
    m_openDialogFile = path;
    OpenFile(path);
}

void TfrmHues::OpenWithCheck(const QString &path)
{
    if (CloseCheck())
        OpenFile(path);
}

void TfrmHues::OpenFile(const QString &path)
{
    // Read into a table of its own first, so that a failed or cancelled open changes nothing.
    THueTable table;
    TReadStamp read;
    RunWithProgress(
        this, tr("Opening %1...").arg(QFileInfo(path).fileName()),
        [&](TProgress &progress) { read = table.Load(path, &progress); }, FileWorkLength(StampOf(path).Size));
    // The stamp from before the read: a change made during it is then an outside change to Save.
    m_doc->Adopt(std::move(table), path, read.Before);
    m_recent->Add(path);
    ShowLoadNotice(read.Changed);
}

// Says what the grid cannot show: a file changed by another program while it was read (what is shown
// may mix old and new bytes), a file with no whole block, or bytes after the last one.
void TfrmHues::ShowLoadNotice(bool changedWhileRead)
{
    const qint64 tail = Table().Tail().size();
    QString notice;
    if (changedWhileRead)
        notice = tr("%1 changed while it was being read").arg(QFileInfo(FileName()).fileName());
    else if (Table().BlockCount() == 0)
        notice = tr("%1 holds no whole hue block").arg(QFileInfo(FileName()).fileName());
    else if (tail > 0)
        notice = CountText(tail, tr("%1 byte after the last whole block is kept as it is"),
            tr("%1 bytes after the last whole block are kept as they are"));
    statusBar()->showMessage(notice);
}

bool TfrmHues::Save()
{
    if (!ConfirmReplacingOutsideChange())
        return false;
    WriteTable(FileName());
    return true;
}

bool TfrmHues::ConfirmReplacingOutsideChange()
{
    const TFileStamp now = StampOf(FileName());
    if (now.Size < 0 || now == m_doc->Stamp())
        return true;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
        tr("%1 has changed on disk since it was opened. Replace it?").arg(QFileInfo(FileName()).fileName()),
        QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TfrmHues::WriteTable(const QString &path)
{
    TSaveWay way = TSaveWay::Replaced;
    RunWithProgress(this, tr("Saving %1...").arg(QFileInfo(path).fileName()),
        [&](TProgress &progress) { way = Table().Save(path, &progress); });
    m_doc->MarkSaved(path);
    statusBar()->showMessage(way == TSaveWay::InPlace ? tr("saved in place") : QString());
}

void TfrmHues::SaveAsCmd()
{
    const QString path
        = ChooseHueFile(this, tr("Select where to save the file."), QFileDialog::AcceptSave, FileName());
    if (!path.isEmpty())
        SaveAsFile(path);
}

void TfrmHues::SaveAsFile(const QString &path)
{
    WriteTable(path);
    m_recent->Add(path);
}

namespace {

// Clipboard work on more hues than this runs on a worker thread through the progress runner, so
// that the window goes on painting and the work can be cancelled; smaller work is done at once.
constexpr qint64 ClipboardHuesAtOnce = 4096;
// Text spends at least this many bytes on a hue: 32 one-digit words and the spaces between.
constexpr qsizetype ShortestHueLine = 2 * ColorsPerHue;

void RunClipboardWork(
    QWidget *parent, qint64 hues, const QString &label, const std::function<void(TProgress &)> &work)
{
    if (hues > ClipboardHuesAtOnce) {
        RunWithProgress(parent, label, work);
        return;
    }
    TProgress progress;
    work(progress);
}

// The clipboard's text in UTF-8, straight from the platform where it offers it so.
QByteArray ClipboardText(const QMimeData &mime)
{
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    return mime.data(mime.hasFormat(utf8) ? utf8 : QStringLiteral("text/plain"));
}

} // namespace

void TfrmHues::Copy()
{
    const qint64 first = m_grid->SelectionFirst();
    const qint64 count = m_grid->SelectionLast() - first + 1;
    if (!Loaded() || first < 0)
        return;
    QByteArray exact;
    QByteArray text;
    const QString label = tr("Copying %1...").arg(CountText(count, tr("%1 hue"), tr("%1 hues")));
    RunClipboardWork(this, count, label, [&](TProgress &progress) {
        progress.Total = 2 * count;
        exact = HuesToPrivate(Table(), first, count, &progress);
        text = HuesToText(Table(), first, count, &progress);
    });
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(HueMimeType), exact);
    // Kept as the UTF-8 that other programs are handed, so that a large copy is held once.
    mime->setData(QStringLiteral("text/plain"), text);
    QGuiApplication::clipboard()->setMimeData(mime);
    statusBar()->showMessage(count == 1 ? tr("Hue %1 copied").arg(first)
                                        : CountText(count, tr("%1 hue copied"), tr("%1 hues copied")));
}

void TfrmHues::Paste()
{
    const qint64 at = m_grid->Row();
    if (!Loaded() || at < 0)
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(HueMimeType);
    const bool exact = mime && mime->hasFormat(type);
    if (!exact && !(mime && mime->hasText()))
        throw TintError(tr("The clipboard holds no hues"));
    // Taken on this thread, the only one that may touch the clipboard, and read on the worker.
    const QByteArray bytes = exact ? mime->data(type) : ClipboardText(*mime);
    const qint64 most = bytes.size() / (exact ? qsizetype(sizeof(THueFields)) : ShortestHueLine);
    TClipboardHues pasted;
    RunClipboardWork(this, most, tr("Pasting..."), [&](TProgress &progress) {
        progress.Total = exact ? most : bytes.size();
        pasted = exact ? HuesFromPrivate(bytes, &progress) : HuesFromText(bytes, &progress);
        const qint64 room = Table().HueCount() - at;
        if (qint64(pasted.Hues.size()) > room) {
            throw TintError(tr("The clipboard holds %1, but only %2 from hue %3 to the end of the table")
                                .arg(CountText(qint64(pasted.Hues.size()), tr("%1 hue"), tr("%1 hues")),
                                    CountText(room, tr("%1 fits"), tr("%1 fit")))
                                .arg(at));
        }
        if (!exact)
            KeepBytesAfterNames(pasted.Hues, Table(), at);
    });
    const qint64 count = qint64(pasted.Hues.size());
    m_doc->ReplaceHueFields(at, std::move(pasted.Hues),
        count == 1 ? tr("Paste Hue %1").arg(at) : CountText(count, tr("Paste %1 Hue"), tr("Paste %1 Hues")));
    statusBar()->showMessage(pasted.NamesCut > 0
            ? CountText(
                pasted.NamesCut, tr("%1 name cut to 20 characters"), tr("%1 names cut to 20 characters"))
            : CountText(count, tr("%1 hue pasted"), tr("%1 hues pasted")));
}

QString TfrmHues::ExchangeFolder() const
{
    return QSettings()
        .value(QStringLiteral("ExchangeFolder"), QFileInfo(FileName()).absolutePath())
        .toString();
}

void TfrmHues::SetExchangeFolder(const QString &path)
{
    QSettings().setValue(QStringLiteral("ExchangeFolder"), QFileInfo(path).absolutePath());
}

void TfrmHues::ExportCmd()
{
    qint64 first = m_grid->SelectionFirst();
    qint64 count = m_grid->SelectionLast() - first + 1;
    if (count == 1 && Table().HueCount() > 1) {
        QMessageBox ask(QMessageBox::Question, tr("Export"),
            tr("Export every hue of the table, or hue %1 alone?").arg(first));
        QPushButton *all = ask.addButton(
            CountText(Table().HueCount(), tr("&All %1 Hue"), tr("&All %1 Hues")), QMessageBox::AcceptRole);
        QPushButton *one = ask.addButton(tr("Hue &%1").arg(first), QMessageBox::AcceptRole);
        ask.addButton(QMessageBox::Cancel);
        ask.setDefaultButton(one);
        ask.exec();
        if (ask.clickedButton() == all) {
            first = 0;
            count = Table().HueCount();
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

std::optional<TExportTarget> TfrmHues::ChooseExportTarget()
{
    QFileDialog dialog(this, tr("Export hues"), ExchangeFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The name typed decides the format and may gain a suffix, so the dialog neither adds one nor asks
    // about replacing a file: both happen here, for the name that is written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const TPaletteFormatInfo &info : PaletteFormatList())
        filters << PaletteFilter(info.format);
    dialog.setNameFilters(filters);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const TExportTarget target = ExportTargetOf(
            dialog.selectedFiles().constFirst(), FormatOfFilter(dialog.selectedNameFilter()));
        if (!QFileInfo::exists(target.path) || ConfirmReplacing(target.path))
            return target;
    }
}

bool TfrmHues::ConfirmReplacing(const QString &path)
{
    QMessageBox box(QMessageBox::Warning, tr("Export hues"),
        tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TfrmHues::ExportHues(const QString &path, TPaletteFormat format, qint64 first, qint64 count)
{
    // The table is in memory, but a palette over its file would still lose that file.
    RequireOtherFile(path, FileName(), CreateFailure(path));
    const QString title = QFileInfo(FileName()).completeBaseName();
    TSaveWay way = TSaveWay::Replaced;
    RunWithProgress(this, tr("Exporting %1...").arg(QFileInfo(path).fileName()), [&](TProgress &progress) {
        way = SavePalette(path, format, Table(), first, count, title, &progress);
    });
    const QString hues = CountText(count, tr("%1 hue"), tr("%1 hues"));
    const QString name = QFileInfo(path).fileName();
    statusBar()->showMessage(way == TSaveWay::InPlace
            ? tr("%1 exported to %2 (%3), saved in place").arg(hues, name, PaletteDescription(format))
            : tr("%1 exported to %2 (%3)").arg(hues, name, PaletteDescription(format)));
}

void TfrmHues::ImportCmd()
{
    QStringList filters;
    QStringList patterns;
    for (const TPaletteFormatInfo &info : PaletteFormatList()) {
        if (info.importable) {
            filters << PaletteFilter(info.format);
            patterns << QStringLiteral("*.") + QString::fromLatin1(info.suffix);
        }
    }
    filters.prepend(tr("Palette files (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Import hues"), ExchangeFolder(), filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    SetExchangeFolder(path);
    ImportHues(path);
}

void TfrmHues::ImportHues(const QString &path)
{
    const qint64 at = std::max<qint64>(0, m_grid->Row());
    TPaletteImport import;
    RunWithProgress(this, tr("Importing %1...").arg(QFileInfo(path).fileName()), [&](TProgress &progress) {
        import = ReadPaletteFile(path, {at, Table().HueCount()}, &progress);
    });
    m_doc->ReplaceHues(at, import.Hues, tr("Import %1").arg(QFileInfo(path).fileName()));
    statusBar()->showMessage(ImportSummary(import, at));
}

void TfrmHues::GoToHue(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const bool hex = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const qint64 hue = hex ? trimmed.mid(2).toLongLong(&ok, 16) : trimmed.toLongLong(&ok, 10);
    if (!ok || hue < 0 || hue >= Table().HueCount()) {
        throw TintError(
            tr("There is no hue %1: the table holds hues 0 to %2").arg(trimmed).arg(Table().HueCount() - 1));
    }
    m_grid->SetRow(hue);
}

void TfrmHues::GoToHueCmd()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Go to Hue"),
        tr("Hue number (decimal, or hexadecimal after 0x):"), QLineEdit::Normal, {}, &ok);
    if (ok)
        GoToHue(text);
}

void TfrmHues::FindHue(const QString &text, bool forward)
{
    m_findText = text;
    const qint64 from = m_grid->Row() + (forward ? 1 : -1);
    const qint64 hue = THueFinder(text).Next(Table(), from, forward);
    if (hue < 0) {
        statusBar()->showMessage(tr("\"%1\" not found").arg(text));
        return;
    }
    statusBar()->clearMessage();
    m_grid->SetRow(hue);
}

void TfrmHues::FindCmd()
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, tr("Find"), tr("Find a hue whose name holds:"), QLineEdit::Normal, m_findText, &ok);
    if (ok && !text.isEmpty())
        FindHue(text, true);
}

void TfrmHues::FindAgainCmd(bool forward)
{
    if (m_findText.isEmpty())
        FindCmd();
    else
        FindHue(m_findText, forward);
}

void TfrmHues::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmHues::dropEvent(QDropEvent *event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened from the event loop, so that the dragging program is not held while the box asks.
    QTimer::singleShot(0, this, [this, path] { RunCommand([this, path] { OpenWithCheck(path); }); });
}

void TfrmHues::AboutCmd()
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        tr("Tintbench") + QLatin1Char('\n') + tr("Written by the Tintbench developers") + QLatin1Char('\n')
            + QStringLiteral(TINT_HOMEPAGE_URL),
        QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool TfrmHues::CloseCheck()
{
    if (!Modified())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Confirm"), tr("Would you like to save your changes?"));
    QPushButton *yes = box.addButton(tr("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("&No"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Save();
    return box.clickedButton() == no;
}

void TfrmHues::closeEvent(QCloseEvent *event)
{
    // Stays open unless the check lets it close; a Save that throws leaves it open too.
    event->ignore();
    Guarded([&] {
        if (CloseCheck())
            event->accept();
    });
}

void TfrmHues::HuesGridDrawCell(QPainter &painter, int col, qint64 row, const QRect &rect)
{
    if (!Loaded() || row >= Table().HueCount())
        return;
    if (col < FirstSwatchCol)
        DrawTextCell(painter, col, row, rect);
    else
        painter.fillRect(rect, QColor(Color15ToColor(Table().Entry(row).Colors[col - FirstSwatchCol])));

    // The current row's number cell is repainted together with the one of the row it replaced.
    if (row == m_grid->Row() && row != m_lastRow) {
        m_grid->InvalidateCell(0, row);
        m_grid->InvalidateCell(0, m_lastRow);
        m_lastRow = row;
    }
}

void TfrmHues::HuesGridDblClick(qint64 row)
{
    if (!Loaded() || row < 0 || row >= Table().HueCount())
        return;
    const auto follow = [this](TdlgRange &dialog) { FollowInPreview(dialog); };
    if (const std::optional<THueValue> edited = EditHueEntry(m_doc->Hue(row), this, follow))
        m_doc->EditHue(row, *edited, tr("Edit Hue %1").arg(row));
    else
        UpdatePreview(); // back to the hue as the table holds it
}

void TfrmHues::DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect)
{
    const bool current = row == m_grid->Row();
    const bool selected = !current && m_grid->IsSelected(row);
    const QColor back = current ? syslook::Highlight(palette())
        : selected              ? SelectionBack(palette())
                                : syslook::Window(palette());
    const QColor text = current ? syslook::HighlightText(palette()) : syslook::WindowText(palette());
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect, back);
    painter.setPen(text);
    painter.setFont(font());
    // Hue names are data, drawn as they are: an "&" is a character, not a mnemonic marker.
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    if (col == 0) {
        painter.drawText(rect, flags | Qt::AlignHCenter, RowNumberText(row));
    } else {
        const QRect room = rect.adjusted(TextPadding, 0, 0, 0);
        const QString name = ReadName(Table().Entry(row).Name);
        painter.drawText(room, flags | Qt::AlignLeft,
            painter.fontMetrics().elidedText(name, Qt::ElideRight, room.width()));
    }
}

void TfrmHues::HuesGridCellHovered(int col, qint64 row)
{
    if (!Loaded() || row < 0 || row >= Table().HueCount()) {
        m_lblCell->clear();
        return;
    }
    QString text = tr("Hue %1").arg(RowNumberText(row));
    if (col >= FirstSwatchCol) {
        const int swatch = col - FirstSwatchCol;
        const Color15 word = Table().Entry(row).Colors[swatch];
        text += tr(" \u00b7 swatch %1 \u00b7 %2 \u00b7 %3")
                    .arg(swatch)
                    .arg(QString::asprintf("%04X", unsigned(word)))
                    .arg(QColor(Color15ToColor(word)).name().toUpper());
    }
    m_lblCell->setText(text);
}

void TfrmHues::HuesGridCellToolTip(int col, qint64 row, const QPoint &at)
{
    const QString name
        = Loaded() && row >= 0 && row < Table().HueCount() ? ReadName(Table().Entry(row).Name) : QString();
    if (col < 0 || name.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(at, name, m_grid->viewport());
}

} // namespace tint
