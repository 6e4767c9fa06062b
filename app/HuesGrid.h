#pragma once

#include "widgets/DrawGrid.h"

class QFontMetrics;
class QLabel;

namespace tint {

class THueChecker;
class THueDocument;

// The main window's grid: one row per hue of the document, its number, its name and its 32 swatches.
// Before a table is loaded it shows blank rows under a line of help.
class THuesGrid : public TDrawGrid
{
    Q_OBJECT
public:
    static constexpr int NumberColWidth = 80;

    THuesGrid(THueDocument &document, QWidget *parent);

    // Marks the hues with problems in their number cells, and lists the problems in the cells'
    // tooltips, after checker, which must outlive its use here; nullptr while checks are off.
    void ShowProblems(const THueChecker *checker);
    // The tooltip of a cell: the hue's name, and in the number cell the line of each problem.
    QString ToolTipText(int col, qint64 row) const;

    // The text of a row's number cell: decimal, then upper-case hexadecimal, "26 (0x1A)".
    static QString RowNumberText(qint64 row);
    // The width of the number column for a table of hueCount hues: 80 pixels (more for a font larger
    // than the design one), or what the largest hue number needs in full.
    static int NumberColumnWidth(const QFontMetrics &metrics, qint64 hueCount);

signals:
    // The text columns were fitted to the font and the table's largest hue number, extraWidth pixels
    // wider than their design widths together; the window widens with them.
    void ColumnsFitted(int extraWidth);
    // Says where the pointer is: the hue, and the swatch's word and colour; "" off the table.
    void CellDescribed(const QString &text);

protected:
    void DrawCell(QPainter &painter, int col, qint64 row, const QRect &rect) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ShowTable();
    // Rows for the table's hues after it grew or shrank; the current row stays, or becomes the last.
    void FollowSize();
    void FitToFont();
    bool HasHue(qint64 row) const;
    void DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect);
    void DrawProblemMark(QPainter &painter, const QRect &rect) const;
    void HuesGridCellHovered(int col, qint64 row);
    void HuesGridCellToolTip(int col, qint64 row, const QPoint &at);

    THueDocument &m_doc;
    qint64 m_lastRow = 0;
    bool m_shown = false;
    QLabel *m_lblHelp = nullptr;
    const THueChecker *m_checker = nullptr;
};

} // namespace tint
