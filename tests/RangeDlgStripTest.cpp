// The Range Builder's swatch strip under the mouse: drags that mark a run and stop at the strip's
// ends, a double-click that edits a swatch, and one announcement for each change of the working hue.

#include "RangeDlgFixture.h"

#include "dialogs/ColorDlg.h"
#include "dialogs/RangeDlg.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

TEST_F(RangeBuilder, DraggingBackMarksTheRunFromBothEnds)
{
    Press(105);
    Move(45);
    EXPECT_EQ(dialog.Anchor(), 10);
    EXPECT_EQ(dialog.EndIndex(), 4);
    EXPECT_TRUE(btnFill->isEnabled());
    EXPECT_EQ(HighlightBar(), std::make_pair(40, 109));

    btnFill->click();
    const Swatches c = Colors();
    EXPECT_EQ(c[4], Ramp()[4]);
    EXPECT_EQ(c[10], Ramp()[10]);
    EXPECT_EQ(SplitColor15(c[7]).r, 7);
    EXPECT_EQ(c[11], Ramp()[11]);
    // The run stays marked, so Spread can be pressed again.
    EXPECT_TRUE(btnFill->isEnabled());
}

TEST_F(RangeBuilder, DragsStopAtTheEndsOfTheStrip)
{
    Press(15);
    Move(-25);
    EXPECT_EQ(dialog.EndIndex(), 0);
    EXPECT_TRUE(btnFill->isEnabled());
    Move(400);
    EXPECT_EQ(dialog.EndIndex(), 31);
    EXPECT_EQ(HighlightBar(), std::make_pair(10, 319));

    // 1 to 9 pixels left of the strip is still swatch 0.
    Press(5);
    Move(-5);
    EXPECT_EQ(dialog.EndIndex(), 0);
    EXPECT_FALSE(btnFill->isEnabled());
}

TEST_F(RangeBuilder, OnlyAPlainLeftDragMarksAndAnyPressButTheMenuButtonResets)
{
    Press(15);
    Move(85);
    ASSERT_TRUE(btnFill->isEnabled());
    // The right button opens the context menu on the marked run, so it leaves the run alone.
    Press(105, Qt::RightButton);
    EXPECT_EQ(dialog.Anchor(), 1);
    EXPECT_EQ(dialog.EndIndex(), 8);
    EXPECT_TRUE(btnFill->isEnabled());
    Press(105, Qt::MiddleButton);
    EXPECT_EQ(dialog.Anchor(), 10);
    EXPECT_EQ(dialog.EndIndex(), 10);
    EXPECT_FALSE(btnFill->isEnabled());
    Move(200, Qt::RightButton);
    Move(200, Qt::LeftButton | Qt::RightButton);
    Move(200, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(dialog.EndIndex(), 10);
    Move(200);
    EXPECT_EQ(dialog.EndIndex(), 20);
}

TEST_F(RangeBuilder, DoubleClickEditsTheSwatchThenTheSecondPressResetsTheRun)
{
    // The first press of the double-click, then a drag that leaves a run marked.
    Press(55);
    Move(85);
    ASSERT_TRUE(btnFill->isEnabled());
    bool selectorSeen = false;
    OnNextModal([&](QWidget *modal) {
        auto *selector = qobject_cast<TdlgColorSelect *>(modal);
        ASSERT_NE(selector, nullptr);
        selectorSeen = true;
        EXPECT_EQ(dialog.EndIndex(), 8); // the second press has not run yet
        QTest::mouseClick(Child(selector, "imgHue"), Qt::LeftButton, {}, QPoint(150, 0));
        Child<QPushButton>(selector, "btnOK")->click();
    });
    QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(55, 30));
    EXPECT_TRUE(selectorSeen);
    EXPECT_NE(Colors()[5], Ramp()[5]);
    EXPECT_EQ(Colors()[4], Ramp()[4]);
    EXPECT_EQ(dialog.Anchor(), 5);
    EXPECT_EQ(dialog.EndIndex(), 5);
    EXPECT_FALSE(btnFill->isEnabled());
}

TEST_F(RangeBuilder, AnnouncesEachChangeOfTheWorkingHue)
{
    QSignalSpy changes(&dialog, &TdlgRange::WorkingHueChanged);
    Press(5);
    Move(55);
    EXPECT_EQ(changes.size(), 0) << "marking a run changes no colour";
    btnFill->click();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<THueValue>(), dialog.WorkingHue());
    EXPECT_NE(dialog.WorkingHue().Colors, Ramp());
    btnFill->click();
    EXPECT_EQ(changes.size(), 1) << "a second Spread over the same run changes nothing";
    QTest::keyClicks(edtName, "Dusk");
    ASSERT_EQ(changes.size(), 5);
    EXPECT_EQ(changes[4][0].value<THueValue>().Name, "Dusk");
}
