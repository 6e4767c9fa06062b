#include "HuesGrid.h"

#include "HueDocument.h"
#include "analysis/HueChecker.h"
#include "analysis/ProblemText.h"
#include "colour/Color15bit.h"
#include "platform/FontScale.h"
#include "platform/SystemLook.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace tint {

namespace {

constexpr int ColCount = 34;
constexpr int FirstSwatchCol = 2;
constexpr int UnloadedRows = 1024;
constexpr int NameColWidth = 100;
constexpr int DesignRowHeight = 20;
constexpr int TextPadding = 2;
// The help line spans the window's standard width, less the scroll bar.
constexpr int HelpWidth = 541;
constexpr int HelpTop = 40;
constexpr int HelpHeight = 24;
// The problem mark, a triangle in the number cell's top left corner, is this share of the row's height.
constexpr double MarkShare = 0.45;
constexpr QRgb MarkColor = 0xFFD01010;

// A lighter highlight for the selected rows other than the current one.
QColor SelectionBack(const QPalette &palette)
{
    const QColor high = syslook::Highlight(palette);
    const QColor base = syslook::Window(palette);
    const auto mix = [](int a, int b) { return (a + 2 * b) / 3; };
    return QColor(
        mix(high.red(), base.red()), mix(high.green(), base.green()), mix(high.blue(), base.blue()));
}

} // namespace

THuesGrid::THuesGrid(THueDocument &document, QWidget *parent)
    : TDrawGrid(parent)
    , m_doc(document)
{
    setObjectName(QStringLiteral("HuesGrid"));
    SetColCount(ColCount, 10);
    SetRowCount(UnloadedRows);
    connect(this, &TDrawGrid::CellHovered, this, &THuesGrid::HuesGridCellHovered);
    connect(this, &TDrawGrid::CellToolTip, this, &THuesGrid::HuesGridCellToolTip);
    connect(&m_doc, &THueDocument::HuesChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&m_doc, &THueDocument::TableReplaced, this, &THuesGrid::ShowTable);
    connect(&m_doc, &THueDocument::SizeChanged, this, &THuesGrid::FollowSize);
    m_lblHelp = new QLabel(tr("Open a hue file with File > Open, or drop one here"), viewport());
    m_lblHelp->setObjectName(QStringLiteral("lblHelp"));
    m_lblHelp->setAlignment(Qt::AlignCenter);
    m_lblHelp->setAutoFillBackground(true);
    FitToFont();
}

void THuesGrid::ShowTable()
{
    m_lblHelp->hide();
    SetRowCount(m_doc.Table().HueCount());
    FitToFont();
    SetRow(0);
    viewport()->update();
}

void THuesGrid::FollowSize()
{
    const qint64 row = Row();
    SetRowCount(m_doc.Table().HueCount());
    m_lastRow = std::min(m_lastRow, Row());
    FitToFont();
    if (Row() != row)
        emit CurrentRowChanged(Row());
}

void THuesGrid::showEvent(QShowEvent *event)
{
    TDrawGrid::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FitToFont();
}

void THuesGrid::changeEvent(QEvent *event)
{
    TDrawGrid::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitToFont();
}

int THuesGrid::NumberColumnWidth(const QFontMetrics &metrics, qint64 hueCount)
{
    const QString largest = RowNumberText(std::max<qint64>(0, hueCount - 1));
    return std::max(
        TFontScale(metrics).X(NumberColWidth), metrics.horizontalAdvance(largest) + 2 * TextPadding);
}

