#include "GuiTestSupport.h"

#include "dialogs/ColorDlg.h"
#include "platform/SystemLook.h"
#include "widgets/IntSatSelect.h"
#include "widgets/PaintBox.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

QStringList Readouts(const TdlgColorSelect &d)
{
    return {d.edtRed()->text(), d.edtGreen()->text(), d.edtBlue()->text(), d.edtHex()->text()};
}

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

// The next widget that Tab moves to.
QWidget *NextTabStop(QWidget *w)
{
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

} // namespace

TEST(ColorSelector, ConfirmingWithoutAChangeReturnsTheSameColourForEveryWord)
{
    TdlgColorSelect dialog;
    for (int word = 0; word < 0x10000; ++word) {
        dialog.LoadColor(Color15(word));
        ASSERT_EQ(dialog.ResultColor(), word & 0x7fff) << std::hex << word;
    }
}

TEST(ColorSelector, SetsUpFromBlackWhiteAndRed)
{
    struct Case
    {
        Color15 colour;
        int hue, intensity, saturation;
        QStringList readouts;
        QPoint intTag; // top-left of the intensity/saturation marker in the client area
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0, {"0", "0", "0", "   0"}, {82, 87}},
        {0x7fff, 155, 31, 31, {"31", "31", "31", "7FFF"}, {82 + 124, 87 + 124}},
        {0x7c00, 0, 31, 0, {"31", "0", "0", "7C00"}, {82, 87 + 124}},
    };
    for (const Case &c : cases) {
        TdlgColorSelect dialog;
        dialog.LoadColor(c.colour);
        EXPECT_EQ(dialog.SelHue(), c.hue);
        EXPECT_EQ(dialog.SelIntensity(), c.intensity);
        EXPECT_EQ(dialog.SelSaturation(), c.saturation);
        EXPECT_EQ(dialog.IntSatSelect()->Hue(), c.hue);
        EXPECT_EQ(Readouts(dialog), c.readouts);
        EXPECT_EQ(dialog.imgIntTag()->pos(), c.intTag);
        EXPECT_EQ(dialog.pnlColor()->palette().color(QPalette::Window).rgb(), Color15ToColor(c.colour));
    }
    // The hue marker sits on the middle of the ring at the start of the hue's step.
    TdlgColorSelect red;
    red.LoadColor(0x7c00);
    EXPECT_EQ(red.imgHueTag()->pos(), QPoint(8 + 150 + 135 - 4, 5 + 150 - 4));
}

TEST(ColorSelector, ControlsSitWhereTheLayoutPutsThem)
{
    TdlgColorSelect dialog;
    EXPECT_EQ(dialog.Client()->size(), QSize(481, 337));
    EXPECT_EQ(dialog.imgHue()->geometry(), QRect(8, 5, 300, 300));
    EXPECT_EQ(dialog.IntSatSelect()->geometry(), QRect(86, 91, 128, 128));
    EXPECT_EQ(dialog.edtHex()->geometry(), QRect(370, 90, 100, 21));
    EXPECT_EQ(dialog.pnlColor()->geometry(), QRect(314, 210, 87, 120));
    EXPECT_EQ(dialog.btnOK()->geometry(), QRect(408, 240, 67, 25));
    EXPECT_EQ(dialog.btnCancel()->geometry(), QRect(408, 272, 67, 25));
    EXPECT_TRUE(dialog.btnOK()->isDefault());
    EXPECT_EQ(NextTabStop(dialog.edtRed()), dialog.edtGreen());
    EXPECT_EQ(NextTabStop(dialog.edtBlue()), dialog.edtHex());
    EXPECT_EQ(NextTabStop(dialog.edtHex()), dialog.btnOK());
    EXPECT_EQ(NextTabStop(dialog.btnOK()), dialog.btnCancel());
}

class ColorSelectorShown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.LoadColor(0x7c00);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    TdlgColorSelect dialog;
};

TEST_F(ColorSelectorShown, PressOnTheWheelChangesTheHueAndFocusesOK)
{
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtRed());
    QTest::mouseClick(dialog.imgHue(), Qt::LeftButton, {}, QPoint(0, 150));
    EXPECT_EQ(dialog.SelHue(), 92);
    EXPECT_EQ(Readouts(dialog), QStringList({"0", "31", "30", " 3FE"}));
    EXPECT_EQ(QApplication::focusWidget(), dialog.btnOK());
    EXPECT_EQ(dialog.ResultColor(), 0x3fe);
}

TEST_F(ColorSelectorShown, PressOnTheCurrentHueOnlyMovesTheFocus)
{
    PaintCounter triangle(dialog.IntSatSelect());
    QTest::mouseClick(dialog.imgHue(), Qt::LeftButton, {}, QPoint(299, 156)); // 2.3 degrees below 3 o'clock
    EXPECT_EQ(dialog.SelHue(), 0);
    EXPECT_EQ(triangle.paints, 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.btnOK());
    QTest::mouseClick(dialog.imgHue(), Qt::RightButton, {}, QPoint(0, 150));
    EXPECT_EQ(dialog.SelHue(), 0);
}

