#pragma once

#include <QWidget>

#include <functional>

namespace tint {

// A windowless control that the owner paints and whose mouse events it handles through callbacks.
// A left press captures the mouse, so moves keep arriving, in the box's coordinates, while the
// pointer is outside it. A double-click arrives as the double-click handler followed by the press
// handler for the second press.
class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter &painter)>;
    using MouseDownHandler = std::function<void(
        Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p)>;
    using MouseMoveHandler
        = std::function<void(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p)>;

    explicit TPaintBox(QWidget *parent = nullptr);

    void SetOnPaint(PaintHandler handler) { m_onPaint = std::move(handler); }
    void SetOnMouseDown(MouseDownHandler handler) { m_onMouseDown = std::move(handler); }
    void SetOnMouseMove(MouseMoveHandler handler) { m_onMouseMove = std::move(handler); }
    void SetOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    PaintHandler m_onPaint;
    MouseDownHandler m_onMouseDown;
    MouseMoveHandler m_onMouseMove;
    std::function<void()> m_onDblClick;
};

} // namespace tint
