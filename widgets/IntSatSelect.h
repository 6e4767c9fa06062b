#pragma once

#include "colour/IntSatGeometry.h"
#include "colour/TrianglePlanes.h"

#include <QImage>
#include <QWidget>

namespace tint {

// A control without a window or background of its own that shows, for one hue step, the right
// triangle of all its intensities and saturations, and reports the colour of the point picked in it.
// Levels have 2^BitsPerColor steps; the reported channels are always on the 0..31 scale. The triangle
// is painted at the device's resolution, so it stays sharp on scaled screens.
//
// It takes the focus from the keyboard (Tab): Up and Down move one intensity level, Left and Right one
// saturation level, by the same rules as a press; a dotted frame shows the focus.
class TIntSatSelect : public QWidget
{
    Q_OBJECT
public:
    explicit TIntSatSelect(QWidget *parent = nullptr);
    ~TIntSatSelect() override;

    int BitsPerColor() const { return m_bitsPerColor; }
    // Only stores the value; the maxima follow at the next intensity setting or pick.
    void SetBitsPerColor(int bits) { m_bitsPerColor = bits; }

    int Hue() const { return m_hue; }
    // Recalculates (raising OnIntSatChange), then repaints at once.
    void SetHue(int hue);

    int Intensity() const { return m_levels.Intensity; }
    int IntensityMax() const { return m_levels.IntensityMax; }
    // Sets the intensity and both maxima, then recalculates; no repaint. Saturation is not clamped.
    void SetIntensity(int intensity);

    int Saturation() const { return m_levels.Saturation; }
    int SaturationMax() const { return m_levels.SaturationMax; }
    // Sets the saturation, then recalculates; no repaint.
    void SetSaturation(int saturation);

    // Picks the levels at a point of the triangle, 0 <= x <= y < height.
    void SetFromPoint(int x, int y);
    // Picks levels as a press does: the intensity is brought into 0..2^BitsPerColor - 1, the
    // saturation into 0..intensity, and both maxima follow.
    void SetLevels(int intensity, int saturation);

signals:
    // X and Y are the current colour's point in the control, R, G and B its channels (0..31).
    void OnIntSatChange(int x, int y, int r, int g, int b);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Recalculate();
    QRgb BackgroundColor() const;
    bool InTriangle(QPoint p) const { return p.x() >= 0 && p.y() >= p.x() && p.y() < height(); }

    QImage m_bitmap;
    TTrianglePlanes m_planes;
    TIntSatLevels m_levels;
    int m_hue = 0;
    int m_bitsPerColor = 8;
};

} // namespace tint
