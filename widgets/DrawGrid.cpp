/*
 * Keeps a list of fixed-height rows split into columns, scrolled by whole rows so that the scroll
 * bar's value is the top row. The column widths feed a table of left edges, which hit tests, cell
 * rectangles and grid lines all read, and the row height plus one line gives the row pitch.
 * Presses, double-clicks and keys all go through MoveCurrent, which moves the current row, keeps
 * or resets the anchor, sets the selection range and scrolls the row into view. Painting visits
 * only the rows that meet the dirty rectangle, hands each cell to DrawCell, then draws the grid
 * lines.
 */
#include "DrawGrid.h"

#include "platform/SystemLook.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tint {

TDrawGrid::TDrawGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Tracking delivers mouseMoveEvent with no button held, which hover reports need.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // One step per row, so TopRow reads the value directly as a row index.
    verticalScrollBar()->setSingleStep(1);
}

void TDrawGrid::SetColCount(int count, int defaultWidth)
{
    // All earlier widths are discarded, and the left edges are rebuilt before the next hit test or
    // paint reads them.
    m_widths.assign(std::size_t(count), defaultWidth);
    UpdateColLefts();
    viewport()->update();
}

void TDrawGrid::SetColWidth(int col, int width)
{
    m_widths.at(std::size_t(col)) = width;
    UpdateColLefts();
    viewport()->update();
}

void TDrawGrid::SetRowHeight(int height)
{
    m_rowHeight = height;
    UpdateScrollRange();
    viewport()->update();
}

void TDrawGrid::SetRowCount(qint64 count)
{
    m_rowCount = std::max<qint64>(0, count);
    // With no rows the range is -1..-1, so the current row becomes -1. Otherwise -1 becomes 0 and
    // a row past the end is pulled back: row 7 with the count cut to 5 becomes 4.
    m_row = std::clamp<qint64>(m_row, m_rowCount > 0 ? 0 : -1, m_rowCount - 1);
    // The anchor and selection collapse onto the current row, so a shrink never leaves a selection
    // past the end.
    m_anchor = m_row;
    m_selFirst = m_selLast = m_row;
    UpdateScrollRange();
    viewport()->update();
}

qint64 TDrawGrid::TopRow() const
{
    return verticalScrollBar()->value();
}

void TDrawGrid::SetRow(qint64 row)
{
    MoveCurrent(row, false);
}

void TDrawGrid::ExtendTo(qint64 row)
{
    MoveCurrent(row, true);
}

void TDrawGrid::SelectAll()
{
    if (m_rowCount > 0)
        Select(0, m_rowCount - 1);
}

void TDrawGrid::MoveCurrent(qint64 row, bool extend)
{
    if (m_rowCount == 0)
        return;
    // Callers may pass any target: PageUp from row 3 with a 10-row page asks for -7 and lands on
    // 0.
    row = std::clamp<qint64>(row, 0, m_rowCount - 1);
    const bool moved = row != m_row;
    if (moved) {
        // Both the old and the new current row are repainted.
        InvalidateRow(m_row);
        m_row = row;
        InvalidateRow(m_row);
    }
    // Without Shift, or with no anchor yet, the target becomes the anchor, so the selection is
    // that row alone.
    if (!extend || m_anchor < 0)
        m_anchor = row;
    Select(std::min(m_anchor, row), std::max(m_anchor, row));
    ScrollIntoView(row);
    // Emitted only on a real move, so Shift+Up on row 0 is silent.
    if (moved)
        emit CurrentRowChanged(row);
}

void TDrawGrid::Select(qint64 first, qint64 last)
{
    // An unchanged range needs nothing. A move from one single row to another is left to
    // MoveCurrent's InvalidateRow calls, while a multi-row range before or after repaints the
    // whole view.
    if (first == m_selFirst && last == m_selLast)
        return;
    // Only the rows in view are painted, so repainting the view costs the same for any range.
    if (m_selFirst != m_selLast || first != last)
        viewport()->update();
    m_selFirst = first;
    m_selLast = last;
}

void TDrawGrid::ScrollIntoView(qint64 row)
{
    const qint64 top = TopRow();
    // At least one row, so a viewport shorter than a row still counts its top row as shown. With
    // top 10, 5 rows in view and row 17, the top becomes 13, leaving 17 at the bottom.
    const qint64 visible = std::max(1, FullyVisibleRows());
    if (row < top)
        verticalScrollBar()->setValue(int(row));
    else if (row >= top + visible)
        verticalScrollBar()->setValue(int(row - visible + 1));
}