// The row height, the text columns and the help line were drawn for the design font; a larger font
// makes them larger, and the number column also widens for the table's largest hue number. The
// columns get their widths when the grid is first shown; the swatches keep theirs.
void THuesGrid::FitToFont()
{
    const TFontScale scale(fontMetrics());
    SetRowHeight(scale.Y(DesignRowHeight));
    if (m_shown) {
        SetColWidth(0, NumberColumnWidth(fontMetrics(), m_doc.Loaded() ? m_doc.Table().HueCount() : 0));
        SetColWidth(1, scale.X(NameColWidth));
    }
    const int extra = std::max(0, ColWidth(0) + ColWidth(1) - NumberColWidth - NameColWidth);
    m_lblHelp->setGeometry(0, scale.Y(HelpTop), HelpWidth + extra, scale.Y(HelpHeight));
    emit ColumnsFitted(extra);
}

QString THuesGrid::RowNumberText(qint64 row)
{
    return QString::asprintf("%lld (0x%llX)", row, row);
}

bool THuesGrid::HasHue(qint64 row) const
{
    return m_doc.Loaded() && row >= 0 && row < m_doc.Table().HueCount();
}

void THuesGrid::DrawCell(QPainter &painter, int col, qint64 row, const QRect &rect)
{
    if (!HasHue(row))
        return;
    if (col < FirstSwatchCol)
        DrawTextCell(painter, col, row, rect);
    else
        painter.fillRect(rect, QColor(Color15ToColor(m_doc.Table().Entry(row).Colors[col - FirstSwatchCol])));

    // The current row's number cell is repainted together with the one of the row it replaced.
    if (row == Row() && row != m_lastRow) {
        InvalidateCell(0, row);
        InvalidateCell(0, m_lastRow);
        m_lastRow = row;
    }
}

void THuesGrid::DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect)
{
    const bool current = row == Row();
    const bool selected = !current && IsSelected(row);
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
        // Only the rows in view are looked up, so a million hues paint as fast as a few.
        if (m_checker && m_checker->HasProblems(row))
            DrawProblemMark(painter, rect);
    } else {
        const QRect room = rect.adjusted(TextPadding, 0, 0, 0);
        const QString name = ReadName(m_doc.Table().Entry(row).Name);
        painter.drawText(room, flags | Qt::AlignLeft,
            painter.fontMetrics().elidedText(name, Qt::ElideRight, room.width()));
    }
}

void THuesGrid::DrawProblemMark(QPainter &painter, const QRect &rect) const
{
    const int side = std::max(5, int(rect.height() * MarkShare));
    const QPoint corner = rect.topLeft();
    const QPoint points[] = {corner, corner + QPoint(side, 0), corner + QPoint(0, side)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(MarkColor));
    painter.drawPolygon(points, 3);
    painter.restore();
}

void THuesGrid::ShowProblems(const THueChecker *checker)
{
    m_checker = checker;
    viewport()->update();
}

void THuesGrid::HuesGridCellHovered(int col, qint64 row)
{
    if (!HasHue(row)) {
        emit CellDescribed({});
        return;
    }
    if (col < FirstSwatchCol) {
        emit CellDescribed(tr("Hue %1").arg(RowNumberText(row)));
        return;
    }
    const int swatch = col - FirstSwatchCol;
    const Color15 word = m_doc.Table().Entry(row).Colors[swatch];
    emit CellDescribed(
        tr("Hue %1 \u00b7 swatch %2 \u00b7 %3 \u00b7 %4")
            .arg(RowNumberText(row), QString::number(swatch), QString::asprintf("%04X", unsigned(word)),
                QColor(Color15ToColor(word)).name().toUpper()));
}

QString THuesGrid::ToolTipText(int col, qint64 row) const
{
    if (col < 0 || !HasHue(row))
        return {};
    QStringList lines;
    if (const QString name = ReadName(m_doc.Table().Entry(row).Name); !name.isEmpty())
        lines << name;
    if (col == 0 && m_checker) {
        for (const THueProblem &problem : m_checker->ProblemsOf(row))
            lines << ProblemText(problem);
    }
    return lines.join(QLatin1Char('\n'));
}

void THuesGrid::HuesGridCellToolTip(int col, qint64 row, const QPoint &at)
{
    const QString text = ToolTipText(col, row);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(at, text, viewport());
}

} // namespace tint
