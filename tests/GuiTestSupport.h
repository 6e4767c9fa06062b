#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <stdexcept>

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

// The child of parent whose objectName is name, of type T. Throws when there is none, which fails
// the running test instead of crashing on a null pointer.
template<class T = QWidget> T *Child(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        throw std::runtime_error("no child named " + name.toStdString());
    return child;
}

// Types text key by key. Unlike QTest::keyClicks it carries characters outside Latin-1 too.
void TypeText(QWidget *widget, const QString &text);

// Checks that focused is unfocused with a dotted focus frame along the inside edge of frame: the edge
// pixels whose x + y is even are dot, and every other pixel is as it was without the focus.
void ExpectFocusFrame(const QImage &focused, const QImage &unfocused, const QRect &frame, QRgb dot);

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The pixel at (x, y) of what the widget paints.
QColor PixelOf(QWidget *widget, int x, int y);
QImage Grab(QWidget *widget);

} // namespace tint::test
