/*
 * Lists the problems that a hue checker found, one model row per problem, in hue order, under an
 * optional filter by kind and by a single hue, and shows them in a view built for very long lists.
 * The model keeps each hue's row count in m_rows (and its unfiltered count in m_all while a filter
 * is on), plus cached first rows for blocks of BlockHues hues. Block starts up to m_settled are
 * trusted; edits lower m_settled or shift the trusted starts, and Settle rebuilds the rest on the
 * next lookup. Show or SetFilter recounts everything under a reset, while Follow, after the
 * checker rechecked some hues, sends the finer insert, remove and change signals. TRowsView pages
 * through rows of one height, with its scroll bar's value being the top row.
 */
#include "ProblemList.h"

#include "HueDocument.h"
#include "analysis/ProblemText.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>

namespace tint {

TProblemList::TProblemList(const THueDocument &document, QObject *parent)
    : QAbstractListModel(parent)
    , m_doc(document)
{ }

int TProblemList::rowCount(const QModelIndex &parent) const
{
    // The count is kept in 64 bits, but the model interface takes an int, so a larger count is
    // capped at the int maximum.
    return parent.isValid() ? 0 : int(std::min<qint64>(m_rowCount, std::numeric_limits<int>::max()));
}

QVariant TProblemList::data(const QModelIndex &index, int role) const
{
    // Only the display and tooltip roles carry text, and both get the same line.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const THueProblem problem = ProblemAt(index.row());
    const QString text = ProblemText(problem);
    // The list can outlive a table that shrank by a moment: its recheck follows once the event loop
    // turns.
    if (problem.hue >= m_doc.Table().HueCount())
        return text;
    const QString name = ReadName(m_doc.Table().Entry(problem.hue).Name);
    // A named hue adds its name in parentheses after the problem's text; an unnamed hue shows the
    // text alone.
    return name.isEmpty() ? text : tr("%1 (%2)").arg(text, name);
}

void TProblemList::Show(const THueChecker *checker)
{
    // Any other call resets the model, even one that gives the same checker again, because that
    // checker's results may have changed.
    if (!checker && !m_checker)
        return; // nothing shown before either: no reset for the view to follow
    beginResetModel();
    m_checker = checker;
    Recount();
    endResetModel();
}

// A negative hue lists the problems of every hue; otherwise only that hue's problems of the given
// kinds are listed.
void TProblemList::SetFilter(TProblemKinds kinds, qint64 hue)
{
    if (kinds == m_kinds && hue == m_onlyHue)
        return;
    beginResetModel();
    m_kinds = kinds;
    m_onlyHue = hue;
    Recount();
    endResetModel();
}

int TProblemList::CountOf(qint64 hue) const
{
    // It needs a checker, and Recount and Follow call it only while one is set.
    if (m_onlyHue >= 0 && hue != m_onlyHue)
        return 0;
    return m_checker->ProblemCount(hue, m_kinds);
}

// The problems of every kind that the list has counted for hue.
int TProblemList::AllOf(qint64 hue) const
{
    // With no filter, m_rows already holds every hue's full count, so m_all is left empty and is
    // never indexed.
    return Filtered() ? m_all[std::size_t(hue)] : m_rows[std::size_t(hue)];
}

// One pass over the checker's hues, which makes no problem.
void TProblemList::Recount()
{
    const qint64 hues = m_checker ? m_checker->CheckedHues() : 0;
    // m_all gets one slot per hue only while a filter is on, which saves the memory when no filter
    // is set.
    m_all.assign(Filtered() ? std::size_t(hues) : 0, 0);
    m_rows.assign(std::size_t(hues), 0);
    m_problems = m_rowCount = 0;
    for (qint64 hue = 0; hue < hues; ++hue) {
        const int all = m_checker->ProblemCount(hue);
        m_problems += all;
        if (Filtered())
            m_all[std::size_t(hue)] = quint8(all);
        // Counts are stored as quint8, one byte per hue, which keeps the tables small for a
        // million hues.
        m_rowCount += m_rows[std::size_t(hue)] = quint8(Filtered() ? CountOf(hue) : all);
    }
    // There is one start per block plus a last entry that holds the total once settled: 2500 hues
    // in blocks of 1000 give 3 blocks and 4 entries. m_settled of 0 trusts only the first start,
    // which is always 0.
    m_blockStart.assign(std::size_t((hues + BlockHues - 1) / BlockHues) + 1, 0);
    m_settled = 0;
}

void TProblemList::Resize(qint64 hues)
{
    // The hues past the new end take their problems and rows out of the totals before their counts
    // are dropped.
    for (qint64 hue = hues; hue < qint64(m_rows.size()); ++hue) {
        m_problems -= AllOf(hue);
        m_rowCount -= m_rows[std::size_t(hue)];
    }
    // The block that holds the new end, and all after it, must have their starts worked out again.
    Touch(std::min(hues, qint64(m_rows.size())));
    m_rows.resize(std::size_t(hues), 0);
    if (Filtered())
        m_all.resize(std::size_t(hues), 0);
    m_blockStart.resize(std::size_t((hues + BlockHues - 1) / BlockHues) + 1, 0);
    // A shrink that removes whole blocks must leave m_settled inside the smaller table.
    m_settled = std::min(m_settled, m_blockStart.size() - 1);
}

void TProblemList::Follow(const std::vector<qint64> &hues)
{
    const qint64 size = m_checker->CheckedHues();
    // The rows of hues past a new end are the last ones.
    if (const qint64 from = size < qint64(m_rows.size()) ? FirstRowOf(size) : m_rowCount; from < m_rowCount) {
        beginRemoveRows({}, int(from), int(m_rowCount - 1));
        Resize(size);
        endRemoveRows();
    } else {
        Resize(size);
    }
    // Where each hue's rows began before any changed, for the rows that the hues before it inserted
    // less those they removed to be added to.
    std::vector<qint64> firstRows;
    firstRows.reserve(hues.size());
    for (const qint64 hue : hues)
        firstRows.push_back(FirstRowOf(hue));
    qint64 shift = 0;
    std::optional<std::pair<qint64, qint64>> changed; // rows told of as changed once the next are not
    const auto tellChanged = [&] {
        if (changed)
            emit dataChanged(index(int(changed->first)), index(int(changed->second)));
        changed.reset();
    };
    for (std::size_t k = 0; k < hues.size(); ++k) {
        const qint64 hue = hues[k];
        const std::size_t h = std::size_t(hue);
        const int all = m_checker->ProblemCount(hue);
        m_problems += all - AllOf(hue);
        if (Filtered())
            m_all[h] = quint8(all);
        const qint64 was = m_rows[h];
        const qint64 now = Filtered() ? CountOf(hue) : all;
        const qint64 first = firstRows[k] + shift;
        // Rows that both the old and new counts cover are reported as changed; touching runs are
        // merged so that neighbouring hues send one dataChanged.
        if (const qint64 kept = std::min(was, now); kept > 0) {
            if (changed && changed->second + 1 >= first)
                changed->second = first + kept - 1;
            else {
                tellChanged();
                changed = std::pair(first, first + kept - 1);
            }
        }
        if (now == was)
            continue;
        // Pending changes are sent before the structure changes, while their row numbers are still
        // correct.
        tellChanged();
        if (now > was)
            beginInsertRows({}, int(first + was), int(first + now - 1));
        else
            beginRemoveRows({}, int(first + now), int(first + was - 1));
        // The count, total and block starts change between the begin and end calls, as the model
        // interface requires.
        m_rows[h] = quint8(now);
        m_rowCount += now - was;
        Shift(hue, now - was);
        if (now > was)
            endInsertRows();
        else
            endRemoveRows();
        shift += now - was;
    }
    tellChanged();
}

void TProblemList::Touch(qint64 hue)
{
    // Lowers m_settled to hue's block, so that the start of the next block and all after it are
    // worked out again when needed.
    m_settled = std::min(m_settled, std::size_t(hue / BlockHues));
}

// The blocks after hue's start that many rows later: a step a block, where making them again would be
// a step a hue.
void TProblemList::Shift(qint64 hue, qint64 rows)
{
    const std::size_t block = std::size_t(hue / BlockHues);
    // Only trusted starts are moved; the later ones are rebuilt from m_rows anyway. Hue's own
    // block start does not change.
    for (std::size_t b = block + 1; b <= m_settled; ++b)
        m_blockStart[b] += rows;
}

void TProblemList::Settle() const
{
    const std::size_t blocks = m_blockStart.size() - 1;
    // Each start is the one before it plus the row counts of the block before, filling blocks
    // m_settled+1 through the end entry, which then holds the total.
    for (std::size_t b = m_settled; b < blocks; ++b) {
        const auto from = m_rows.begin() + qint64(b) * BlockHues;
        const auto to = m_rows.begin() + std::min<qint64>(qint64(b + 1) * BlockHues, qint64(m_rows.size()));
        m_blockStart[b + 1] = m_blockStart[b] + std::accumulate(from, to, qint64(0));
    }
    m_settled = blocks;
}

qint64 TProblemList::FirstRowOf(qint64 hue) const
{
    Settle();
    const qint64 block = hue / BlockHues;
    const auto from = m_rows.begin() + block * BlockHues;
    // Sums at most one block of counts: with counts {2,0,3} in block 0, hue 2 starts at row 0+2+0
    // = 2. A hue equal to the table's size gives the total.
    return m_blockStart[std::size_t(block)] + std::accumulate(from, m_rows.begin() + hue, qint64(0));
}

std::pair<qint64, int> TProblemList::Locate(qint64 row) const
{
    Settle();
    // The last block that starts at or before row: an empty one starts where the next does.
    const auto block = std::upper_bound(m_blockStart.begin(), m_blockStart.end() - 1, row) - 1;
    qint64 hue = qint64(block - m_blockStart.begin()) * BlockHues;
    // Zero-count hues are skipped because row, which is at least zero, is never less than zero.
    // With counts {2,0,3}, row 4 leaves 2 after hue 0, skips hue 1, and stops at hue 2 with n = 2.
    for (row -= *block; row >= m_rows[std::size_t(hue)]; ++hue)
        row -= m_rows[std::size_t(hue)];
    return {hue, int(row)};
}

THueProblem TProblemList::ProblemAt(int row) const
{
    // Rows outside the list, or a missing checker, give an empty problem rather than a lookup past
    // the table.
    if (!m_checker || row < 0 || row >= m_rowCount)
        return {};
    const auto [hue, n] = Locate(row);
    return m_checker->NthProblem(hue, n, m_kinds);
}

bool TProblemList::SameProblem(const THueProblem &a, const THueProblem &b)
{
    return std::tuple(a.hue, a.kind, a.first, a.last, a.exact)
        == std::tuple(b.hue, b.kind, b.first, b.last, b.exact);
}

int TProblemList::RowOf(const THueProblem &problem) const
{
    // Searches only the hue's own rows, comparing the fields listed in SameProblem, and returns -1
    // when the problem is no longer listed, for example after a filter change.
    if (!m_checker || problem.hue < 0 || problem.hue >= qint64(m_rows.size()))
        return -1;
    const qint64 first = FirstRowOf(problem.hue);
    for (int n = 0; n < m_rows[std::size_t(problem.hue)]; ++n) {
        if (SameProblem(m_checker->NthProblem(problem.hue, n, m_kinds), problem))
            return int(first + n);
    }
    return -1;
}

int TProblemList::RowFrom(qint64 hue) const
{
    // The hue is clamped to the table; the first row of the first listed hue at or after it is
    // returned, or -1 when no later hue has rows.
    const qint64 row = FirstRowOf(std::clamp<qint64>(hue, 0, qint64(m_rows.size())));
    return row < m_rowCount ? int(row) : -1;
}

int TProblemList::RowAfter(qint64 hue) const
{
    if (m_rowCount == 0)
        return -1;
    // Wraps around: past the last listed hue it comes back to row 0.
    const int row = RowFrom(hue + 1);
    return row < 0 ? 0 : row;
}

int TProblemList::RowBefore(qint64 hue) const
{
    if (m_rowCount == 0)
        return -1;
    // The row just before hue's first row is the last row of an earlier hue; from the first listed
    // hue it wraps to the list's last row.
    const qint64 row = FirstRowOf(std::clamp<qint64>(hue, 0, qint64(m_rows.size()))) - 1;
    return row < 0 ? int(m_rowCount - 1) : int(row);
}

TRowsView::TRowsView(QWidget *parent)
    : QAbstractItemView(parent)
{
    // Rows fill the viewport's width and the text is elided, so a horizontal bar would never have
    // anything to scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(SingleSelection);
    FitRowHeight();
}

void TRowsView::setModel(QAbstractItemModel *model)
{
    QAbstractItemView::setModel(model);
    // The scroll bar's range follows the rows; nothing else is laid out.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        // updateGeometries recomputes the scroll range for the new row count, and the repaint
        // shows rows that moved without a scroll.
        connect(model, signal, this, [this] {
            updateGeometries();
            viewport()->update();
        });
    }
}

