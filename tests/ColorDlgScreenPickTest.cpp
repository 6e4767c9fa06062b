// Picking a colour from the screen in the colour selector: the colour under the pointer shows live
// and is taken or given back, and the button is off where the screen cannot be read.

#include "ColorDlgFixture.h"

#include "colour/NearestColor15.h"
#include "dialogs/ColorDlg.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using namespace tint;
using namespace tint::test;

namespace {

// A fake screen: every pixel's colour says where it is, in no 15-bit display colour.
QRgb FakeScreenAt(QPoint global)
{
    return qRgb(global.x() % 256, global.y() % 256, 77);
}

Color15 PickedAt(QPoint global)
{
    const QRgb c = FakeScreenAt(global);
    return NearestColor15(qRed(c), qGreen(c), qBlue(c));
}

// The fake screen has a hole, where no screen is.
const QPoint Hole(500, 500);

TScreenReader FakeScreen()
{
    return {{},
        [](QPoint global) { return global == Hole ? std::nullopt : std::optional(FakeScreenAt(global)); }};
}

// The events a grabbing dialog receives from anywhere on the screen, in its own coordinates too.
void SendPointer(QWidget *grabber, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(
        type, QPointF(grabber->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(grabber, &event);
}

struct PickEnd
{
    const char *what;
    std::function<void(TdlgColorSelect *dialog, QPoint at)> end;
    bool takes;
};

void PrintTo(const PickEnd &e, std::ostream *out)
{
    *out << e.what;
}

class ScreenPick : public ColorSelectorShown, public ::testing::WithParamInterface<PickEnd>
{
protected:
    void SetUp() override
    {
        ColorSelectorShown::SetUp();
        dialog.SetScreenReader(FakeScreen());
        // Straight left on the wheel, so that the hue to go back to is one a colour word does not say.
        QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(0, 150));
    }

    QStringList Readouts() const { return tint::test::Readouts(dialog); }
    QPushButton *btnPick = Child<QPushButton>(&dialog, "btnPick");
};

} // namespace

TEST_P(ScreenPick, ShowsTheColorUnderThePointerLiveAndTakesItOrGoesBack)
{
    const Color15 before = dialog.ResultColor();
    const int hueBefore = dialog.SelHue();
    const QStringList readoutsBefore = Readouts();
    ASSERT_EQ(hueBefore, 92);
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    ASSERT_TRUE(btnPick->isEnabled());
    btnPick->click();
    ASSERT_TRUE(dialog.PickingFromScreen());
    EXPECT_EQ(QWidget::mouseGrabber(), &dialog);
    EXPECT_EQ(QWidget::keyboardGrabber(), &dialog);

    for (const QPoint at : {QPoint(40, 200), QPoint(250, 9)}) {
        SendPointer(&dialog, QEvent::MouseMove, at);
        EXPECT_EQ(dialog.ResultColor(), PickedAt(at)) << at.x();
        const RGB5 c = SplitColor15(PickedAt(at));
        EXPECT_EQ(Readouts().mid(0, 3),
            (QStringList {QString::number(c.r), QString::number(c.g), QString::number(c.b)}));
    }
    EXPECT_EQ(changes.size(), 2);
    // Where no screen is, the colour stays as it was.
    SendPointer(&dialog, QEvent::MouseMove, Hole);
    EXPECT_EQ(dialog.ResultColor(), PickedAt(QPoint(250, 9)));

    const QPoint last(131, 64);
    GetParam().end(&dialog, last);
    EXPECT_FALSE(dialog.PickingFromScreen());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_TRUE(dialog.isVisible()) << "ending the pick closes nothing";
    if (GetParam().takes) {
        EXPECT_EQ(dialog.ResultColor(), PickedAt(last));
        EXPECT_EQ(QApplication::focusWidget(), btnOK);
    } else {
        EXPECT_EQ(dialog.ResultColor(), before);
        EXPECT_EQ(dialog.SelHue(), hueBefore);
        EXPECT_EQ(Readouts(), readoutsBefore);
        EXPECT_EQ(changes.last()[0].value<Color15>(), before);
    }
    // Once it has ended the pointer is the pointer again.
    const Color15 kept = dialog.ResultColor();
    SendPointer(&dialog, QEvent::MouseMove, QPoint(7, 7));
    EXPECT_EQ(dialog.ResultColor(), kept);
}

INSTANTIATE_TEST_SUITE_P(Ends, ScreenPick,
    ::testing::Values(PickEnd {"left click",
                          [](TdlgColorSelect *d, QPoint at) {
                              SendPointer(d, QEvent::MouseButtonPress, at, Qt::LeftButton);
                          },
                          true},
        PickEnd {"Enter",
            [](TdlgColorSelect *d, QPoint at) {
                SendPointer(d, QEvent::MouseMove, at);
                QTest::keyClick(d, Qt::Key_Return);
            },
            true},
        PickEnd {"Esc",
            [](TdlgColorSelect *d, QPoint at) {
                SendPointer(d, QEvent::MouseMove, at);
                QTest::keyClick(d, Qt::Key_Escape);
            },
            false},
        PickEnd {"right click",
            [](TdlgColorSelect *d, QPoint at) {
                SendPointer(d, QEvent::MouseButtonPress, at, Qt::RightButton);
            },
            false}),
    [](const auto &info) {
        std::string name = info.param.what;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST_F(ColorSelectorShown, ScreenPickFollowsThePointerWhereNoMovesArrive)
{
    dialog.SetScreenReader(FakeScreen());
    Child<QPushButton>(&dialog, "btnPick")->click();
    const QPoint to = QCursor::pos() + QPoint(17, 23);
    QCursor::setPos(to);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ResultColor() == PickedAt(to); }, 2000));
    // Closing the dialog ends the pick, and the grabs with it.
    dialog.reject();
    EXPECT_FALSE(dialog.PickingFromScreen());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(ColorSelector, PickFromScreenIsDisabledWhereTheScreenCannotBeRead)
{
    TdlgColorSelect dialog;
    auto *btnPick = Child<QPushButton>(&dialog, "btnPick");
    const QString refusal = QStringLiteral("This platform does not let programs read the screen.");
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        EXPECT_EQ(PlatformScreenReader().Unavailable, refusal);
        EXPECT_FALSE(btnPick->isEnabled());
        EXPECT_EQ(btnPick->toolTip(), refusal);
    }
    dialog.SetScreenReader(FakeScreen());
    EXPECT_TRUE(btnPick->isEnabled());
    dialog.SetScreenReader({refusal, {}});
    EXPECT_FALSE(btnPick->isEnabled());
    EXPECT_EQ(btnPick->toolTip(), refusal);
    // A click that reaches it anyway starts nothing.
    btnPick->click();
    EXPECT_FALSE(dialog.PickingFromScreen());
}
