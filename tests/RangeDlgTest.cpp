#include "GuiTestSupport.h"

#include "dialogs/ColorDlg.h"
#include "dialogs/RangeDlg.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using namespace tint;
using namespace tint::test;

namespace {

TdlgRange::Swatches Ramp()
{
    TdlgRange::Swatches colours;
    for (int i = 0; i < 32; ++i)
        colours[std::size_t(i)] = MakeColor15(i, 31 - i, (i * 7) % 32);
    return colours;
}

class RangeBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.SetName("Sunset");
        dialog.SetColours(Ramp());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void Move(int x, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        SendMouseMove(dialog.imgSpread(), QPoint(x, 30), buttons, keys);
    }

    void Press(int x, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(dialog.imgSpread(), button, {}, QPoint(x, 30));
        QTest::mouseRelease(dialog.imgSpread(), button, {}, QPoint(x, 30));
    }

    // The highlight bar's extent along the top row of the strip, as [first, last] pixel.
    std::pair<int, int> HighlightBar()
    {
        const QImage strip = Grab(dialog.imgSpread());
        const QRgb highlight = syslook::Highlight(dialog.palette()).rgb();
        int first = -1;
        int last = -1;
        for (int x = 0; x < strip.width(); ++x) {
            if (strip.pixel(x, 5) == highlight) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }

    TdlgRange dialog;
};

} // namespace

TEST_F(RangeBuilder, OpensOnSwatchZeroWithSpreadDisabledAndTheNameSelected)
{
    EXPECT_EQ(HighlightBar(), std::make_pair(0, 9));
    EXPECT_FALSE(dialog.btnFill()->isEnabled());
    EXPECT_EQ(dialog.edtName()->selectedText(), "Sunset");
    EXPECT_EQ(dialog.focusWidget(), dialog.edtName());
    EXPECT_EQ(dialog.size(), QSize(337, 162));
    EXPECT_EQ(dialog.imgSpread()->geometry(), QRect(8, 24, 320, 49));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>()->toPlainText(),
        "To spread a range from one color to another, click the starting color \n"
        "and drag the mouse to the ending color; then click Spread.  To \n"
        "change a color, double click on it.");
}

TEST_F(RangeBuilder, DraggingBackMarksTheRunFromBothEnds)
{
    Press(105);
    Move(45);
    EXPECT_EQ(dialog.Anchor(), 10);
    EXPECT_EQ(dialog.EndIndex(), 4);
    EXPECT_TRUE(dialog.btnFill()->isEnabled());
    EXPECT_EQ(HighlightBar(), std::make_pair(40, 109));

    dialog.btnFill()->click();
    const auto &c = dialog.Colours();
    EXPECT_EQ(c[4], Ramp()[4]);
    EXPECT_EQ(c[10], Ramp()[10]);
    EXPECT_EQ(SplitColor15(c[7]).r, 7);
    EXPECT_EQ(c[11], Ramp()[11]);
    // The run stays marked, so Spread can be pressed again.
    EXPECT_TRUE(dialog.btnFill()->isEnabled());
}

TEST_F(RangeBuilder, DragsStopAtTheEndsOfTheStrip)
{
    Press(15);
    Move(-25);
    EXPECT_EQ(dialog.EndIndex(), 0);
    EXPECT_TRUE(dialog.btnFill()->isEnabled());
    Move(400);
    EXPECT_EQ(dialog.EndIndex(), 31);
    EXPECT_EQ(HighlightBar(), std::make_pair(10, 319));

    // 1 to 9 pixels left of the strip is still swatch 0.
    Press(5);
    Move(-5);
    EXPECT_EQ(dialog.EndIndex(), 0);
    EXPECT_FALSE(dialog.btnFill()->isEnabled());
}

