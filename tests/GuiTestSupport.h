#pragma once

#include "TestFiles.h"

#include "app/Hues.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

class QAction;
class QFileDialog;
class QMessageBox;
class QProgressDialog;

namespace tint {
class TDrawGrid;
}

namespace tint::test {

// How long a modal helper waits for its window, and for the window to close after its answer.
constexpr std::chrono::milliseconds ModalWait {5000};

namespace detail {
template<class F> struct ModalArgument;
template<class R, class W> struct ModalArgument<std::function<R(W *)>>
{
    using type = W;
};
std::shared_ptr<bool> ExpectModal(const QMetaObject &expected, std::function<void(QWidget *)> act,
    std::chrono::milliseconds wait, std::source_location at);
} // namespace detail

// Runs `act` on the next modal window as soon as it is open, from the event loop that the code under
// test starts with exec(). `act` takes the window as the class it expects (QWidget * takes any). So
// that a test fails instead of hanging, the test fails and the window is closed without `act` when a
// modal window of another class opens first, when none opens within `wait` (one that comes later is
// closed), or when the window is still open `wait` after `act` returned (an assertion in `act` that
// gave up). The returned flag tells whether the expected window was seen.
template<class Act>
std::shared_ptr<bool> OnNextModal(Act act, std::chrono::milliseconds wait = ModalWait,
    std::source_location at = std::source_location::current())
{
    using Window = typename detail::ModalArgument<decltype(std::function {act})>::type;
    static_assert(std::is_base_of_v<QWidget, Window>, "act takes the modal window");
    return detail::ExpectModal(
        Window::staticMetaObject, [act](QWidget *modal) { act(static_cast<Window *>(modal)); }, wait, at);
}

// Fails the running test for every modal helper still waiting for its window, or whose window is
// still open, and closes those windows; nothing is left to answer a window of the next test. Runs at
// the end of every test.
void EndModalWaits();

// Clicks the message box button whose text is `button`, and reports the box's title and text.
struct BoxSeen
{
    QString title;
    QString text;
    int icon = -1;
};
std::shared_ptr<BoxSeen> AnswerNextBox(
    const QString &button, std::source_location at = std::source_location::current());

// Makes the test end of every test run EndModalWaits; made once, by the test program's main.
class TModalWaitsAtTestEnd
{
public:
    TModalWaitsAtTestEnd();
    ~TModalWaitsAtTestEnd();
    TModalWaitsAtTestEnd(const TModalWaitsAtTestEnd &) = delete;
    TModalWaitsAtTestEnd &operator=(const TModalWaitsAtTestEnd &) = delete;

private:
    class TListener;
    TListener *m_listener; // owned by GoogleTest's list of listeners while it is on it
};

// Acts on the modal windows that open one after another, each step on the next one.
void InTurn(std::vector<std::function<void(QWidget *)>> steps);

// A step that clicks a message box's button, noting the box's text.
std::function<void(QWidget *)> Answer(const QString &button, QStringList *texts = nullptr);

// A step that picks path in a file dialog.
std::function<void(QWidget *)> Pick(const QString &path);

// The progress dialog on the screen, if there is one. It is no modal window: it leaves the work's
// window unblocked, so that a close from the window manager reaches that window.
QProgressDialog *ShownProgressDialog();

// Acts on the progress dialog once it shows and, with `moved`, once its bar has left 0. Gives up with
// the context or after a minute.
void OnProgressDialog(
    QObject *context, bool moved, std::function<void(QProgressDialog *)> act, int triesLeft = 6000);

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

// Chooses file in an open file dialog and accepts it, as a user who types the name and presses Enter.
void ChooseInFileDialog(QFileDialog *dialog, const QString &file);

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

// Sets the application's font while it lives, and puts back the one before.
class TApplicationFont
{
public:
    explicit TApplicationFont(const QFont &font);
    ~TApplicationFont();
    TApplicationFont(const TApplicationFont &) = delete;
    TApplicationFont &operator=(const TApplicationFont &) = delete;

private:
    QFont m_before;
};

// The application's font at this point size; at 0 as it is.
QFont ApplicationFontAt(int points);

// The application's face at the largest size that the layouts drawn for the design font take pixel
// for pixel: no wider on average and no taller than the design font.
QFont DesignSizedFont();

// Checks that every label, button and line edit of window shows its whole text in its font, that no
// two of them overlap and that every child lies inside the window.
void ExpectTextsShowWhole(const QWidget &window);

// The pixel at (x, y) of what the widget paints.
QColor PixelOf(QWidget *widget, int x, int y);
QImage Grab(QWidget *widget);

// The font a shown main window's test lays the window out in.
enum class TWindowFont
{
    AsItIs,
    Design, // DesignSizedFont(), for the tests that look at the design's pixels
};

// The fixture of the tests that work the editor's main window as a user does: the window, shown, and
// a scratch folder for its files.
class TShownMainWindow : public ::testing::Test
{
protected:
    explicit TShownMainWindow(TWindowFont font = TWindowFont::AsItIs);

    // Shows the window and waits until it is on the screen.
    void SetUp() override;

    // Writes bytes to the file `name` in the scratch folder; returns its path.
    QString MakeFile(const QString &name, const QByteArray &bytes) const;
    // Writes bytes to a.mul in the scratch folder and opens it as File, Open does; returns its path.
    QString Open(const QByteArray &bytes);

    TDrawGrid *Grid() const;
    QAction *Action(const char *name) const;
    // The caption as the window system shows it, the modified mark in place of "[*]".
    QString Caption() const;
    // The open table's bytes.
    QByteArray Bytes() const;

    ScratchDir dir;
    // Made before the window, so that the window is laid out in it.
    const std::unique_ptr<TApplicationFont> designFont;
    TfrmHues window;
};

} // namespace tint::test