// The height the style gives a row of one line of text in the view's font.
void TRowsView::FitRowHeight()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // A sample with a capital and a descender gives the height that any line needs.
    option.text = QStringLiteral("Xg");
    m_rowHeight
        = std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
}

void TRowsView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The cached lines were laid out in the old font, so they are dropped along with the row
        // height.
        m_lines.clear();
        FitRowHeight();
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

int TRowsView::Rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int TRowsView::TopRow() const
{
    return verticalScrollBar()->value();
}

int TRowsView::RowsInView() const
{
    // Only whole rows count, with a minimum of one: a viewport of 95 pixels with rows of 20 holds
    // 4. The minimum keeps page steps moving and the scroll range sensible in a tiny viewport.
    return std::max(1, viewport()->height() / m_rowHeight);
}

QRect TRowsView::RowRect(int row) const
{
    // Rows above the top row get a negative y and lie outside the viewport.
    return {0, (row - TopRow()) * m_rowHeight, viewport()->width(), m_rowHeight};
}

int TRowsView::verticalOffset() const
{
    return TopRow() * m_rowHeight;
}

QRect TRowsView::visualRect(const QModelIndex &index) const
{
    return index.isValid() && index.row() < Rows() ? RowRect(index.row()) : QRect();
}

QModelIndex TRowsView::indexAt(const QPoint &point) const
{
    if (!model() || point.y() < 0)
        return {};
    // The y position is divided by the row height and added to the top row; a point below the last
    // row gives no index.
    const int row = TopRow() + point.y() / m_rowHeight;
    return row < Rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void TRowsView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    updateGeometries(); // the range of a list made again a moment ago, whose layout waits
    const int row = index.row();
    const int rows = RowsInView();
    int top = TopRow();
    // The scroll bar clamps the value to its range, so a top that falls before row 0, as for
    // centring row 3 with 10 rows in view (top -2), ends as 0.
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + rows)
            top = row - rows + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - rows + 1;
        break;
    case PositionAtCenter:
        top = row - rows / 2;
        break;
    }
    verticalScrollBar()->setValue(top);
}

