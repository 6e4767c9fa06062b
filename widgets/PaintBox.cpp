#include "PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace tint {

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    if (!m_onPaint)
        return;
    QPainter painter(this);
    m_onPaint(painter);
}

void TPaintBox::mousePressEvent(QMouseEvent *event)
{
    if (m_onMouseDown)
        m_onMouseDown(event->button(), event->buttons(), event->modifiers(), event->position().toPoint());
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onDblClick)
        m_onDblClick();
    mousePressEvent(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_onMouseMove)
        m_onMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

} // namespace tint