// Each column starts one grid line after the end of the one before it.
void TDrawGrid::UpdateColLefts()
{
    // One entry more than columns: widths 50 and 30 give 0, 51, 82, the last being the right end
    // after the last column's line.
    m_lefts.assign(m_widths.size() + 1, 0);
    for (std::size_t col = 0; col < m_widths.size(); ++col)
        m_lefts[col + 1] = m_lefts[col] + m_widths[col] + 1;
}

int TDrawGrid::RowsWidth() const
{
    // Never empty, since m_lefts starts with one entry and UpdateColLefts keeps at least one.
    return m_lefts.back();
}

QRect TDrawGrid::CellRect(int col, qint64 row) const
{
    // Rows above the top get negative offsets. The clamp keeps a far-off row's offset in int
    // range, just outside the view: at pitch 25, anything above lands at -26.
    const qint64 top = (row - TopRow()) * RowPitch();
    return QRect(ColLeft(col), int(std::clamp<qint64>(top, -RowPitch() - 1, viewport()->height() + 1)),
        m_widths.at(std::size_t(col)), m_rowHeight);
}

qint64 TDrawGrid::RowAt(int y) const
{
    if (y < 0)
        return -1;
    // Each pitch band, a row plus its line, maps to one row: with pitch 25 and top 100, y 0..24 is
    // row 100 and y 60 is row 102.
    const qint64 row = TopRow() + y / RowPitch();
    return row < m_rowCount ? row : -1;
}

int TDrawGrid::ColAt(int x) const
{
    for (int col = 0; col < int(m_widths.size()); ++col) {
        // A point on a column's grid line, at left plus width, is in no column.
        if (x >= ColLeft(col) && x < ColLeft(col) + m_widths[std::size_t(col)])
            return col;
    }
    return -1;
}

void TDrawGrid::InvalidateCell(int col, qint64 row)
{
    if (row >= 0)
        viewport()->update(CellRect(col, row));
}

void TDrawGrid::InvalidateRow(qint64 row)
{
    if (row >= 0)
        viewport()->update(QRect(0, CellRect(0, row).top(), viewport()->width(), RowPitch()));
}

int TDrawGrid::FullyVisibleRows() const
{
    // A partly shown bottom row is not counted.
    return viewport()->height() / RowPitch();
}

void TDrawGrid::UpdateScrollRange()
{
    const qint64 visible = FullyVisibleRows();
    // The largest top leaves the last full page in view: 100 rows with 20 visible gives 0..80. It
    // is capped at INT_MAX because the bar holds an int.
    const qint64 maximum = std::max<qint64>(0, m_rowCount - visible);
    verticalScrollBar()->setRange(0, int(std::min<qint64>(maximum, INT_MAX)));
    verticalScrollBar()->setPageStep(int(std::max<qint64>(1, visible)));
}

void TDrawGrid::DrawCell(QPainter &, int, qint64, const QRect &) { }

void TDrawGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    // Everything dirty gets the window colour first, so past the last row or column nothing else
    // is drawn.
    painter.fillRect(dirty, syslook::Window(palette()));

    const qint64 top = TopRow();
    const qint64 firstRow = top + std::max(0, dirty.top()) / RowPitch();
    // With no rows lastRow is -1, so neither the cell loop nor the grid lines run.
    const qint64 lastRow = std::min(m_rowCount - 1, top + dirty.bottom() / RowPitch());
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < int(m_widths.size()); ++col) {
            const QRect cell = CellRect(col, row);
            if (!cell.intersects(dirty))
                continue;
            // Save and restore keep the clip and whatever DrawCell changes from reaching the next
            // cell.
            painter.save();
            painter.setClipRect(cell);
            DrawCell(painter, col, row, cell);
            painter.restore();
        }
    }
    // The lines lie outside every cell's clip, so no DrawCell can cover them.
    PaintGridLines(painter, firstRow, lastRow);
}