TEST_F(RangeBuilder, OnlyAPlainLeftDragMarksButAnyPressResets)
{
    Press(15);
    Move(85);
    ASSERT_TRUE(dialog.btnFill()->isEnabled());
    Press(105, Qt::RightButton);
    EXPECT_EQ(dialog.Anchor(), 10);
    EXPECT_EQ(dialog.EndIndex(), 10);
    EXPECT_FALSE(dialog.btnFill()->isEnabled());
    Move(200, Qt::RightButton);
    Move(200, Qt::LeftButton | Qt::RightButton);
    Move(200, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(dialog.EndIndex(), 10);
    Move(200);
    EXPECT_EQ(dialog.EndIndex(), 20);
}

TEST_F(RangeBuilder, PaintsEachSwatchWithItsBevel)
{
    const QImage strip = Grab(dialog.imgSpread());
    const int x = 30; // swatch 3
    const QRgb colour = Color15ToColor(Ramp()[3]);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int px = x; px < x + 10; ++px)
        EXPECT_EQ(strip.pixel(px, 10), black) << px;
    for (int y : {11, 12, 13})
        EXPECT_EQ(strip.pixel(x, y), black) << y;
    for (int y : {11, 12, 13})
        EXPECT_EQ(strip.pixel(x + 9, y), white) << y;
    for (int px = x + 2; px < x + 9; ++px)
        EXPECT_EQ(strip.pixel(px, 11), white) << px;
    EXPECT_NE(strip.pixel(x + 1, 11), white);
    EXPECT_EQ(strip.pixel(x + 1, 12), colour);
    EXPECT_EQ(strip.pixel(x + 5, 14), colour);
    EXPECT_EQ(strip.pixel(x + 9, 48), colour);
    EXPECT_EQ(strip.pixel(x, 14), colour);
}

TEST_F(RangeBuilder, DoubleClickEditsTheSwatchThenTheSecondPressResetsTheRun)
{
    // The first press of the double-click, then a drag that leaves a run marked.
    Press(55);
    Move(85);
    ASSERT_TRUE(dialog.btnFill()->isEnabled());
    bool selectorSeen = false;
    OnNextModal([&](QWidget *modal) {
        auto *selector = qobject_cast<TdlgColorSelect *>(modal);
        ASSERT_NE(selector, nullptr);
        selectorSeen = true;
        EXPECT_EQ(dialog.EndIndex(), 8); // the second press has not run yet
        QTest::mouseClick(selector->imgHue(), Qt::LeftButton, {}, QPoint(150, 0));
        selector->btnOK()->click();
    });
    QTest::mouseDClick(dialog.imgSpread(), Qt::LeftButton, {}, QPoint(55, 30));
    EXPECT_TRUE(selectorSeen);
    EXPECT_NE(dialog.Colours()[5], Ramp()[5]);
    EXPECT_EQ(dialog.Colours()[4], Ramp()[4]);
    EXPECT_EQ(dialog.Anchor(), 5);
    EXPECT_EQ(dialog.EndIndex(), 5);
    EXPECT_FALSE(dialog.btnFill()->isEnabled());
}

TEST_F(RangeBuilder, NameTakesNoMoreThanTwentyTypedCharacters)
{
    QLineEdit *edit = dialog.edtName();
    edit->setFocus();
    QTest::keyClicks(edit, "ABCDEFGHIJKLMNOPQRSTUV"); // replaces the selected name, stops at 20
    EXPECT_EQ(edit->text(), "ABCDEFGHIJKLMNOPQRST");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "xy");
    EXPECT_EQ(edit->text(), "ABCDEFGHIJKLMNOPQRSx");
    edit->setSelection(0, 3);
    QTest::keyClicks(edit, "z");
    EXPECT_EQ(edit->text(), "zDEFGHIJKLMNOPQRSx");
}

TEST(EditHueEntry, OkWritesNameAndColoursWhileCancelWritesNothing)
{
    for (const bool ok : {true, false}) {
        THueEntry entry;
        std::memset(&entry, 0x5a, sizeof entry);
        std::memcpy(entry.Name, "Sunset\0tail", 11);
        for (int i = 0; i < 32; ++i)
            entry.Colors[i] = quint16(0x8000 | i);
        THueEntry before;
        std::memcpy(&before, &entry, sizeof entry);

        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Name(), "Sunset");
            // A pasted name longer than the field is cut to 20 characters.
            dialog->edtName()->setText("Red sky at night, sailor's delight");
            QTest::mousePress(dialog->imgSpread(), Qt::LeftButton, {}, QPoint(5, 30));
            SendMouseMove(dialog->imgSpread(), QPoint(45, 30), Qt::LeftButton);
            dialog->btnFill()->click();
            (ok ? dialog->btnOK() : dialog->btnCancel())->click();
        });
        EXPECT_EQ(EditHueEntry(entry.Colors, entry.Name, nullptr), ok);
        if (ok) {
            EXPECT_EQ(QByteArray(entry.Name, 20), QByteArray("Red sky at night, sa"));
            EXPECT_EQ(quint16(entry.Colors[0]), 0); // bit 15 cleared by the spread
            EXPECT_EQ(quint16(entry.Colors[4]), 4);
            EXPECT_EQ(quint16(entry.Colors[5]), 0x8005);
            EXPECT_EQ(std::memcmp(entry.Unknown, before.Unknown, 4), 0);
        } else {
            EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
        }
    }
}