QModelIndex TRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = Rows();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, Down or Next goes to row 0, and Up goes to -2, which is clamped to 0.
    const int row = current.isValid() ? current.row() : -1;
    int to = row;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        to = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        to = row + 1;
        break;
    case MovePageUp:
        to = row - RowsInView();
        break;
    case MovePageDown:
        to = row + RowsInView();
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = rows - 1;
        break;
    case MoveLeft:
    // The list has one column, so a sideways move keeps the current row.
    case MoveRight:
        return current;
    }
    return model()->index(std::clamp(to, 0, rows - 1), 0, rootIndex());
}

void TRowsView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    const int rows = Rows();
    if (rows == 0)
        return;
    const QRect area = rect.normalized();
    // The rectangle's viewport y positions become rows, clamped to existing ones, so a drag below
    // the last row selects up to that row.
    const int first = std::clamp(TopRow() + area.top() / m_rowHeight, 0, rows - 1);
    const int last = std::clamp(TopRow() + area.bottom() / m_rowHeight, 0, rows - 1);
    selectionModel()->select(
        QItemSelection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex())), flags);
}

QRegion TRowsView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        const int first = std::max(range.top(), TopRow());
        // The bound includes one more row than fits whole, so that a part-visible bottom row is
        // also repainted.
        const int last = std::min(range.bottom(), TopRow() + RowsInView());
        if (first <= last)
            region += RowRect(first).united(RowRect(last));
    }
    return region;
}

