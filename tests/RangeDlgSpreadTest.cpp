// Filling the Range Builder's run: Spread evenly in lightness from a Shift+click or the strip's
// menu, between stops, and the ramp maker started from a swatch.

#include "RangeDlgFixture.h"

#include "colour/Gradient.h"
#include "colour/Ramp.h"
#include "dialogs/RampDlg.h"
#include "dialogs/RangeDlg.h"
#include "platform/SystemLook.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

TEST_F(RangeBuilder, ShiftClickOrTheStripMenuSpreadsEvenlyInLightness)
{
    // Black to white over 0..31: the plain spread steps every channel by one, the even one does not.
    Swatches start = Ramp();
    start[0] = MakeColor15(0, 0, 0);
    start[31] = MakeColor15(31, 31, 31);
    Swatches plain = start;
    SpreadColors(plain.data(), 0, 31);
    Swatches even = start;
    SpreadInLightness(even, 0, 31);
    ASSERT_NE(plain, even);
    // The even spread climbs at every swatch: rounding each mix stored black on swatches 0 to 3.
    const auto lightness = HueLightness(even);
    for (int i = 1; i < ColorsPerHue; ++i)
        EXPECT_GT(lightness[std::size_t(i)], lightness[std::size_t(i - 1)]) << i;

    struct Case
    {
        const char *what;
        std::function<void()> spread;
        const Swatches &expected;
    };
    auto *menu = Child<QMenu>(&dialog, "popSpread");
    const Case cases[] = {
        {"a plain click", [&] { QTest::mouseClick(btnFill, Qt::LeftButton); }, plain},
        {"Shift+click", [&] { QTest::mouseClick(btnFill, Qt::LeftButton, Qt::ShiftModifier); }, even},
        {"Space on the button", [&] { QTest::keyClick(btnFill, Qt::Key_Space); }, plain},
        {"Alt+Shift+S", [&] { QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier); },
            even},
        {"the menu's Spread", [&] { Child<QAction>(menu, "actSpread")->trigger(); }, plain},
        {"the menu's Spread evenly", [&] { Child<QAction>(menu, "actSpreadLightness")->trigger(); }, even},
    };
    for (const Case &c : cases) {
        dialog.SetWorkingHue({start, "Sunset"});
        Press(5);
        Move(315);
        c.spread();
        EXPECT_EQ(Colors(), c.expected) << c.what;
        // The run stays marked, as after Spread.
        EXPECT_EQ(dialog.Anchor(), 0) << c.what;
        EXPECT_EQ(dialog.EndIndex(), 31) << c.what;
    }
}

TEST_F(RangeBuilder, ARightPressOpensTheSpreadMenuOnTheMarkedRun)
{
    auto *menu = Child<QMenu>(&dialog, "popSpread");
    auto *even = Child<QAction>(menu, "actSpreadLightness");
    const auto rightClick = [&](int x) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, 30), strip->mapToGlobal(QPoint(x, 30)));
        Press(x, Qt::RightButton);
        QCoreApplication::sendEvent(strip, &event);
    };
    rightClick(50);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(even->isEnabled()) << "one swatch is no run";
    menu->hide();

    Press(45);
    Move(205);
    rightClick(100);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(even->isEnabled());
    even->trigger();
    menu->hide();
    TRamp expected = Ramp();
    SpreadInLightness(expected, 4, 20);
    EXPECT_EQ(Colors(), expected);
}

// "Ramp..." opens the ramp maker on the anchor swatch, the strip's menu on the swatch under the
// pointer (from the keyboard on the anchor). While it is open the working hue follows its ramp, with
// the name kept; OK puts the ramp into the working copy and Cancel puts back the colours before.
TEST_F(RangeBuilder, TheRampMakerStartsFromItsSwatchAndTheWorkingHueFollowsIt)
{
    auto *menu = Child<QMenu>(&dialog, "popSpread");
    const auto openMenu = [&](QContextMenuEvent::Reason reason, int x) {
        QContextMenuEvent event(reason, QPoint(x, 30), strip->mapToGlobal(QPoint(x, 30)));
        QCoreApplication::sendEvent(strip, &event);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        Child<QAction>(menu, "actMakeRamp")->trigger();
    };
    struct Case
    {
        const char *what;
        std::function<void()> open;
        int base;
        const char *button;
    };
    const Case cases[] = {
        {"Ramp..., OK", [&] { Child<QPushButton>(&dialog, "btnRamp")->click(); }, 6, "btnOK"},
        {"Ramp..., Cancel", [&] { Child<QPushButton>(&dialog, "btnRamp")->click(); }, 6, "btnCancel"},
        {"the menu on swatch 23", [&] { openMenu(QContextMenuEvent::Mouse, 235); }, 23, "btnOK"},
        {"the menu from the keyboard", [&] { openMenu(QContextMenuEvent::Keyboard, 235); }, 6, "btnOK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog.SetWorkingHue({Ramp(), "Sunset"});
        Press(65); // swatch 6
        Move(105);
        QSignalSpy changes(&dialog, &TdlgRange::WorkingHueChanged);
        TRamp shown {};
        OnNextModal([&](TdlgRamp *maker) {
            EXPECT_EQ(maker->Base(), Ramp()[std::size_t(c.base)]);
            ASSERT_EQ(changes.size(), 1) << "the ramp as it opens";
            EXPECT_EQ(changes[0][0].value<THueValue>(), (THueValue {maker->Result().colors, "Sunset"}));
            Child<QSlider>(maker, "sldShift")->setValue(60);
            shown = maker->Result().colors;
            EXPECT_EQ(changes.last()[0].value<THueValue>(), (THueValue {shown, "Sunset"}));
            EXPECT_EQ(Colors(), Ramp()) << "the working copy waits for OK";
            Child<QPushButton>(maker, c.button)->click();
        });
        c.open();
        const bool ok = std::string_view(c.button) == "btnOK";
        EXPECT_EQ(shown, MakeRamp(Ramp()[std::size_t(c.base)], {0.15L, 0.95L, 60}).colors);
        EXPECT_EQ(dialog.WorkingHue(), (THueValue {ok ? shown : Ramp(), "Sunset"}));
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last()[0].value<THueValue>(), dialog.WorkingHue()) << "the preview's last word";
        EXPECT_EQ(dialog.Anchor(), 6);
        EXPECT_EQ(dialog.EndIndex(), 10);
    }
}

