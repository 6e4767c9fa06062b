#include "ProblemsDock.h"

#include "Commands.h"
#include "HueDocument.h"
#include "HuesGrid.h"
#include "base/TintError.h"
#include "platform/ErrorBox.h"
#include "platform/FontScale.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tint {

namespace {

// The dock's width for the design font: room for most lines `check` prints, with a short name.
constexpr int DesignWidth = 340;
// The hues an edit re-checks on the spot, in well under a frame; more are re-checked on the worker
// thread, with progress. A group of near-copies costs the square of its hues to rebuild, so that one
// of a thousand takes some tens of milliseconds already.
constexpr qint64 RecheckOnTheSpot = 1024;
// The hues re-checked between two looks at the progress on the worker.
constexpr qint64 RecheckAtOnce = 4096;
// An edit of more than this share of the table (a Clear of every hue, a paste, the undo of either) is
// checked whole on a fresh checker: a whole check with every core is quicker than a recheck of so
// many hues one by one against the grid of the others.
constexpr qint64 WholeCheckShare = 16;
// More hues changed than this and the list is made again, which costs no more than one pass over
// the hues, rather than told of each.
constexpr std::size_t FollowedAtMost = 16384;

} // namespace

TfrmProblems::TfrmProblems(THueDocument &document, THuesGrid &grid, QWidget *window, TJobRunner run)
    : QDockWidget(tr("Problems"), window)
    , m_doc(document)
    , m_grid(grid)
    , m_window(window)
    , m_run(std::move(run))
    , m_list(new TProblemList(document, this))
{
    setObjectName(QStringLiteral("frmProblems"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The window is as wide as the grid's columns; the dock adds its own width beside them.
    setFixedWidth(TFontScale::Of(*this).X(DesignWidth));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(MakeFilter(body));
    m_lblSummary = new QLabel(body);
    m_lblSummary->setObjectName(QStringLiteral("lblProblems"));
    layout->addWidget(m_lblSummary);
    m_view = new TRowsView(body);
    m_view->setObjectName(QStringLiteral("lstProblems"));
    m_view->setAccessibleName(tr("Problems"));
    m_view->setModel(m_list);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_view);
    setWidget(body);
    hide();
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        RunCommand(m_window, [this, row = index.row()] { GoToRow(row); });
    });
    connect(&m_doc, &THueDocument::HuesChanged, this, &TfrmProblems::NoteHues);
    connect(&m_doc, &THueDocument::SizeChanged, this, &TfrmProblems::NoteResize);
    connect(&m_doc, &THueDocument::TableReplaced, this, [this] {
        if (m_on)
            Guarded([this] { CheckWhole(); });
    });
    connect(&m_grid, &TDrawGrid::CurrentRowChanged, this, [this] {
        if (m_chkThisHue->isChecked())
            ApplyFilter();
    });
}

TfrmProblems::~TfrmProblems() = default;

QString TfrmProblems::ProblemsText(qint64 count)
{
    return count == 0 ? tr("No problems found") : tr("%Ln problem(s)", nullptr, int(count));
}

// The work that memory ran out for, in "Not enough memory to check the hues.".
QString TfrmProblems::CheckWork()
{
    return tr("check the hues");
}

