#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace tint {

// Moving a window without a mouse, for windows that draw their own title bar and so get no move
// command from the system. Alt+F7 or Alt+Space starts the move: the keyboard is grabbed, the arrow
// keys move the window by 8 pixels (by 1 with Ctrl held), Enter ends the move where the window is and
// Esc puts it back where it started. The helper is a child of the window it moves.
class TKeyboardMove : public QObject
{
    Q_OBJECT
public:
    explicit TKeyboardMove(QWidget *window);

    bool Moving() const { return m_moving; }
    void Start();
    // Ends the move; with restore the window goes back to where the move started.
    void Finish(bool restore);

signals:
    void MovingChanged(bool moving);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool KeyDown(int key, Qt::KeyboardModifiers keys);

    QWidget *m_window;
    QPoint m_start;
    bool m_moving = false;
};

} // namespace tint
