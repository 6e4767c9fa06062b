/*
 * Shows the intensity–saturation triangle for one hue and turns presses, drags and arrow keys into
 * stored levels, reporting each through OnIntSatChange. The level setters update m_levels and call
 * Recalculate, which asks PickOfLevels for the point and 0..31 colour of those levels at the
 * current size and emits them; only SetHue repaints. Painting renders the triangle through
 * TTrianglePlanes into a device-resolution bitmap, whose planes are rebuilt only when the device
 * size changes.
 */
#include "IntSatSelect.h"

#include "platform/Canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tint {

TIntSatSelect::TIntSatSelect(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
    // Tab focus only, so a click picks without taking the focus.
    setFocusPolicy(Qt::TabFocus);
}

TIntSatSelect::~TIntSatSelect() = default;

void TIntSatSelect::SetHue(int hue)
{
    m_hue = hue;
    Recalculate();
    // Repaints at once rather than queueing, since the whole triangle depends on the hue.
    repaint();
}

void TIntSatSelect::SetIntensity(int intensity)
{
    m_levels.Intensity = intensity;
    // The maxima follow the bit count: 5 bits give 31. Saturation may not exceed intensity.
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
    // A point replaces all four values, maxima included.
    m_levels = LevelsAtPoint(x, y, width(), height(), m_bitsPerColor);
    Recalculate();
}

void TIntSatSelect::SetLevels(int intensity, int saturation)
{
    m_levels.IntensityMax = (1 << m_bitsPerColor) - 1;
    // With 5 bits, SetLevels(40, 50) stores intensity 31 and saturation 31.
    m_levels.Intensity = std::clamp(intensity, 0, m_levels.IntensityMax);
    m_levels.SaturationMax = m_levels.Intensity;
    m_levels.Saturation = std::clamp(saturation, 0, m_levels.Intensity);
    Recalculate();
}

void TIntSatSelect::Recalculate()
{
    // The current size is passed, so the reported point matches the triangle as drawn.
    const TIntSatPick pick = PickOfLevels(m_levels, qint16(m_hue), width(), height(), m_bitsPerColor);
    emit OnIntSatChange(pick.Point.x(), pick.Point.y(), pick.Color.r, pick.Color.g, pick.Color.b);
}

QRgb TIntSatSelect::BackgroundColor() const
{
    // The control has no background of its own, so it matches its parent's, or its own when it has
    // none.
    const QWidget *owner = parentWidget() ? parentWidget() : this;
    return owner->palette().color(owner->backgroundRole()).rgb();
}

void TIntSatSelect::paintEvent(QPaintEvent *)
{
    // One bitmap pixel per device pixel: the triangle is worked out for the device size, not scaled up.
    const qreal ratio = devicePixelRatioF();
    const QSize device = size() * ratio;
    // Rebuilt only when the device size changes, on a resize or a new pixel ratio.
    if (m_bitmap.size() != device) {
        m_bitmap = QImage(device, QImage::Format_RGB32);
        m_planes = TTrianglePlanes(device);
    }
    // The ratio makes drawImage at 0,0 fill exactly the logical size.
    m_bitmap.setDevicePixelRatio(ratio);
    m_planes.Render(m_bitmap, qint16(m_hue), BackgroundColor());
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
    if (hasFocus())
        DrawFocusFrame(painter, rect(), FocusFrameColor(QColor(BackgroundColor())));
}

void TIntSatSelect::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Other buttons, and presses outside the triangle, do nothing.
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
    // Only a plain left drag picks; any modifier or other button stops it.
    const bool onlyLeftDown = event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    // The pointer is compared with the stored levels themselves, not with the point they map to.
    const bool atStoredLevels = p.x() == m_levels.Saturation && p.y() == m_levels.Intensity;
    if (onlyLeftDown && !atStoredLevels && InTriangle(p))
        SetFromPoint(p.x(), p.y());
}

void TIntSatSelect::keyPressEvent(QKeyEvent *event)
{
    // Intensity grows downward and saturation to the right, so each arrow moves the point its way.
    const int intensity = m_levels.Intensity;
    const int saturation = m_levels.Saturation;
    switch (event->key()) {
    case Qt::Key_Up:
        SetLevels(intensity - 1, saturation);
        break;
    case Qt::Key_Down:
        SetLevels(intensity + 1, saturation);
        break;
    case Qt::Key_Left:
        SetLevels(intensity, saturation - 1);
        break;
    case Qt::Key_Right:
        SetLevels(intensity, saturation + 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TIntSatSelect::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints so the focus frame is drawn or erased.
    update();
}

void TIntSatSelect::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tint