// The filter above the list: the kind of problem, by the names the user guide gives the kinds, and
// the grid's current hue alone.
QWidget *TfrmProblems::MakeFilter(QWidget *parent)
{
    auto *filter = new QWidget(parent);
    auto *layout = new QHBoxLayout(filter);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *lblKind = new QLabel(tr("&Show:"), filter);
    lblKind->setObjectName(QStringLiteral("lblProblemKind"));
    m_cboKind = new QComboBox(filter);
    m_cboKind->setObjectName(QStringLiteral("cboProblemKind"));
    m_cboKind->addItem(tr("All problems"), AllProblemKinds);
    m_cboKind->addItem(tr("Collapsed"), KindBit(TProblemKind::Collapsed));
    m_cboKind->addItem(tr("Reversed"), KindBit(TProblemKind::Reversed));
    m_cboKind->addItem(tr("Jump"), KindBit(TProblemKind::Jump));
    m_cboKind->addItem(tr("Near-copy"), KindBit(TProblemKind::NearCopy));
    lblKind->setBuddy(m_cboKind);
    m_chkThisHue = new QCheckBox(tr("This hue &only"), filter);
    m_chkThisHue->setObjectName(QStringLiteral("chkThisHueOnly"));
    layout->addWidget(lblKind);
    layout->addWidget(m_cboKind);
    layout->addWidget(m_chkThisHue);
    layout->addStretch();
    connect(m_cboKind, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_chkThisHue, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    return filter;
}

void TfrmProblems::AddTo(QMenu *menu)
{
    m_actProblems = AddCommand(menu, m_window, QStringLiteral("actProblems"), tr("P&roblems"),
        {QKeySequence(tr("Ctrl+Shift+P"))}, [this] { SetChecking(m_actProblems->isChecked()); });
    m_actProblems->setCheckable(true);
    AddCommand(menu, m_window, QStringLiteral("actNextProblem"), tr("&Next Problem"),
        {QKeySequence(Qt::Key_F8)}, [this] { GoToNext(true); });
    AddCommand(menu, m_window, QStringLiteral("actPreviousProblem"), tr("Previous Pro&blem"),
        {QKeySequence(Qt::SHIFT | Qt::Key_F8)}, [this] { GoToNext(false); });
}

void TfrmProblems::SetChecking(bool on)
{
    if (m_actProblems)
        m_actProblems->setChecked(on);
    m_on = on;
    setVisible(on);
    if (on)
        CheckWhole();
    else
        Forget();
}

void TfrmProblems::closeEvent(QCloseEvent *event)
{
    QDockWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_on = false;
    if (m_actProblems)
        m_actProblems->setChecked(false);
    Forget();
}

int TfrmProblems::WidthBeside() const
{
    if (isHidden() || isFloating())
        return 0;
    return width() + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
}

void TfrmProblems::Forget()
{
    m_dirty.reset();
    m_grid.ShowProblems(nullptr);
    m_list->Show(nullptr);
    m_checker.reset();
    m_lblSummary->clear();
}

void TfrmProblems::CheckWhole()
{
    Forget();
    if (!m_doc.Loaded()) {
        m_lblSummary->setText(tr("No table is open"));
        return;
    }
    CheckFresh();
    if (!m_checker)
        return;
    const QString hues = tr("%Ln hue(s)", nullptr, int(m_doc.Table().HueCount()));
    const qint64 problems = m_list->ProblemCount();
    emit StatusMessage(problems == 0
            ? tr("Checked %1: no problems found").arg(hues)
            : tr("Checked %1: %2").arg(hues, tr("%Ln problem(s)", nullptr, int(problems))));
}

// The check runs on a checker of its own, so that a cancelled check leaves none, and the list finds
// its place again in the new results. The old results go before it starts, not after it ends: nothing
// shows them meanwhile, and a check that does not end keeps none either, so that a check of a large
// edit never holds two checkers of the table at once.
void TfrmProblems::CheckFresh()
{
    const TPlace place = Place();
    m_grid.ShowProblems(nullptr);
    m_list->Show(nullptr);
    m_checker.reset();
    auto checker = std::make_unique<THueChecker>();
    const THueTable &table = m_doc.Table();
    if (!RunCheck([&](TProgress &progress) { checker->CheckAll(table, &progress); },
            FileWorkLength(table.ByteSize())))
        return;
    m_checker = std::move(checker);
    ShowResults(place);
}

// Runs a check through the progress runner. Meanwhile the grid and the list, which paint on, read
// nothing of the checker, which the check may be changing, and show no results that the edit may
// have made stale; the dock says what goes on instead. A check stopped half way, by Cancel or by
// memory that ran out, leaves results that are neither old nor new, so none are kept. Returns whether
// the check ran to its end.
bool TfrmProblems::RunCheck(const std::function<void(TProgress &)> &check, TWorkLength length)
{
    m_grid.ShowProblems(nullptr);
    m_list->Show(nullptr);
    m_lblSummary->setText(tr("Checking..."));
    try {
        NamingWork(CheckWork(), [&] { m_run(tr("Checking the hues..."), check, length); });
    } catch (const TintCancelled &) {
        Forget();
        ShowCancelled();
        return false;
    } catch (...) {
        ShowUnfinished();
        throw;
    }
    return true;
}

// A check that failed half way, as when memory ran out, leaves results that are neither old nor new.
void TfrmProblems::ShowUnfinished()
{
    Forget();
    m_lblSummary->setText(tr("The check did not finish."));
}

// The dock and the status bar both say so, so that neither goes on showing a count of results that
// are gone.
void TfrmProblems::ShowCancelled()
{
    const QString text = tr("The check was cancelled.");
    m_lblSummary->setText(text);
    emit StatusMessage(text);
}

void TfrmProblems::ShowResults(const TPlace &place)
{
    m_list->Show(m_checker.get());
    m_grid.ShowProblems(m_checker.get());
    ReturnTo(place);
    ShowSummary();
}

// With a filter the count says how many of all the problems the list shows.
void TfrmProblems::ShowSummary()
{
    const qint64 all = m_list->ProblemCount();
    m_lblSummary->setText(all == 0 || !m_list->Filtered()
            ? ProblemsText(all)
            : tr("%L1 of %Ln problem(s) shown", nullptr, int(all)).arg(m_list->rowCount()));
}

void TfrmProblems::ApplyFilter()
{
    const TPlace place = Place();
    m_list->SetFilter(
        TProblemKinds(m_cboKind->currentData().toUInt()), m_chkThisHue->isChecked() ? m_grid.Row() : -1);
    ReturnTo(place);
    if (m_list->Checker()) // else the dock says why there is no list
        ShowSummary();
}

TfrmProblems::TPlace TfrmProblems::Place() const
{
    TPlace place;
    if (const QModelIndex current = m_view->currentIndex(); current.isValid())
        place.current = m_list->ProblemAt(current.row());
    if (const QModelIndex top = m_view->indexAt(QPoint(0, 0)); top.isValid())
        place.top = m_list->ProblemAt(top.row());
    return place;
}

// The current problem stays current where it is still listed; the list shows the problem that was
// at its top there, or the first of a hue after it.
void TfrmProblems::ReturnTo(const TPlace &place)
{
    if (place.current) {
        if (const int row = m_list->RowOf(*place.current); row >= 0)
            m_view->selectionModel()->setCurrentIndex(
                m_list->index(row), QItemSelectionModel::ClearAndSelect);
    }
    if (place.top) {
        const int same = m_list->RowOf(*place.top);
        const int row = same >= 0 ? same : m_list->RowFrom(place.top->hue);
        if (row >= 0)
            m_view->scrollTo(m_list->index(row), QAbstractItemView::PositionAtTop);
    }
}

void TfrmProblems::NoteHues(qint64 first, qint64 last)
{
    if (!m_on)
        return;
    QueueRecheck();
    auto &hues = m_dirty->hues;
    hues = hues ? std::pair(std::min(first, hues->first), std::max(last, hues->second))
                : std::pair(first, last);
}

void TfrmProblems::NoteResize()
{
    if (!m_on)
        return;
    QueueRecheck();
    m_dirty->resized = true;
}

// The document tells of an edit from inside the undo stack's push, undo or redo, where no check may
// run: a long one starts a worker thread and an event loop of its own, and the history is not yet
// where the edit leaves it. The edits made until the event loop turns are re-checked together.
void TfrmProblems::QueueRecheck()
{
    if (m_dirty)
        return;
    m_dirty.emplace();
    QTimer::singleShot(0, this, [this] { Guarded([this] { RecheckDirty(); }); });
}

// A table that grew or shrank at its end is followed with the edited hues: the hues past the shorter
// end are checked again, and the checker forgets those that are gone with their near-copies.
void TfrmProblems::RecheckDirty()
{
    const std::optional<TDirty> dirty = std::exchange(m_dirty, std::nullopt);
    if (!dirty || !m_on || !m_checker) // no checker: cancelled, nothing to follow until a whole check
        return;
    const qint64 hues = m_doc.Table().HueCount();
    const qint64 was = m_checker->CheckedHues();
    qint64 first = dirty->hues ? dirty->hues->first : hues;
    qint64 last = dirty->hues ? std::min(dirty->hues->second, hues - 1) : hues - 1;
    if (first > last) {
        if (!dirty->resized)
            return;
        first = hues;
        last = hues - 1;
    }
    // Hues new at the end are checked too; those gone only have their groups rebuilt.
    if (hues > was) {
        first = std::min(first, was);
        last = hues - 1;
    }
    if (last - first + 1 > std::max(RecheckAtOnce, hues / WholeCheckShare)) {
        CheckFresh();
        return;
    }
    const qint64 gone = std::max<qint64>(0, was - hues);
    const THueTable &table = m_doc.Table();
    const qint64 size = m_checker->RecheckSize(table, first, last, RecheckOnTheSpot + 1)
        + m_checker->RecheckSize(table, hues, was - 1, RecheckOnTheSpot + 1 + gone) - gone;
    if (size > RecheckOnTheSpot)
        RecheckOnWorker(first, last);
    else
        RecheckNow(first, last);
}

// An edit re-checked on the spot: the list changes the rows of the hues whose problems may have
// changed, near-copies anywhere in the table among them, and keeps the others.
void TfrmProblems::RecheckNow(qint64 first, qint64 last)
{
    const TPlace place = Place();
    std::vector<qint64> changed;
    try {
        changed = NamingWork(CheckWork(), [&] { return m_checker->Recheck(m_doc.Table(), first, last); });
    } catch (...) {
        ShowUnfinished();
        throw;
    }
    if (changed.size() > FollowedAtMost) {
        m_list->Show(m_checker.get());
        ReturnTo(place);
    } else {
        m_list->Follow(changed);
        // The current row moved with the rows before it; a change of its own hue may have moved it off.
        const QModelIndex current = m_view->currentIndex();
        if (place.current
            && (!current.isValid()
                || !TProblemList::SameProblem(m_list->ProblemAt(current.row()), *place.current)))
            ReturnTo({place.current, std::nullopt});
    }
    ShowSummary();
    m_grid.viewport()->update(); // a near-copy's other hue may be anywhere
}

void TfrmProblems::RecheckOnWorker(qint64 first, qint64 last)
{
    const TPlace place = Place();
    THueChecker &checker = *m_checker;
    const THueTable &table = m_doc.Table();
    // At least one recheck, which follows a table that shrank with no hue edited.
    const auto recheck = [&](TProgress &progress) {
        StartProgress(&progress, std::max<qint64>(1, last - first + 1));
        for (qint64 from = first;; from += RecheckAtOnce) {
            CheckCancel(&progress);
            const qint64 to = std::min(last, from + RecheckAtOnce - 1);
            checker.Recheck(table, from, to);
            Advance(&progress, std::max<qint64>(1, to - from + 1));
            if (to >= last)
                break;
        }
    };
    if (RunCheck(recheck, TWorkLength::MayBeLong))
        ShowResults(place);
}

void TfrmProblems::GoToNext(bool forward)
{
    if (!m_on)
        SetChecking(true);
    else if (!m_checker)
        CheckWhole(); // the last check was cancelled
    if (!m_checker)
        return; // cancelled again: the status bar says so
    const int count = m_list->rowCount();
    if (count == 0) {
        emit StatusMessage(m_lblSummary->text());
        return;
    }
    const qint64 row = m_grid.Row();
    const QModelIndex current = m_view->currentIndex();
    // From a problem of the current hue the list goes on one by one; elsewhere to the next hue.
    if (current.isValid() && m_list->ProblemAt(current.row()).hue == row)
        GoToRow(forward ? (current.row() + 1) % count : (current.row() + count - 1) % count);
    else
        GoToRow(forward ? m_list->RowAfter(row) : m_list->RowBefore(row));
}

void TfrmProblems::GoToRow(int row)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    const QModelIndex index = m_list->index(row);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    m_grid.SetRow(m_list->ProblemAt(row).hue);
}

} // namespace tint