// Ctrl+click (or Ctrl+Space on the anchor) marks stops without moving the run, and a second one takes
// the mark away. With two stops or more Spread fills between neighbouring stops, from the first to the
// last, and ignores the run; with one it spreads the run as always.
TEST_F(RangeBuilder, SpreadFillsBetweenTheStops)
{
    const auto ctrlClick
        = [&](int x) { QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, QPoint(x, 30)); };
    const auto markThreeStops = [&] {
        for (const int x : {35, 125, 205, 205, 275}) // swatch 20 twice: no stop there
            ctrlClick(x);
    };
    const auto markThreeStopsByKey = [&] {
        FocusStrip();
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}) // to swatch 3
            QTest::keyClick(strip, key);
        QTest::keyClick(strip, Qt::Key_Space, Qt::ControlModifier);
        ctrlClick(125);
        ctrlClick(275);
    };
    const auto spreadEach = [](auto spread, std::initializer_list<std::pair<int, int>> runs) {
        TRamp colors = Ramp();
        for (const auto &[lo, hi] : runs)
            spread(colors, lo, hi);
        return colors;
    };
    const auto plain = [](TRamp &c, int lo, int hi) { SpreadColors(c.data(), lo, hi); };
    const auto even = [](TRamp &c, int lo, int hi) { SpreadInLightness(c, lo, hi); };
    struct Case
    {
        const char *what;
        std::function<void()> mark;
        Qt::KeyboardModifiers keys;
        std::pair<int, int> run; // anchor and end after the marking
        std::vector<int> stops;
        TRamp expected;
    };
    const Case cases[] = {
        {"three stops", markThreeStops, Qt::NoModifier, {0, 2}, {3, 12, 27},
            spreadEach(plain, {{3, 12}, {12, 27}})},
        {"three stops, Shift", markThreeStops, Qt::ShiftModifier, {0, 2}, {3, 12, 27},
            spreadEach(even, {{3, 12}, {12, 27}})},
        {"three stops, one by key", markThreeStopsByKey, Qt::NoModifier, {3, 3}, {3, 12, 27},
            spreadEach(plain, {{3, 12}, {12, 27}})},
        {"one stop", [&] { ctrlClick(125); }, Qt::NoModifier, {0, 2}, {12}, spreadEach(plain, {{0, 2}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog.SetWorkingHue({Ramp(), "Sunset"});
        Press(5);
        Move(25); // the run 0..2
        c.mark();
        Move(200); // the last Ctrl+click's button still held, Ctrl let go: no run is marked
        EXPECT_EQ(std::make_pair(dialog.Anchor(), dialog.EndIndex()), c.run);
        std::vector<int> stops;
        for (int i = 0; i < ColorsPerHue; ++i) {
            if (dialog.IsStop(i))
                stops.push_back(i);
        }
        EXPECT_EQ(stops, c.stops);
        ASSERT_TRUE(btnFill->isEnabled());
        QTest::mouseClick(btnFill, Qt::LeftButton, c.keys);
        EXPECT_EQ(Colors(), c.expected);
    }
}

// A stop shows as a mark on the bar above its swatch, in the text colour of the bar under it; the
// stops go with the edit.
TEST_F(RangeBuilder, ShowsEachStopOnTheBarAndForgetsThemWhenItCloses)
{
    Press(45);
    Move(85); // the run 4..8
    const QImage before = Grab(strip);
    for (const int x : {65, 155})
        QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, QPoint(x, 30));
    const QImage marked = Grab(strip);
    EXPECT_EQ(marked.pixel(64, 3), syslook::HighlightText(dialog.palette()).rgb()) << "in the run";
    EXPECT_EQ(marked.pixel(154, 3), syslook::WindowText(dialog.palette()).rgb()) << "outside it";
    for (const int x : {65, 155})
        EXPECT_EQ(marked.pixel(x - 1, 8), before.pixel(x - 1, 8)) << "a small mark";
    EXPECT_EQ(marked.copy(0, 10, 320, 39), before.copy(0, 10, 320, 39)) << "the swatches are unchanged";
    EXPECT_EQ(marked.copy(70, 0, 80, 10), before.copy(70, 0, 80, 10)) << "no marks between";
    EXPECT_TRUE(btnFill->isEnabled());

    dialog.reject();
    for (const int i : {6, 15})
        EXPECT_FALSE(dialog.IsStop(i)) << i;
}
