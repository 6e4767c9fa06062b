/*
 * Draws a hue's colours as a row of swatches, index numbers beneath them, and below that each
 * colour's lightness as a curve over a fixed 0-to-1 scale. SetColors derives the lightness values
 * and the trend once, so painting only reads them. paintEvent first copies a cached grid pixmap,
 * which resize, palette or font changes clear and Grid rebuilds lazily, then draws the ramp,
 * labels, an even-spread reference line and the curve over it. Every horizontal position comes
 * from ColumnCentre and every vertical one from PlotRect, both taken from the current widget size.
 */
#include "LightnessPlot.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tint {

namespace {

// The left margin holds the scale's numbers, which PaintGrid right-aligns in a box LeftMargin - 6
// wide.
constexpr double LeftMargin = 40;
constexpr double RightMargin = 16;
constexpr double RampTop = 10;
constexpr double RampHeight = 36;
// Height of the index-label row between the ramp and the plot; PlotRect adds 8 more pixels of gap
// below it.
constexpr double LabelBand = 18;
constexpr double BottomMargin = 14;
constexpr double PointRadius = 3.5;

QColor ReversalColor()
{
    return QColor(214, 39, 40);
}

} // namespace

TLightnessPlot::TLightnessPlot(QWidget *parent)
    : QWidget(parent)
{
    // The grid's pixmap covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLightnessPlot::SetColors(const std::optional<std::array<Color15, ColorsPerHue>> &colors)
{
    m_colors = colors;
    // With no hue the lightness is zeroed and the trend reset to empty, so IsReversal finds
    // nothing.
    m_lightness = colors ? HueLightness(*colors) : decltype(m_lightness) {};
    m_trend = colors ? LightnessTrend(*colors) : TLightnessTrend {};
    // The grid pixmap is kept, since it does not depend on the colours.
    update();
}

bool TLightnessPlot::IsReversal(int i) const
{
    // binary_search gives a correct answer only if reversals is sorted in ascending order.
    return std::binary_search(m_trend.reversals.begin(), m_trend.reversals.end(), i);
}

double TLightnessPlot::ColumnCentre(int i) const
{
    // Example: at the hinted width of 544 the span is 544 - 40 - 16 = 488 pixels, split evenly
    // between the colours, and each centre lies half a column into its column.
    const double column = (width() - LeftMargin - RightMargin) / ColorsPerHue;
    return LeftMargin + column * (i + 0.5);
}

QRectF TLightnessPlot::RampRect() const
{
    return QRectF(LeftMargin, RampTop, width() - LeftMargin - RightMargin, RampHeight);
}

QRectF TLightnessPlot::PlotRect() const
{
    // At the top edge: 10 + 36 + 18 + 8 = 72; at the hinted height of 250 the plot is 250 - 72 -
    // 14 = 164 high.
    const double top = RampTop + RampHeight + LabelBand + 8;
    return QRectF(LeftMargin, top, width() - LeftMargin - RightMargin, height() - top - BottomMargin);
}

QPointF TLightnessPlot::PointOf(int i) const
{
    const QRectF plot = PlotRect();
    // Clamped so that a value outside 0..1 stays inside the plot. Example: with the plot from 72
    // to 236, lightness 0.25 gives y = 236 - 41 = 195.
    const double l = double(std::clamp(m_lightness[std::size_t(i)], 0.0L, 1.0L));
    return QPointF(ColumnCentre(i), plot.bottom() - l * plot.height());
}

void TLightnessPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent means Qt erases nothing first, so the full-size pixmap must come before
    // everything else.
    painter.drawPixmap(0, 0, Grid());
    if (!m_colors)
        return;
    PaintRamp(painter);
    PaintIndexLabels(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line an even spread would follow: straight from the first lightness to the last.
    QColor even = palette().color(QPalette::Text);
    even.setAlpha(90);
    painter.setPen(QPen(even, 1, Qt::DashLine));
    painter.drawLine(PointOf(0), PointOf(ColorsPerHue - 1));
    PaintCurve(painter);
}

void TLightnessPlot::resizeEvent(QResizeEvent *event)
{
    m_grid = QPixmap();
    QWidget::resizeEvent(event);
}

void TLightnessPlot::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_grid = QPixmap();
    QWidget::changeEvent(event);
}

const QPixmap &TLightnessPlot::Grid()
{
    const qreal ratio = devicePixelRatioF();
    // Also rebuilt when the device pixel ratio has changed, as when the window moves to a screen
    // with other scaling.
    if (!m_grid.isNull() && m_grid.devicePixelRatio() == ratio)
        return m_grid;
    // Sized in device pixels: at ratio 2 a 544 by 250 widget gets a 1088 by 500 pixmap, and
    // setDevicePixelRatio lets the painter keep using widget coordinates.
    m_grid = QPixmap(size() * ratio);
    m_grid.setDevicePixelRatio(ratio);
    m_grid.fill(palette().color(QPalette::Base));
    QPainter painter(&m_grid);
    // Set explicitly so that the scale's numbers use the widget's font, whose changes changeEvent
    // tracks.
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing);
    PaintGrid(painter);
    return m_grid;
}

