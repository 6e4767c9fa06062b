#include "IntSatSelect.h"

#include <QMouseEvent>
#include <QPainter>

namespace tint {

TIntSatSelect::TIntSatSelect(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

TIntSatSelect::~TIntSatSelect() = default;

void TIntSatSelect::SetHue(int hue)
{
    m_hue = hue;
    Recalculate();
    repaint();
}

void TIntSatSelect::SetIntensity(int intensity)
{
    m_levels.Intensity = intensity;
    m_levels.IntensityMax = (1 << m_bitsPerColor) - 1;
    m_levels.SaturationMax = intensity;
    Recalculate();
}

void TIntSatSelect::SetSaturation(int saturation)
{
    m_levels.Saturation = saturation;
    Recalculate();
}

void TIntSatSelect::SetFromPoint(int x, int y)
{
    m_levels = LevelsAtPoint(x, y, width(), height(), m_bitsPerColor);
    Recalculate();
}

void TIntSatSelect::Recalculate()
{
    if (!m_onIntSatChange)
        return;
    const TIntSatPick pick = PickOfLevels(m_levels, qint16(m_hue), width(), height(), m_bitsPerColor);
    m_onIntSatChange(this, pick.Point.x(), pick.Point.y(), pick.Color.r, pick.Color.g, pick.Color.b);
}

QRgb TIntSatSelect::BackgroundColor() const
{
    const QWidget *owner = parentWidget() ? parentWidget() : this;
    return owner->palette().color(owner->backgroundRole()).rgb();
}

void TIntSatSelect::paintEvent(QPaintEvent *)
{
    if (m_bitmap.size() != size()) {
        m_bitmap = QImage(size(), QImage::Format_RGB32);
        m_planes = TTrianglePlanes(size());
    }
    m_planes.Render(m_bitmap, qint16(m_hue), BackgroundColor());
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}

void TIntSatSelect::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && InTriangle(p))
        SetFromPoint(p.x(), p.y());
}

void TIntSatSelect::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double-click as this event; it picks like any press.
    mousePressEvent(event);
}

void TIntSatSelect::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const bool onlyLeftDown = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    // The pointer is compared with the stored levels themselves, not with the point they map to.
    const bool atStoredLevels = p.x() == m_levels.Saturation && p.y() == m_levels.Intensity;
    if (onlyLeftDown && !atStoredLevels && InTriangle(p))
        SetFromPoint(p.x(), p.y());
}

} // namespace tint
