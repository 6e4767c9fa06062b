// The Range Builder from the keyboard: keys that move or extend the run, Tab's order, the focus
// frame, the keys that open the colour selector, Enter and the accelerators.

#include "RangeDlgFixture.h"

#include "dialogs/ColorDlg.h"
#include "dialogs/RangeDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

// One case for the keys on the focused strip. The test first presses swatch 10, so anchor and end
// both start at 10; what the keys leave is compared with anchor, end and whether Spread is
// enabled.
struct StripKey
{
    const char *what;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    // Swatch indices from 0 to 31. Spread is expected enabled in exactly those cases where they
    // differ.
    int anchor, end;
    bool spread;
};

// GoogleTest prints a parameter through this overload, so a failure names the case by its
// description rather than as raw bytes.
void PrintTo(const StripKey &k, std::ostream *out)
{
    *out << k.what;
}

class StripKeys : public RangeBuilder, public ::testing::WithParamInterface<StripKey>
{
};

TEST_P(StripKeys, MoveOrExtendTheRunAsAPressOrADragDoes)
{
    const StripKey &k = GetParam();
    FocusStrip();
    // Swatches are ten pixels wide, so x 105 lies in swatch 10; the press sets both anchor and end
    // there.
    Press(105); // swatch 10
    for (const auto &[key, modifiers] : k.keys)
        QTest::keyClick(strip, key, modifiers);
    EXPECT_EQ(dialog.Anchor(), k.anchor);
    EXPECT_EQ(dialog.EndIndex(), k.end);
    EXPECT_EQ(btnFill->isEnabled(), k.spread);
    // Each swatch of the run owns ten pixels of the bar. For example, anchor 10 and end 12 give
    // the extent [100, 129].
    EXPECT_EQ(
        HighlightBar(), std::make_pair(10 * std::min(k.anchor, k.end), 10 * std::max(k.anchor, k.end) + 9));
    EXPECT_TRUE(strip->hasFocus());
}

constexpr Qt::KeyboardModifiers Plain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// Plain arrows move anchor and end together and Shift moves only the end; Home and End stop at 0
// and 31. After Shift+Left (10..9), a plain Right steps the end to 10 and takes the anchor with
// it, giving 10..10.
INSTANTIATE_TEST_SUITE_P(Keys, StripKeys,
    ::testing::Values(StripKey {"Right", {{Qt::Key_Right, Plain}}, 11, 11, false},
        StripKey {"Left", {{Qt::Key_Left, Plain}}, 9, 9, false},
        StripKey {"Home", {{Qt::Key_Home, Plain}}, 0, 0, false},
        StripKey {"End", {{Qt::Key_End, Plain}}, 31, 31, false},
        StripKey {"Home then Left stays at 0", {{Qt::Key_Home, Plain}, {Qt::Key_Left, Plain}}, 0, 0, false},
        StripKey {
            "End then Right stays at 31", {{Qt::Key_End, Plain}, {Qt::Key_Right, Plain}}, 31, 31, false},
        StripKey {"Shift+Right twice", {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}}, 10, 12, true},
        StripKey {"Shift+Home", {{Qt::Key_Home, Shift}}, 10, 0, true},
        StripKey {"Shift+End", {{Qt::Key_End, Shift}}, 10, 31, true},
        StripKey {"Shift+Left then back", {{Qt::Key_Left, Shift}, {Qt::Key_Right, Shift}}, 10, 10, false},
        StripKey {"Shift+Left then Right", {{Qt::Key_Left, Shift}, {Qt::Key_Right, Plain}}, 10, 10, false},
        StripKey {"Ctrl+Right does nothing", {{Qt::Key_Right, Qt::ControlModifier}}, 10, 10, false}));

TEST_F(RangeBuilder, TabGoesFromTheNameToTheStripThenToTheButtonsAndPassesTheHelpText)
{
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(edtName->hasFocus());
    // With no run marked, Spread is disabled and Tab skips it, so the cycle wraps back to the name
    // field.
    const std::vector<QString> expected = {"imgSpread", "btnRamp", "btnOK", "btnCancel", "edtName"};
    for (const QString &name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
    }
    // With a run marked, Spread takes its turn after the strip.
    Press(15);
    // The press at 15 and the drag to 45 mark swatches 1..4, which enables Spread so that it joins
    // the tab order.
    Move(45);
    strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), btnFill);
}

