#include "Hues.h"

#include "Commands.h"
#include "ExchangeCommands.h"
#include "FileCommands.h"
#include "FileRouting.h"
#include "FindCommands.h"
#include "FixCommands.h"
#include "HueDocument.h"
#include "HuesGrid.h"
#include "ProblemsDock.h"
#include "TableCommands.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RangeDlg.h"
#include "platform/DroppedFile.h"
#include "platform/ErrorBox.h"
#include "platform/FontScale.h"
#include "platform/ProgressRun.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

namespace tint {

namespace {

constexpr int WindowWidth = 561;
constexpr int WindowHeight = 265;

} // namespace

TfrmHues::TfrmHues(QWidget *parent)
    : QMainWindow(parent)
    , m_doc(new THueDocument(this))
    , m_grid(new THuesGrid(*m_doc, this))
    , m_files(new TFileCommands(*m_doc, this))
    , m_exchange(new TExchangeCommands(*m_doc, *m_grid, this))
    , m_table(new TTableCommands(*m_doc, *m_grid, *m_files, this))
    , m_problems(new TfrmProblems(*m_doc, *m_grid, this, ProgressRunnerFor(this)))
    , m_finds(new TFindCommands(*m_doc, *m_grid, this))
    , m_fixes(new TFixCommands(*m_doc, *m_grid, this))
    , m_router(new TFileRouter(
          *m_doc, *m_files, *m_exchange, this, [this](const QString &path) { ShowPicture(path); }))
{
    setWindowTitle(tr("Hues"));
    setAcceptDrops(true);
    setCentralWidget(m_grid);
    addDockWidget(Qt::RightDockWidgetArea, m_problems);
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    AddCommand(help, this, QStringLiteral("actAbout"), tr("&About"), {}, [this] { AboutCmd(); });
    BuildStatusBar();
    ConnectDocument();
    move(265, 142);
    resize(WindowWidth, TFontScale::Of(*this).Y(WindowHeight));
    setFixedWidth(WindowWidth);
}

TfrmHues::~TfrmHues()
{
    // QWidget's destructor hides the dock, whose signal would then reach a window that is no longer one.
    disconnect(m_problems, nullptr, this, nullptr);
}

void TfrmHues::BuildFileMenu()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    m_table->AddNewTo(file);
    m_files->AddTo(file);
    file->addSeparator();
    m_exchange->AddPaletteTo(file);
    file->addSeparator();
    QAction *exit = AddCommand(file, this, QStringLiteral("actExit"), tr("E&xit"),
        Keys(QKeySequence::Quit, {QKeySequence(tr("Ctrl+Q"))}), [this] { close(); });
    exit->setMenuRole(QAction::QuitRole);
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
    m_exchange->AddClipboardTo(edit);
    m_table->AddClearTo(edit);
    QAction *all = AddCommand(edit, this, QStringLiteral("actSelectAll"), tr("Select &All"),
        Keys(QKeySequence::SelectAll), [this] { m_grid->SelectAll(); });
    all->setEnabled(false);
    connect(m_doc, &THueDocument::TableReplaced, all, [all] { all->setEnabled(true); });
    edit->addSeparator();
    m_finds->AddTo(edit);
    edit->addSeparator();
    m_fixes->AddTo(edit);
    edit->addSeparator();
    m_table->AddSizeTo(edit);
}

void TfrmHues::BuildViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    AddCommand(view, this, QStringLiteral("actPreview"), tr("&Preview"), {QKeySequence(Qt::Key_F4)},
        [this] { ShowPreview(); });
    m_problems->AddTo(view);
}

void TfrmHues::BuildStatusBar()
{
    m_lblCell = new QLabel(this);
    m_lblCell->setObjectName(QStringLiteral("lblCell"));
    statusBar()->addPermanentWidget(m_lblCell);
    statusBar()->addPermanentWidget(m_table->MakeSizeLabel());
    connect(m_grid, &THuesGrid::CellDescribed, m_lblCell, &QLabel::setText);
    const auto show = [bar = statusBar()](const QString &text) { bar->showMessage(text); };
    connect(m_finds, &TFindCommands::StatusMessage, this, show);
    connect(m_files, &TFileCommands::StatusMessage, this, show);
    connect(m_exchange, &TExchangeCommands::StatusMessage, this, show);
    connect(m_table, &TTableCommands::StatusMessage, this, show);
    connect(m_problems, &TfrmProblems::StatusMessage, this, show);
    connect(m_fixes, &TFixCommands::StatusMessage, this, show);
    connect(m_doc, &THueDocument::JournalMessage, this, show);
}

void TfrmHues::ConnectDocument()
{
    connect(m_doc, &THueDocument::ModifiedChanged, this, &QWidget::setWindowModified);
    connect(m_doc, &THueDocument::FileNameChanged, this, &TfrmHues::UpdateCaption);
    connect(m_grid, &TDrawGrid::RowActivated, this,
        [this](qint64 row) { RunCommand(this, [this, row] { HuesGridDblClick(row); }); });
    connect(m_grid, &THuesGrid::ColumnsFitted, this, &TfrmHues::FitWidth);
    // The window is as wide as the grid and, while it is docked beside it, the problem list.
    connect(m_problems, &QDockWidget::visibilityChanged, this, &TfrmHues::UpdateWidth);
    connect(m_problems, &QDockWidget::topLevelChanged, this, &TfrmHues::UpdateWidth);
    // While a fix asks, the preview shows what it makes of the current hue.
    connect(m_fixes, &TFixCommands::PreviewHue, this, [this](qint64 hue, const THueValue &value) {
        ShowPreview();
        m_preview->SetHueNumber(hue);
        m_preview->SetHue(value);
    });
    connect(m_fixes, &TFixCommands::PreviewEnded, this, &TfrmHues::UpdatePreview);
}

