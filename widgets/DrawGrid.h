#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <vector>

namespace tint {

// A grid of owner-drawn cells with whole-row selection. It scrolls by whole rows and paints only
// the rows in view, so its cost does not depend on the row count. Each cell is followed by a
// one-pixel grid line to its right and below.
class TDrawGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Called for each cell being painted, with the painter clipped to the cell.
    using DrawCellHandler = std::function<void(QPainter &painter, int col, qint64 row, const QRect &rect)>;

    explicit TDrawGrid(QWidget *parent = nullptr);

    void SetColCount(int count, int defaultWidth);
    void SetColWidth(int col, int width);
    int ColWidth(int col) const { return m_widths.at(std::size_t(col)); }
    void SetRowHeight(int height);
    int RowHeight() const { return m_rowHeight; }

    void SetRowCount(qint64 count);
    qint64 RowCount() const { return m_rowCount; }

    // The current row; -1 only while the grid has no rows. Setting it scrolls it into view.
    qint64 Row() const { return m_row; }
    void SetRow(qint64 row);
    qint64 TopRow() const;

    // The cell's rectangle in viewport coordinates (it may lie outside the view).
    QRect CellRect(int col, qint64 row) const;
    void InvalidateCell(int col, qint64 row);
    // The row under a viewport point, or -1.
    qint64 RowAt(int y) const;

    void SetOnDrawCell(DrawCellHandler handler) { m_onDrawCell = std::move(handler); }
    void SetOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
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
    void PaintGridLines(QPainter &painter, qint64 firstRow, qint64 lastRow) const;

    std::vector<int> m_widths;
    std::vector<int> m_lefts {0}; // left edge of each column, and the right end of the last
    int m_rowHeight = 24;
    qint64 m_rowCount = 0;
    qint64 m_row = -1;
    DrawCellHandler m_onDrawCell;
    std::function<void()> m_onDblClick;
};

} // namespace tint
