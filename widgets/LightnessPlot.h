#pragma once

#include "colour/Color15bit.h"
#include "colour/OkLab.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace tint {

// A hue's ramp drawn large, and under it the OKLab lightness of each colour as a line over the
// colour index, on a fixed scale of 0 to 1. Where a step goes against the way the ramp runs from end
// to end, it is drawn in red and its point is ringed and marked with a triangle: such a ramp shades
// wrongly.
class TLightnessPlot : public QWidget
{
    Q_OBJECT
public:
    explicit TLightnessPlot(QWidget *parent = nullptr);

    // The hue's colours, or none for no hue: the scale alone.
    void SetColors(const std::optional<TRamp> &colors);
    // Which way the lightness runs and where it turns against that; empty for no hue.
    const TLightnessTrend &Trend() const { return m_trend; }

    // An index written under the ramp, in red for a reversal.
    struct TIndexLabel
    {
        int index = 0;
        QRectF rect;
        bool reversal = false;
    };
    // The labels as they are drawn, in increasing order of index: every reversal whose text finds
    // room, then every fourth index and the last where they still do, so that no two touch.
    std::vector<TIndexLabel> IndexLabels() const;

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

    bool IsReversal(int i) const;

    std::optional<TRamp> m_colors;
    std::array<long double, ColorsPerHue> m_lightness {};
    TLightnessTrend m_trend;
    QPixmap m_grid;
};

} // namespace tint
