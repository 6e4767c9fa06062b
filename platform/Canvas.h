#pragma once

#include <QPainter>
#include <QRect>

namespace tint {

// Rectangles given as left, top, right, bottom, with right and bottom outside the rectangle.
inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A horizontal or vertical line that includes its start point and excludes its end point, as a pen
// moved from one point to the next draws it.
inline void DrawLineTo(QPainter &painter, QPoint from, QPoint to)
{
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    if (step != QPoint())
        painter.drawLine(from, to - step);
}

} // namespace tint