// Only the rows in the area to paint are asked for. Each is painted as one line of plain text, elided
// at the right, over the style's panel of a selected or current row: the item delegate's rich layout
// of each row costs tens of microseconds, more than the rest of an edit's frame.
void TRowsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    const int first = TopRow() + std::max(0, area.top()) / m_rowHeight;
    // With no rows, last is -1 and the loop does not run.
    const int last = std::min(Rows() - 1, TopRow() + area.bottom() / m_rowHeight);
    const QModelIndex current = currentIndex();
    const QStyle::State base = option.state;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = RowRect(row);
        option.state = base;
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        if (selected)
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        // Only selected or current rows get the style's panel; the others show the viewport's
        // background.
        if (selected || index == current)
            style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, this);
        const QRect text = option.rect.adjusted(margin, 0, -margin, 0);
        painter.setPen(
            option.palette.color(option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                selected ? QPalette::HighlightedText : QPalette::Text));
        const QStaticText &line = LineOf(index.data().toString(), text.width());
        painter.drawStaticText(
            text.left(), text.top() + (text.height() - int(line.size().height())) / 2, line);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Window);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

// The lines last painted, laid out once: an edit moves the rows in view, but their texts stay.
const QStaticText &TRowsView::LineOf(const QString &text, int width)
{
    // Elision depends on the width, so a new width empties the cache; it is also emptied when it
    // exceeds LinesKept entries, to bound memory.
    if (width != m_linesWidth || m_lines.size() > LinesKept) {
        m_lines.clear();
        m_linesWidth = width;
    }
    auto line = m_lines.find(text);
    if (line == m_lines.end()) {
        line = m_lines.insert(text, QStaticText(fontMetrics().elidedText(text, Qt::ElideRight, width)));
        line->setTextFormat(Qt::PlainText);
        line->prepare(QTransform(), font());
    }
    // The reference points into the cache, so it serves only until the next call, which may empty
    // it; paintEvent draws each line before asking for the next.
    return *line;
}

void TRowsView::updateGeometries()
{
    const int rows = RowsInView();
    // The top row stops one page short of the end, so the last page fills the view: 100 rows with
    // 10 in view give values 0 to 90.
    verticalScrollBar()->setRange(0, std::max(0, Rows() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    QAbstractItemView::updateGeometries();
}

void TRowsView::scrollContentsBy(int, int)
{
    // Row positions come from the scroll bar's value and not from moved pixels, so the whole
    // viewport is repainted rather than scrolled.
    viewport()->update();
}

} // namespace tint
