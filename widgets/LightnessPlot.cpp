#include "LightnessPlot.h"

#include "colour/OkLab.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tint {

namespace {

constexpr double LeftMargin = 40;
constexpr double RightMargin = 16;
constexpr double RampTop = 10;
constexpr double RampHeight = 36;
constexpr double LabelBand = 18;
constexpr double BottomMargin = 14;
constexpr double PointRadius = 3.5;

QColor DropColour()
{
    return QColor(214, 39, 40);
}

} // namespace

TLightnessPlot::TLightnessPlot(QWidget *parent)
    : QWidget(parent)
{
    // The grid's pixmap covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetColours(m_colours);
}

void TLightnessPlot::SetColours(const std::array<Color15, ColorsPerHue> &colours)
{
    m_colours = colours;
    m_lightness = HueLightness(colours);
    m_drops = LightnessDrops(colours);
    update();
}

double TLightnessPlot::ColumnCentre(int i) const
{
    const double column = (width() - LeftMargin - RightMargin) / ColorsPerHue;
    return LeftMargin + column * (i + 0.5);
}

QRectF TLightnessPlot::RampRect() const
{
    return QRectF(LeftMargin, RampTop, width() - LeftMargin - RightMargin, RampHeight);
}

QRectF TLightnessPlot::PlotRect() const
{
    const double top = RampTop + RampHeight + LabelBand + 8;
    return QRectF(LeftMargin, top, width() - LeftMargin - RightMargin, height() - top - BottomMargin);
}

QPointF TLightnessPlot::PointOf(int i) const
{
    const QRectF plot = PlotRect();
    const double l = double(std::clamp(m_lightness[std::size_t(i)], 0.0L, 1.0L));
    return QPointF(ColumnCentre(i), plot.bottom() - l * plot.height());
}

void TLightnessPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Grid());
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
    if (!m_grid.isNull() && m_grid.devicePixelRatio() == ratio)
        return m_grid;
    m_grid = QPixmap(size() * ratio);
    m_grid.setDevicePixelRatio(ratio);
    m_grid.fill(palette().color(QPalette::Base));
    QPainter painter(&m_grid);
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing);
    PaintGrid(painter);
    return m_grid;
}

void TLightnessPlot::PaintRamp(QPainter &painter) const
{
    // Whole pixels, so that every swatch is one flat colour up to its neighbour.
    const QRect ramp = RampRect().toRect();
    const double column = ramp.width() / double(ColorsPerHue);
    for (int i = 0; i < ColorsPerHue; ++i) {
        const int left = ramp.left() + int(column * i);
        const int right = ramp.left() + int(column * (i + 1));
        painter.fillRect(QRect(left, ramp.top(), right - left, ramp.height()),
            QColor(Color15ToColor(m_colours[std::size_t(i)])));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(ramp.adjusted(-1, -1, 0, 0));
}

void TLightnessPlot::PaintIndexLabels(QPainter &painter) const
{
    painter.setPen(palette().color(QPalette::Text));
    const double top = RampTop + RampHeight + 2;
    const auto isDrop = [this](int i) { return std::binary_search(m_drops.begin(), m_drops.end(), i); };
    for (int i = 0; i < ColorsPerHue; ++i) {
        // Every fourth index, and every drop, whose label gives way to none beside it.
        const bool labelled = (i % 4 == 0 || i == ColorsPerHue - 1) && !isDrop(i - 1) && !isDrop(i + 1);
        const bool drop = isDrop(i);
        if (!labelled && !drop)
            continue;
        painter.setPen(drop ? DropColour() : palette().color(QPalette::Text));
        painter.drawText(
            QRectF(ColumnCentre(i) - 12, top, 24, LabelBand), Qt::AlignCenter, QString::number(i));
    }
}

void TLightnessPlot::PaintGrid(QPainter &painter) const
{
    const QRectF plot = PlotRect();
    const QColor text = palette().color(QPalette::Text);
    QColor grid = text;
    grid.setAlpha(40);
    for (int step = 0; step <= 4; ++step) {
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
    for (int i = 1; i < ColorsPerHue; ++i) {
        const bool drop = std::binary_search(m_drops.begin(), m_drops.end(), i);
        painter.setPen(QPen(drop ? DropColour() : text, drop ? 2.5 : 1.5));
        painter.drawLine(PointOf(i - 1), PointOf(i));
    }
    for (int i = 0; i < ColorsPerHue; ++i) {
        const QPointF p = PointOf(i);
        painter.setPen(QPen(text, 1));
        painter.setBrush(QColor(Color15ToColor(m_colours[std::size_t(i)])));
        painter.drawEllipse(p, PointRadius, PointRadius);
    }
    painter.setBrush(Qt::NoBrush);
    for (const int i : m_drops) {
        const QPointF p = PointOf(i);
        painter.setPen(QPen(DropColour(), 2));
        painter.drawEllipse(p, PointRadius + 3, PointRadius + 3);
        // A small triangle pointing down above the ring.
        QPainterPath mark;
        mark.moveTo(p + QPointF(-4, -14));
        mark.lineTo(p + QPointF(4, -14));
        mark.lineTo(p + QPointF(0, -9));
        mark.closeSubpath();
        painter.fillPath(mark, DropColour());
    }
}

} // namespace tint
