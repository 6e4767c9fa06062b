#include "ProblemsDock.h"

#include "Commands.h"
#include "HueDocument.h"
#include "HuesGrid.h"
#include "analysis/ProblemText.h"
#include "platform/ErrorBox.h"
#include "platform/FontScale.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace tint {

namespace {

// The dock's width for the design font: room for most lines `check` prints, with a short name.
constexpr int DesignWidth = 340;
// The hues an edit re-checks on the spot, in well under a frame; more are re-checked on the worker
// thread, this many at a time, with progress.
constexpr qint64 RecheckAtOnce = 4096;

QString ProblemsText(qint64 count)
{
    return count == 0 ? TfrmProblems::tr("No problems found")
                      : TfrmProblems::tr("%Ln problem(s)", nullptr, int(count));
}

} // namespace

TProblemList::TProblemList(const THueDocument &document, QObject *parent)
    : QAbstractListModel(parent)
    , m_doc(document)
{ }

int TProblemList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_problems.size());
}

QVariant TProblemList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const THueProblem &problem = m_problems[std::size_t(index.row())];
    const QString text = ProblemText(problem);
    // The list can outlive a table that shrank by a moment: its whole check follows at once.
    if (problem.hue >= m_doc.Table().HueCount())
        return text;
    const QString name = ReadName(m_doc.Table().Entry(problem.hue).Name);
    return name.isEmpty() ? text : tr("%1 (%2)").arg(text, name);
}

bool TProblemList::Before(const THueProblem &a, const THueProblem &b)
{
    return std::tuple(a.hue, int(a.kind), a.first, !a.exact)
        < std::tuple(b.hue, int(b.kind), b.first, !b.exact);
}

void TProblemList::SetProblems(std::vector<THueProblem> problems)
{
    beginResetModel();
    m_problems = std::move(problems);
    endResetModel();
}

int TProblemList::RowOf(const THueProblem &problem) const
{
    const auto at = std::lower_bound(m_problems.begin(), m_problems.end(), problem, Before);
    return at != m_problems.end() && *at == problem ? int(at - m_problems.begin()) : -1;
}

int TProblemList::RowAfter(qint64 hue) const
{
    if (m_problems.empty())
        return -1;
    const auto at = std::upper_bound(
        m_problems.begin(), m_problems.end(), hue, [](qint64 h, const THueProblem &p) { return h < p.hue; });
    return at == m_problems.end() ? 0 : int(at - m_problems.begin());
}

int TProblemList::RowBefore(qint64 hue) const
{
    if (m_problems.empty())
        return -1;
    const auto at = std::lower_bound(
        m_problems.begin(), m_problems.end(), hue, [](const THueProblem &p, qint64 h) { return p.hue < h; });
    return at == m_problems.begin() ? int(m_problems.size()) - 1 : int(at - m_problems.begin()) - 1;
}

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
    m_lblSummary = new QLabel(body);
    m_lblSummary->setObjectName(QStringLiteral("lblProblems"));
    layout->addWidget(m_lblSummary);
    m_view = new QListView(body);
    m_view->setObjectName(QStringLiteral("lstProblems"));
    m_view->setModel(m_list);
    // Rows of one height are laid out without asking each one for its size.
    m_view->setUniformItemSizes(true);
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
}

TfrmProblems::~TfrmProblems() = default;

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
    m_checker.reset();
    m_grid.ShowProblems(nullptr);
    m_list->SetProblems({});
    m_lblSummary->clear();
}

// The check runs on a checker of its own, so that the grid, which paints on meanwhile, reads no
// half-made results, and a cancelled check leaves none.
void TfrmProblems::CheckWhole()
{
    Forget();
    if (!m_doc.Loaded()) {
        m_lblSummary->setText(tr("No table is open"));
        return;
    }
    auto checker = std::make_unique<THueChecker>();
    const THueTable &table = m_doc.Table();
    try {
        m_run(
            tr("Checking the hues..."), [&](TProgress &progress) { checker->CheckAll(table, &progress); },
            FileWorkLength(table.ByteSize()));
    } catch (const TintCancelled &) {
        ShowCancelled();
        return;
    }
    m_checker = std::move(checker);
    ShowResults();
    const QString hues = tr("%Ln hue(s)", nullptr, int(table.HueCount()));
    const qint64 problems = qint64(m_list->Problems().size());
    emit StatusMessage(problems == 0
            ? tr("Checked %1: no problems found").arg(hues)
            : tr("Checked %1: %2").arg(hues, tr("%Ln problem(s)", nullptr, int(problems))));
}

