#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace tint {

// A windowless control that its owner paints through a handler and whose mouse and key events it
// reports as signals. A left press captures the mouse, so moves keep arriving, in the box's
// coordinates, while the pointer is outside it. A double-click arrives as DblClick followed by
// MouseDown for the second press. The box repaints when it gains or loses the focus, so that the
// owner can draw a focus frame while hasFocus() holds.
class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter &painter)>;

    explicit TPaintBox(QWidget *parent = nullptr);

    void SetOnPaint(PaintHandler handler) { m_onPaint = std::move(handler); }

signals:
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p);
    void DblClick();
    // The key arrives ignored; a receiver that acts on it accepts it. An ignored key goes on to the
    // parent, so Enter still reaches the dialog's default button.
    void KeyDown(QKeyEvent *key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    PaintHandler m_onPaint;
};

} // namespace tint