TEST_F(ColorSelectorShown, PressOnAMarkerActsOnWhatLiesUnderIt)
{
    // The hue marker of red lies on the ring at 3 o'clock; a press on it picks the hue there.
    const QPoint onMarker = dialog.imgHueTag()->geometry().center();
    QTest::mouseClick(dialog.Client()->childAt(onMarker), Qt::LeftButton, {},
        dialog.imgHue()->mapFrom(dialog.Client(), onMarker));
    EXPECT_EQ(dialog.Client()->childAt(onMarker), dialog.imgHue());
    EXPECT_EQ(QApplication::focusWidget(), dialog.btnOK());
}

TEST_F(ColorSelectorShown, MarkersAreDrawnOverWhatLiesUnderThem)
{
    const QImage client = Grab(dialog.Client());
    const QPoint tag = dialog.imgHueTag()->pos(); // on the ring at hue 0
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(client.pixel(tag + QPoint(2, 0)), black);
    EXPECT_EQ(client.pixel(tag + QPoint(0, 2)), black);
    EXPECT_EQ(client.pixel(tag + QPoint(3, 3)), yellow);
    EXPECT_EQ(client.pixel(tag + QPoint(6, 1)), black);
    // The transparent corners show the ring beneath.
    for (const QPoint corner : {QPoint(0, 0), QPoint(7, 7)}) {
        const QRgb under = client.pixel(tag + corner);
        EXPECT_NE(under, black);
        EXPECT_NE(under, yellow);
    }
    const QPoint intTag = dialog.imgIntTag()->pos();
    EXPECT_EQ(client.pixel(intTag + QPoint(3, 0)), black);
    EXPECT_EQ(client.pixel(intTag + QPoint(4, 3)), yellow);
}

TEST_F(ColorSelectorShown, PaintsItsOwnFrameAndTitleBand)
{
    const int fx = syslook::SizingFrameWidth;
    const int fy = syslook::SizingFrameHeight;
    const int cap = syslook::CaptionHeight;
    const QImage frame = Grab(&dialog);
    const int w = frame.width();
    const int h = frame.height();
    EXPECT_EQ(QSize(w, h), QSize(481 + 2 * fx, 337 + 2 * fy + cap));
    const QRgb shadow = syslook::ButtonShadow(dialog.palette()).rgb();
    for (const QPoint p :
        {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0)})
        EXPECT_EQ(frame.pixel(p), shadow) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(1, 1), QPoint(fx - 1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, h - 2),
             QPoint(fx + 1, fy + 1), QPoint(w - fx - 2, fy + cap - 1)})
        EXPECT_EQ(frame.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();

    const QPoint inBand(w - fx - 5, fy + cap / 2);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.Active());
    EXPECT_EQ(Grab(&dialog).pixel(inBand), syslook::ActiveCaption().rgb());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(dialog.Active());
    EXPECT_EQ(Grab(&dialog).pixel(inBand), syslook::InactiveCaption().rgb());
}

struct CloseKey
{
    const char *name;
    std::function<void(TdlgColorSelect *)> close;
    bool ok;
};

TEST(ColorSelector, OkReturnsTheChosenColourWhileCancelAndEscapeKeepTheCallers)
{
    const CloseKey keys[] = {
        {"OK button", [](TdlgColorSelect *d) { d->btnOK()->click(); }, true},
        {"Enter", [](TdlgColorSelect *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"Cancel button", [](TdlgColorSelect *d) { d->btnCancel()->click(); }, false},
        {"Escape", [](TdlgColorSelect *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
    };
    for (const CloseKey &key : keys) {
        Color15 colour = 0x8000 | MakeColor15(3, 9, 27);
        QWidget *focusAtOpen = nullptr;
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgColorSelect *>(modal);
            ASSERT_NE(dialog, nullptr);
            focusAtOpen = dialog->focusWidget();
            EXPECT_EQ(focusAtOpen, dialog->edtRed());
            QTest::mouseClick(dialog->imgHue(), Qt::LeftButton, {}, QPoint(0, 150));
            key.close(dialog);
        });
        const bool ok = SelectColor15(colour);
        EXPECT_EQ(ok, key.ok) << key.name;
        EXPECT_NE(focusAtOpen, nullptr) << key.name;
        if (key.ok)
            EXPECT_EQ(colour, MakeColor15(3, 27, 26))
                << key.name; // hue 92 at the same intensity and saturation
        else
            EXPECT_EQ(colour, 0x8000 | MakeColor15(3, 9, 27)) << key.name;
    }
}