void TLightnessPlot::PaintRamp(QPainter &painter) const
{
    // Whole pixels, so that every swatch is one flat colour up to its neighbour.
    const QRect ramp = RampRect().toRect();
    // Each edge is truncated from its own cumulative position, so rounding never builds up.
    // Example: 100 pixels over 3 colours gives edges at 0, 33, 66 and 100, widths 33, 33 and 34.
    const double column = ramp.width() / double(ColorsPerHue);
    for (int i = 0; i < ColorsPerHue; ++i) {
        const int left = ramp.left() + int(column * i);
        const int right = ramp.left() + int(column * (i + 1));
        painter.fillRect(QRect(left, ramp.top(), right - left, ramp.height()),
            QColor(Color15ToColor((*m_colors)[std::size_t(i)])));
    }
    painter.setPen(palette().color(QPalette::Mid));
    // Shifted up and left by one pixel, so that the frame surrounds the swatches without covering
    // their outer pixels.
    painter.drawRect(ramp.adjusted(-1, -1, 0, 0));
}

std::vector<TLightnessPlot::TIndexLabel> TLightnessPlot::IndexLabels() const
{
    if (!m_colors)
        return {};
    const QFontMetricsF metrics(font());
    const double top = RampTop + RampHeight + 2;
    std::vector<TIndexLabel> labels;
    // A label is kept only if it overlaps none kept before it, so whatever is placed first wins.
    const auto place = [&](int i) {
        // A little air on both sides, so that neighbouring numbers read as two.
        const double width = metrics.horizontalAdvance(QString::number(i)) + 4;
        const QRectF rect(ColumnCentre(i) - width / 2, top, width, LabelBand);
        const bool free = std::none_of(
            labels.begin(), labels.end(), [&](const TIndexLabel &l) { return l.rect.intersects(rect); });
        if (free)
            labels.push_back({i, rect, IsReversal(i)});
    };
    // Reversals go first, so a regular label next to one gives way rather than hiding it.
    for (const int i : m_trend.reversals)
        place(i);
    for (int i = 0; i < ColorsPerHue; ++i) {
        if ((i % 4 == 0 || i == ColorsPerHue - 1) && !IsReversal(i))
            place(i);
    }
    // Reversals were placed before the rest, so the list needs sorting to come out in index order.
    std::sort(labels.begin(), labels.end(),
        [](const TIndexLabel &a, const TIndexLabel &b) { return a.index < b.index; });
    return labels;
}

void TLightnessPlot::PaintIndexLabels(QPainter &painter) const
{
    for (const TIndexLabel &label : IndexLabels()) {
        painter.setPen(label.reversal ? ReversalColor() : palette().color(QPalette::Text));
        painter.drawText(label.rect, Qt::AlignCenter, QString::number(label.index));
    }
}

void TLightnessPlot::PaintGrid(QPainter &painter) const
{
    const QRectF plot = PlotRect();
    const QColor text = palette().color(QPalette::Text);
    QColor grid = text;
    grid.setAlpha(40);
    for (int step = 0; step <= 4; ++step) {
        // Five lines at 0, 0.25, 0.5, 0.75 and 1; example: step 2 on a 164-high plot lies 82
        // pixels above the bottom.
        const double y = plot.bottom() - plot.height() * step / 4;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - 9, LeftMargin - 6, 18), Qt::AlignRight | Qt::AlignVCenter,
            QLocale().toString(step / 4.0, 'f', 2));
    }
}

void TLightnessPlot::PaintCurve(QPainter &painter) const
{
    const QColor text = palette().color(QPalette::Text);
    // The segment that arrives at a reversal index is the one drawn red and thicker.
    for (int i = 1; i < ColorsPerHue; ++i) {
        const bool reversal = IsReversal(i);
        painter.setPen(QPen(reversal ? ReversalColor() : text, reversal ? 2.5 : 1.5));
        painter.drawLine(PointOf(i - 1), PointOf(i));
    }
    // Points come after the lines so that each dot, filled with its own colour, sits on top of
    // them.
    for (int i = 0; i < ColorsPerHue; ++i) {
        const QPointF p = PointOf(i);
        painter.setPen(QPen(text, 1));
        painter.setBrush(QColor(Color15ToColor((*m_colors)[std::size_t(i)])));
        painter.drawEllipse(p, PointRadius, PointRadius);
    }
    // Without a brush the rings stay hollow and do not hide the point they surround.
    painter.setBrush(Qt::NoBrush);
    for (const int i : m_trend.reversals) {
        const QPointF p = PointOf(i);
        painter.setPen(QPen(ReversalColor(), 2));
        painter.drawEllipse(p, PointRadius + 3, PointRadius + 3);
        // A small triangle pointing down above the ring.
        QPainterPath mark;
        mark.moveTo(p + QPointF(-4, -14));
        mark.lineTo(p + QPointF(4, -14));
        mark.lineTo(p + QPointF(0, -9));
        mark.closeSubpath();
        painter.fillPath(mark, ReversalColor());
    }
}

} // namespace tint