void TDrawGrid::PaintGridLines(QPainter &painter, qint64 firstRow, qint64 lastRow) const
{
    if (lastRow < firstRow)
        return;
    // One-pixel fills: much cheaper than stroking lines, for the same pixels.
    const QColor line = syslook::ButtonFace(palette());
    const int width = RowsWidth();
    const int top = CellRect(0, firstRow).top();
    // Bottom is the y of lastRow's line, so the vertical lines reach through it: rows at 0..24 and
    // 25..49 give lines from 0 to 49.
    const int bottom = CellRect(0, lastRow).bottom() + 1;
    for (qint64 row = firstRow; row <= lastRow; ++row)
        painter.fillRect(0, CellRect(0, row).bottom() + 1, width, 1, line);
    for (int col = 0; col < int(m_widths.size()); ++col)
        painter.fillRect(ColLeft(col) + m_widths[std::size_t(col)], top, 1, bottom - top + 1, line);
}

void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    PressRow(RowAt(event->position().toPoint().y()), event);
}

void TDrawGrid::PressRow(qint64 row, const QMouseEvent *event)
{
    // Kept even when the press misses every row, so a double-click can tell whether it hit the
    // same place.
    m_pressedRow = row;
    m_pressedAt = event->position().toPoint();
    if (row >= 0)
        MoveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt delivers the double-click in place of the second press: run both, double-click first. The
    // first press may have scrolled a half-visible row into view; the second one means the same row.
    const QPoint at = event->position().toPoint();
    const bool samePlace = (at - m_pressedAt).manhattanLength() <= QApplication::startDragDistance();
    const qint64 row = samePlace ? m_pressedRow : RowAt(at.y());
    // Activation needs the row already current, which the first press normally made it. A
    // double-click on empty space, row -1, activates nothing.
    if (row >= 0 && row == m_row)
        emit RowActivated(row);
    PressRow(row, event);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    HoverAt(event->position().toPoint());
}

void TDrawGrid::HoverAt(QPoint at)
{
    m_pointer = at;
    const qint64 row = RowAt(at.y());
    // A point between columns or past the last one reports (-1, -1), like a point below the rows.
    const int col = row < 0 ? -1 : ColAt(at.x());
    if (col == m_hoverCol && row == m_hoverRow)
        return;
    m_hoverCol = col;
    m_hoverRow = col < 0 ? -1 : row;
    emit CellHovered(m_hoverCol, m_hoverRow);
}

bool TDrawGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const qint64 row = RowAt(help->pos().y());
        const int col = row < 0 ? -1 : ColAt(help->pos().x());
        emit CellToolTip(col, col < 0 ? -1 : row, help->globalPos());
        // Returning true consumes the event; the receiver of CellToolTip decides what to show.
        return true;
    }
    // Where the wheel turns is where the pointer is, even before it has moved over the grid.
    if (event->type() == QEvent::Wheel)
        m_pointer = static_cast<QWheelEvent *>(event)->position().toPoint();
    // With no pointer, a later scroll reports no hover.
    if (event->type() == QEvent::Leave)
        m_pointer.reset();
    // Only a grid that last reported a cell reports leaving it.
    if (event->type() == QEvent::Leave && m_hoverCol >= 0) {
        m_hoverCol = -1;
        m_hoverRow = -1;
        emit CellHovered(-1, -1);
    }
    // The wheel event also goes on, and the base class scrolls.
    return QAbstractScrollArea::viewportEvent(event);
}

void TDrawGrid::keyPressEvent(QKeyEvent *event)
{
    // A page is the number of fully shown rows, at least one.
    const qint64 page = std::max(1, FullyVisibleRows());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        MoveCurrent(m_row - 1, extend);
        break;
    case Qt::Key_Down:
        MoveCurrent(m_row + 1, extend);
        break;
    case Qt::Key_PageUp:
        MoveCurrent(m_row - page, extend);
        break;
    case Qt::Key_PageDown:
        MoveCurrent(m_row + page, extend);
        break;
    case Qt::Key_Home:
        MoveCurrent(0, extend);
        break;
    case Qt::Key_End:
        MoveCurrent(m_rowCount - 1, extend);
        break;
    // The keyboard's way to what a double-click on the current row does.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (m_row >= 0)
            emit RowActivated(m_row);
        break;
    default:
        // Unhandled keys go to the base class.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TDrawGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's height sets how many rows fit, and so the scroll maximum and page step.
    UpdateScrollRange();
}

void TDrawGrid::scrollContentsBy(int, int)
{
    // Every shown row moved, so the whole view is painted again.
    viewport()->update();
    // The rows moved under a pointer that stayed still: the cell it is over now is another one.
    if (m_pointer)
        HoverAt(*m_pointer);
}

} // namespace tint
