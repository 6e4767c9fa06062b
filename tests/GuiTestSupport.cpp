#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tint::test {

namespace {

void PollForModal(std::function<void(QWidget *)> act, std::shared_ptr<bool> seen, int triesLeft)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
        *seen = true;
        act(modal);
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(10, [=] { PollForModal(act, seen, triesLeft - 1); });
}

} // namespace

std::shared_ptr<bool> OnNextModal(std::function<void(QWidget *)> act)
{
    auto seen = std::make_shared<bool>(false);
    QTimer::singleShot(0, [=] { PollForModal(act, seen, 500); });
    return seen;
}

std::shared_ptr<BoxSeen> AnswerNextBox(const QString &button)
{
    auto seen = std::make_shared<BoxSeen>();
    OnNextModal([=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        box->reject();
    });
    return seen;
}

void SendMouseMove(QWidget *widget, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
{
    QMouseEvent event(
        QEvent::MouseMove, QPointF(p), widget->mapToGlobal(QPointF(p)), Qt::NoButton, buttons, keys);
    QCoreApplication::sendEvent(widget, &event);
}

void TypeText(QWidget *widget, const QString &text)
{
    for (const char32_t c : QStringView(text).toUcs4())
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

void ExpectFocusFrame(const QImage &focused, const QImage &unfocused, const QRect &frame, QRgb dot)
{
    ASSERT_EQ(focused.size(), unfocused.size());
    int wrong = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const bool onEdge = frame.contains(x, y)
                && (x == frame.left() || x == frame.right() || y == frame.top() || y == frame.bottom());
            const QRgb expected = onEdge && (x + y) % 2 == 0 ? dot : unfocused.pixel(x, y);
            if (focused.pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor PixelOf(QWidget *widget, int x, int y)
{
    return Grab(widget).pixelColor(x, y);
}

} // namespace tint::test