void TfrmHues::FitWidth(int extraWidth)
{
    m_extraWidth = extraWidth;
    UpdateWidth();
}

void TfrmHues::UpdateWidth()
{
    setFixedWidth(WindowWidth + m_extraWidth + m_problems->WidthBeside());
}

void TfrmHues::ShowPreview()
{
    if (!m_preview) {
        m_preview = new TfrmPreview(this);
        connect(m_grid, &TDrawGrid::CurrentRowChanged, m_preview, [this] { UpdatePreview(); });
        connect(m_doc, &THueDocument::HuesChanged, m_preview, [this] { UpdatePreview(); });
        connect(m_doc, &THueDocument::TableReplaced, m_preview, [this] { UpdatePreview(); });
        connect(m_preview, &TfrmPreview::RampSampled, this,
            [this](const TSampledColors &samples, bool snapAlongPath) {
                RunCommand(this, [this, samples, snapAlongPath] { RampFromPicture(samples, snapAlongPath); });
            });
        connect(m_preview, &TfrmPreview::FileDropped, this,
            [this](const QString &path) { RunCommand(this, [this, path] { m_router->Route(path); }); });
    }
    UpdatePreview();
    m_preview->show();
    m_preview->raise();
}

void TfrmHues::ShowPicture(const QString &path)
{
    ShowPreview();
    m_preview->OpenPicture(path);
}

void TfrmHues::UpdatePreview()
{
    const qint64 row = m_grid->Row();
    if (!m_preview || !Loaded() || row < 0 || row >= m_doc->Table().HueCount())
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
                [this, index](Color15 color) { m_preview->ShowPickedColor(index, color); });
            connect(selector, &QDialog::rejected, m_preview, &TfrmPreview::DropPickedColor);
        });
}

void TfrmHues::HuesGridDblClick(qint64 row)
{
    if (!Loaded() || row < 0 || row >= m_doc->Table().HueCount())
        return;
    const auto follow = [this](TdlgRange &dialog) { FollowInPreview(dialog); };
    if (const std::optional<THueValue> edited = EditHueEntry(m_doc->Hue(row), this, follow))
        m_doc->EditHue(row, *edited, tr("Edit Hue %1").arg(row));
    else
        UpdatePreview(); // back to the hue as the table holds it
}

// A line drawn over the preview's picture: its colours become the current hue's working colours in
// the Range Builder, stored as one edit when it is accepted.
void TfrmHues::RampFromPicture(const TSampledColors &samples, bool snapAlongPath)
{
    const qint64 row = m_grid->Row();
    if (!Loaded() || row < 0 || row >= m_doc->Table().HueCount())
        return;
    const TRamp colors = RampFromSamples(samples, snapAlongPath);
    const auto prepare = [&](TdlgRange &dialog) {
        FollowInPreview(dialog);
        dialog.TakeWorkingColors(colors);
    };
    if (const std::optional<THueValue> edited = EditHueEntry(m_doc->Hue(row), this, prepare))
        m_doc->EditHue(row, *edited, tr("Ramp from Picture"));
    else
        UpdatePreview(); // back to the hue as the table holds it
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

void TfrmHues::UpdateCaption()
{
    // "[*]" is where Qt shows the modified mark: "Hues - NAME*".
    setWindowTitle(tr("Hues - %1[*]").arg(m_doc->DisplayName()));
}

bool TfrmHues::FlushJournal()
{
    return m_doc->FlushJournal();
}

void TfrmHues::SetModified(bool value)
{
    m_doc->SetModified(value);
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
    // Taken from the event loop, so that the dragging program is not held while a box asks.
    QTimer::singleShot(0, this, [this, path] { RunCommand(this, [this, path] { m_router->Route(path); }); });
}

void TfrmHues::AboutCmd()
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        tr("Tintbench\nWritten by the Tintbench developers\n%1").arg(QStringLiteral(TINT_HOMEPAGE_URL)),
        QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool TfrmHues::CloseForTermination()
{
    if (!FlushJournal()) {
        close(); // the edits would be lost: the user is asked, as for any close
        return false;
    }
    // The edits wait in the journal for the next start, so nothing is left to ask about, and
    // whatever question is open (a close already asking, the question at start, an error) goes
    // unanswered: no one may be there to answer it, and it must not keep the program alive. Exit
    // ends every event loop, a question's own included, so its exec() returns with no button clicked.
    m_closeKeepsJournal = true;
    close();
    m_closeKeepsJournal = false;
    QCoreApplication::exit(0);
    return true;
}

void TfrmHues::closeEvent(QCloseEvent *event)
{
    if (m_closeKeepsJournal) {
        event->accept(); // the edits wait in the journal for the next start
        return;
    }
    // Stays open unless the check lets it close; a Save that throws leaves it open too.
    event->ignore();
    Guarded([&] {
        if (m_files->CloseCheck())
            event->accept();
    });
}

} // namespace tint
