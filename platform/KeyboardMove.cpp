/*
 * Moves a window from the keyboard: two Alt shortcuts call Start, which saves the position and
 * grabs the keyboard, and the event filter then sends every key press to KeyDown. The move ends
 * when Enter, Esc, a mouse press, deactivation or hiding calls Finish. Finish releases the grab
 * and puts the window back at the saved position only for Esc. Each change of state emits
 * MovingChanged.
 */
#include "KeyboardMove.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace tint {

namespace {

// Pixels moved per arrow press; with Ctrl held the step is 1.
constexpr int Step = 8;

} // namespace

TKeyboardMove::TKeyboardMove(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    for (const QKeySequence &keys :
        {QKeySequence(Qt::ALT | Qt::Key_F7), QKeySequence(Qt::ALT | Qt::Key_Space)}) {
        auto *shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, this, &TKeyboardMove::Start);
    }
    window->installEventFilter(this);
}

void TKeyboardMove::Start()
{
    // A second shortcut during a move keeps the first start position and emits nothing.
    if (m_moving)
        return;
    m_start = m_window->pos();
    m_moving = true;
    // Every key now comes to the window, whichever of its controls has the focus.
    m_window->grabKeyboard();
    emit MovingChanged(true);
}

void TKeyboardMove::Finish(bool restore)
{
    // Ending a move that is not running emits nothing, so a Hide after Enter is harmless.
    if (!m_moving)
        return;
    m_moving = false;
    m_window->releaseKeyboard();
    if (restore)
        m_window->move(m_start);
    emit MovingChanged(false);
}

bool TKeyboardMove::KeyDown(int key, Qt::KeyboardModifiers keys)
{
    const int step = keys & Qt::ControlModifier ? 1 : Step;
    switch (key) {
    case Qt::Key_Left:
        m_window->move(m_window->pos() - QPoint(step, 0));
        break;
    case Qt::Key_Right:
        m_window->move(m_window->pos() + QPoint(step, 0));
        break;
    case Qt::Key_Up:
        m_window->move(m_window->pos() - QPoint(0, step));
        break;
    case Qt::Key_Down:
        m_window->move(m_window->pos() + QPoint(0, step));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish(false);
        break;
    case Qt::Key_Escape:
        Finish(true);
        break;
    default:
        break;
    }
    // While moving no key reaches the window's controls.
    return true;
}

bool TKeyboardMove::eventFilter(QObject *watched, QEvent *event)
{
    // Events for other objects, and every event outside a move, pass through untouched.
    if (watched != m_window || !m_moving)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        return KeyDown(key.key(), key.modifiers());
    }
    // Accepting the shortcut check stops the window's shortcuts from taking the key, so it arrives
    // as a press for KeyDown.
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // These end the move where the window is, and still reach the window.
        Finish(false);
        return false;
    default:
        return false;
    }
}

} // namespace tint