// The dock and the status bar both say so, so that neither goes on showing a count of results that
// are gone.
void TfrmProblems::ShowCancelled()
{
    const QString text = tr("The check was cancelled.");
    m_lblSummary->setText(text);
    emit StatusMessage(text);
}

void TfrmProblems::ShowResults()
{
    m_list->SetProblems(m_checker->Problems());
    m_grid.ShowProblems(m_checker.get());
    m_lblSummary->setText(ProblemsText(qint64(m_list->Problems().size())));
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

// A table that grew or shrank is followed first, so that the edited hues are those it holds now.
void TfrmProblems::RecheckDirty()
{
    const std::optional<TDirty> dirty = std::exchange(m_dirty, std::nullopt);
    if (!dirty || !m_on)
        return;
    if (dirty->resized)
        FollowSize();
    if (!dirty->hues)
        return;
    const qint64 last = std::min(dirty->hues->second, m_doc.Table().HueCount() - 1);
    if (dirty->hues->first <= last)
        RecheckHues(dirty->hues->first, last);
}

void TfrmProblems::RecheckHues(qint64 first, qint64 last)
{
    if (!m_checker)
        return; // cancelled: nothing to follow until the next whole check
    if (last - first + 1 > RecheckAtOnce) {
        RecheckMany(first, last);
        return;
    }
    m_checker->Recheck(m_doc.Table(), first, last);
    // An edit changes the near-copy lines of hues anywhere in the table, the edited hues' copies.
    std::vector<THueProblem> fresh = m_checker->Problems();
    if (fresh == m_list->Problems())
        return;
    // The problem the list is on stays current, when it is still there.
    const QModelIndex current = m_view->currentIndex();
    const std::optional<THueProblem> was
        = current.isValid() ? std::optional(m_list->Problems()[std::size_t(current.row())]) : std::nullopt;
    m_list->SetProblems(std::move(fresh));
    if (was) {
        if (const int row = m_list->RowOf(*was); row >= 0)
            m_view->setCurrentIndex(m_list->index(row));
    }
    m_lblSummary->setText(ProblemsText(qint64(m_list->Problems().size())));
    m_grid.viewport()->update(); // a near-copy's other hue may be anywhere
}

// The grid shows no marks meanwhile: it must not read the checker while the worker changes it. A
// re-check stopped half way leaves results that are neither old nor new, so none are kept.
void TfrmProblems::RecheckMany(qint64 first, qint64 last)
{
    m_grid.ShowProblems(nullptr);
    THueChecker &checker = *m_checker;
    const THueTable &table = m_doc.Table();
    const auto recheck = [&](TProgress &progress) {
        StartProgress(&progress, last - first + 1);
        for (qint64 from = first; from <= last; from += RecheckAtOnce) {
            CheckCancel(&progress);
            const qint64 to = std::min(last, from + RecheckAtOnce - 1);
            checker.Recheck(table, from, to);
            Advance(&progress, to - from + 1);
        }
    };
    try {
        m_run(tr("Checking the hues..."), recheck, TWorkLength::MayBeLong);
    } catch (const TintCancelled &) {
        Forget();
        ShowCancelled();
        return;
    } catch (...) {
        Forget();
        throw;
    }
    ShowResults();
}

// A table grows and shrinks at its end: only the hues past the shorter end are checked again, and
// the checker forgets those that are gone with their near-copies.
void TfrmProblems::FollowSize()
{
    if (!m_checker)
        return; // cancelled: nothing to follow until the next whole check
    const qint64 hues = m_doc.Table().HueCount();
    const qint64 from = std::min(hues, m_checker->CheckedHues());
    if (hues - from > RecheckAtOnce) {
        RecheckMany(from, hues - 1);
        return;
    }
    m_checker->Recheck(m_doc.Table(), from, hues - 1);
    ShowResults();
}

void TfrmProblems::GoToNext(bool forward)
{
    if (!m_on)
        SetChecking(true);
    else if (!m_checker)
        CheckWhole(); // the last check was cancelled
    const int count = m_list->rowCount();
    if (count == 0) {
        emit StatusMessage(ProblemsText(0));
        return;
    }
    const qint64 row = m_grid.Row();
    const QModelIndex current = m_view->currentIndex();
    // From a problem of the current hue the list goes on one by one; elsewhere to the next hue.
    if (current.isValid() && m_list->Problems()[std::size_t(current.row())].hue == row)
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
    m_grid.SetRow(m_list->Problems()[std::size_t(row)].hue);
}

} // namespace tint