TEST_F(RangeBuilder, TheFocusedStripFramesTheSwatchItsRunEndsAt)
{
    const QImage before = Grab(strip);
    FocusStrip();
    // The dialog opens on swatch 0, so two Shift+Right extend the run to 0..2 and leave its end at
    // swatch 2.
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier);
    // The dots frame the bar above swatch 2, where the run ends; the unfocused picture is that run
    // without the focus.
    const QImage focused = Grab(strip);
    edtName->setFocus();
    const QImage unfocused = Grab(strip);
    // Swatch 2's cell on the bar spans x 20 to 29 over rows 0 to 9.
    ExpectFocusFrame(focused, unfocused, QRect(20, 0, 10, 10), qRgb(0, 0, 0));
    // Rows 10 to 48 hold the swatches, so the focus may change only the bar above them.
    EXPECT_EQ(unfocused.copy(0, 10, 320, 39), before.copy(0, 10, 320, 39)) << "the swatches are unchanged";
    EXPECT_NE(unfocused.pixel(20, 0), qRgb(0, 0, 0)) << "no frame without the focus";
}

struct OpenKey
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class StripOpenKeys : public RangeBuilder, public ::testing::WithParamInterface<OpenKey>
{
};

TEST_P(StripOpenKeys, OpenTheColorSelectorForTheAnchorAndKeepTheFocus)
{
    FocusStrip();
    Press(65); // swatch 6
    // Once the run is 6..7, the key must edit the anchor, not the end.
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier); // the anchor stays at 6
    QSignalSpy changes(&dialog, &TdlgRange::WorkingHueChanged);
    Color15 opened = 0;
    // The handler runs while the selector is open. It records the colour the selector started
    // from, picks a new one from its hue picture and presses its OK, so keyClick returns with the
    // edit done.
    OnNextModal([&](QWidget *modal) {
        auto *selector = qobject_cast<TdlgColorSelect *>(modal);
        ASSERT_NE(selector, nullptr);
        opened = selector->ResultColor();
        QTest::mouseClick(Child(selector, "imgHue"), Qt::LeftButton, {}, QPoint(0, 150));
        Child<QPushButton>(selector, "btnOK")->click();
    });
    QTest::keyClick(strip, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(opened, Ramp()[6]);
    EXPECT_NE(Colors()[6], Ramp()[6]);
    EXPECT_TRUE(dialog.isVisible()) << "the key did not press OK";
    EXPECT_EQ(dialog.Anchor(), 6);
    EXPECT_EQ(dialog.EndIndex(), 7);
    EXPECT_EQ(dialog.focusWidget(), strip);
    // One edit must give exactly one announcement, and that announcement carries the colours now
    // in the working copy.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<THueValue>().Colors, Colors());
}

INSTANTIATE_TEST_SUITE_P(Keys, StripOpenKeys,
    ::testing::Values(OpenKey {Qt::Key_Return, Qt::NoModifier}, OpenKey {Qt::Key_Enter, Qt::KeypadModifier},
        OpenKey {Qt::Key_Space, Qt::NoModifier}));

TEST_F(RangeBuilder, EnterInTheNamePressesOK)
{
    QTest::keyClick(edtName, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(RangeBuilder, AcceleratorsReachTheirControls)
{
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    strip->setFocus();
    // Alt+N takes the focus from the strip to the name field.
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edtName->hasFocus());
    Press(5);
    // Marking the run 0..2 enables Spread; otherwise Alt+S would have nothing to click.
    Move(25);
    // A button's accelerator clicks it after a short animation.
    QSignalSpy spread(btnFill, &QPushButton::clicked);
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(spread.wait(2000));
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    // Alt+C closes the dialog after the same animation, so the test waits up to two seconds for it
    // to hide before checking that it was rejected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
