/*
 * Scales design-font coordinates by two per-axis factors fixed once from the font metrics; Point,
 * Size and Rect all go through X and Y.
 */
#include "FontScale.h"

#include "base/Rounding.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace tint {

// Each factor is clamped to 1, so a font averaging 4 pixels wide gives 0.8 and is kept at 1.
TFontScale::TFontScale(const QFontMetrics &metrics)
    : m_x(std::max(1.0, double(metrics.averageCharWidth()) / DesignCharWidth))
    , m_y(std::max(1.0, double(metrics.height()) / DesignHeight))
{ }

TFontScale TFontScale::Of(const QWidget &widget)
{
    return TFontScale(widget.fontMetrics());
}

int TFontScale::X(int designX) const
{
    return RoundHalfEven(designX * m_x);
}

int TFontScale::Y(int designY) const
{
    return RoundHalfEven(designY * m_y);
}

QRect TFontScale::Rect(const QRect &design) const
{
    const QPoint end = Point(design.topLeft() + QPoint(design.width(), design.height()));
    // The far edge is mapped first and QRect's last pixel sits one before it, so width becomes
    // X(left + width) minus X(left).
    return QRect(Point(design.topLeft()), end - QPoint(1, 1));
}

} // namespace tint
