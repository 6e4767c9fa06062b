#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QFontMetrics;
class QWidget;

namespace tint {

// Maps the pixel geometry of a layout drawn for the design font (8 points, characters about 5 pixels
// wide on average and lines 13 pixels high) to the font a window shows: x by the ratio of the average
// character widths, y by that of the heights. A font no larger than the design one keeps every pixel
// where it was drawn, so a layout grows with a larger font and never shrinks below its design.
class TFontScale
{
public:
    static constexpr int DesignCharWidth = 5;
    static constexpr int DesignHeight = 13;

    explicit TFontScale(const QFontMetrics &metrics);
    // The scale of the font the widget shows.
    static TFontScale Of(const QWidget &widget);

    int X(int designX) const;
    int Y(int designY) const;
    QPoint Point(QPoint design) const { return {X(design.x()), Y(design.y())}; }
    QSize Size(QSize design) const { return {X(design.width()), Y(design.height())}; }
    // The edges are mapped rather than the size, so that controls that touch or line up in the
    // design still do.
    QRect Rect(const QRect &design) const;

private:
    double m_x;
    double m_y;
};

} // namespace tint
