#pragma once

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace tint {

// Rectangles given as left, top, right, bottom, with right and bottom outside the rectangle.
inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A horizontal or vertical line that includes its start point and excludes its end point, as a pen
// moved from one point to the next draws it. It is filled as a rectangle one pixel wide rather than
// stroked: a fill covers whole logical pixels at any device pixel ratio, so the line stays one
// unbroken logical pixel wide where a cosmetic pen would draw one device pixel.
inline void FillLineTo(QPainter &painter, QPoint from, QPoint to, const QColor &color)
{
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    if (step == QPoint())
        return;
    const QPoint last = to - step;
    painter.fillRect(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                         QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))),
        color);
}

// The colour of a focus frame drawn over a background: light over dark, black over light.
inline QColor FocusFrameColor(const QColor &background)
{
    return qGray(background.rgb()) < 128 ? QColor(192, 192, 192) : QColor(Qt::black);
}

// A dotted frame along the inside edge of rect, every other pixel filled: the keyboard focus mark of
// the painted controls. Each dot is a filled logical pixel, so the frame keeps its look at any scale.
inline void DrawFocusFrame(QPainter &painter, const QRect &rect, const QColor &color)
{
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            painter.fillRect(QRect(x, y, 1, 1), color);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        dot(rect.right(), y);
    }
}

} // namespace tint
