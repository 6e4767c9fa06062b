#pragma once

#include <QAbstractScrollArea>

#include <optional>
#include <vector>

namespace tint {

// A grid of owner-drawn cells with whole-row selection of a range of rows. It scrolls by whole
// rows and paints only the rows in view, so its cost does not depend on the row count. Each cell is
// followed by a one-pixel grid line to its right and below. A grid that shows something overrides
// DrawCell, which paints one cell with the painter clipped to it.
class TDrawGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget *parent = nullptr);

    void SetColCount(int count, int defaultWidth);
    void SetColWidth(int col, int width);
    int ColWidth(int col) const { return m_widths.at(std::size_t(col)); }
    void SetRowHeight(int height);
    int RowHeight() const { return m_rowHeight; }

    void SetRowCount(qint64 count);
    qint64 RowCount() const { return m_rowCount; }

    // The current row; -1 only while the grid has no rows. Setting it selects that row alone and
    // scrolls it into view.
    qint64 Row() const { return m_row; }
    void SetRow(qint64 row);
    // Moves the current row and selects the rows from the anchor, the row last set alone, to it.
    void ExtendTo(qint64 row);
    void SelectAll();
    // The selected rows, first <= last; both -1 while the grid has no rows.
    qint64 SelectionFirst() const { return m_selFirst; }
    qint64 SelectionLast() const { return m_selLast; }
    bool IsSelected(qint64 row) const { return row >= m_selFirst && row <= m_selLast; }
    qint64 TopRow() const;

    // The cell's rectangle in viewport coordinates (it may lie outside the view).
    QRect CellRect(int col, qint64 row) const;
    void InvalidateCell(int col, qint64 row);
    // The row under a viewport point, or -1.
    qint64 RowAt(int y) const;
    // The column under a viewport point, or -1.
    int ColAt(int x) const;

signals:
    void CurrentRowChanged(qint64 row);
    // A double-click on a row, which is then the current row, or Enter or F2 on the current row.
    void RowActivated(qint64 row);
    // The pointer moved onto another cell (col and row -1 when it is over none).
    void CellHovered(int col, qint64 row);
    // A tooltip is wanted for the cell at global point `at`.
    void CellToolTip(int col, qint64 row, const QPoint &at);

protected:
    // Paints one cell in rect, over the window colour; the plain grid leaves it blank.
    virtual void DrawCell(QPainter &painter, int col, qint64 row, const QRect &rect);
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int RowPitch() const { return m_rowHeight + 1; }
    int ColLeft(int col) const { return m_lefts[std::size_t(col)]; }
    void UpdateColLefts();
    int RowsWidth() const;
    int FullyVisibleRows() const;
    void UpdateScrollRange();
    void InvalidateRow(qint64 row);
    void MoveCurrent(qint64 row, bool extend);
    void PressRow(qint64 row, const QMouseEvent *event);
    void ScrollIntoView(qint64 row);
    void Select(qint64 first, qint64 last);
    void PaintGridLines(QPainter &painter, qint64 firstRow, qint64 lastRow) const;
    // Reports the cell under a viewport point when it is another than the one reported last.
    void HoverAt(QPoint at);

    std::vector<int> m_widths;
    std::vector<int> m_lefts {0}; // left edge of each column, and the right end of the last
    int m_rowHeight = 24;
    qint64 m_rowCount = 0;
    qint64 m_row = -1;
    qint64 m_anchor = -1;
    qint64 m_selFirst = -1;
    qint64 m_selLast = -1;
    qint64 m_pressedRow = -1; // the row of the last press, -1 for none
    QPoint m_pressedAt;
    int m_hoverCol = -1;
    qint64 m_hoverRow = -1;
    // The pointer's place in the viewport while it is over it, as last seen.
    std::optional<QPoint> m_pointer;
};

} // namespace tint
