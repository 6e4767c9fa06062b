/*
 * Passes its owner a painter through a handler and turns Qt's mouse and key events into signals.
 */
#include "PaintBox.h"

#include <QKeyEvent>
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
    // With no handler nothing is drawn.
    if (!m_onPaint)
        return;
    QPainter painter(this);
    m_onPaint(painter);
}

void TPaintBox::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(event->button(), event->buttons(), event->modifiers(), event->position().toPoint());
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    // Forwarded as a press, so a second press of any button is still reported as MouseDown.
    mousePressEvent(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void TPaintBox::keyPressEvent(QKeyEvent *event)
{
    // Starts ignored so that the event is handled only if a receiver accepts it; otherwise the
    // base class passes it on to the parent.
    event->ignore();
    emit KeyDown(event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void TPaintBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TPaintBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tint
