#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;
class QMessageBox;

namespace tint::test {

// Runs `act` on the next modal window as soon as it is open, from the event loop that the code under
// test starts with exec(). The returned flag tells whether a modal window was seen at all.
std::shared_ptr<bool> OnNextModal(std::function<void(QWidget *)> act);

// Clicks the message box button whose text is `button`, and reports the box's title and text.
struct BoxSeen
{
    QString title;
    QString text;
    int icon = -1;
};
std::shared_ptr<BoxSeen> AnswerNextBox(const QString &button);

// Sends a mouse move to the widget with these buttons held and keys down, as a drag delivers it.
void SendMouseMove(
    QWidget *widget, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier);

// The pixel at (x, y) of what the widget paints.
QColor PixelOf(QWidget *widget, int x, int y);
QImage Grab(QWidget *widget);

} // namespace tint::test
