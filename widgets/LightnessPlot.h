#pragma once

#include "colour/Color15bit.h"
#include "huefile/HueRecords.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <vector>

namespace tint {

// A hue's ramp drawn large, and under it the OKLab lightness of each colour as a line over the
// colour index, on a fixed scale of 0 to 1. Where the lightness goes down instead of up, the step
// is drawn in red and its point is ringed and marked with a triangle: such a ramp shades wrongly.
class TLightnessPlot : public QWidget
{
    Q_OBJECT
public:
    explicit TLightnessPlot(QWidget *parent = nullptr);

    void SetColours(const std::array<Color15, ColorsPerHue> &colours);
    // The indices whose lightness is below that of the colour before, in increasing order.
    const std::vector<int> &Drops() const { return m_drops; }

    QSize sizeHint() const override { return QSize(544, 250); }
    QSize minimumSizeHint() const override { return QSize(420, 200); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The horizontal centre of colour i, shared by the ramp and the plot so that they line up.
    double ColumnCentre(int i) const;
    QRectF RampRect() const;
    QRectF PlotRect() const;
    QPointF PointOf(int i) const;
    void PaintRamp(QPainter &painter) const;
    void PaintIndexLabels(QPainter &painter) const;
    // The grid and its scale do not change with the colours: they are drawn once into m_grid, again
    // only when the size, the scale or the palette change.
    const QPixmap &Grid();
    void PaintGrid(QPainter &painter) const;
    void PaintCurve(QPainter &painter) const;

    std::array<Color15, ColorsPerHue> m_colours {};
    std::array<long double, ColorsPerHue> m_lightness {};
    std::vector<int> m_drops;
    QPixmap m_grid;
};

} // namespace tint
