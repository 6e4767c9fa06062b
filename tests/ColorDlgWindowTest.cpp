// The colour selector as a window: accelerators, moving it from the keyboard, and what OK, Cancel and
// Esc return.

#include "ColorDlgFixture.h"

#include "dialogs/ColorDlg.h"
#include "widgets/IntSatSelect.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tint;
using namespace tint::test;

// Every 16-bit word is loaded and read back. The expected value masks with 0x7fff, so bit 15 is
// dropped and the 15 colour bits stay: 0x8123 gives 0x0123. ASSERT stops at the first mismatch and
// prints that word in hex.
TEST(ColorSelector, ConfirmingWithoutAChangeReturnsTheSameColorForEveryWord)
{
    TdlgColorSelect dialog;
    for (int word = 0; word < 0x10000; ++word) {
        dialog.LoadColor(Color15(word));
        ASSERT_EQ(dialog.ResultColor(), word & 0x7fff) << std::hex << word;
    }
}

TEST_F(ColorSelectorShown, AcceleratorsReachTheirControls)
{
    Activate();
    for (const auto &[key, name] : {std::pair(Qt::Key_G, "edtGreen"), std::pair(Qt::Key_B, "edtBlue"),
             std::pair(Qt::Key_X, "edtHex"), std::pair(Qt::Key_R, "edtRed")}) {
        // Each Alt key goes to whatever has focus after the previous one, so each accelerator must
        // work from the control that the last one reached.
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), Find(name)) << name;
    }
    // A button's accelerator clicks it after a short animation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    // qWaitFor polls for up to 2000 ms, because the dialog hides only after its animation; the
    // result is read once it has.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// One way of moving the dialog. The what field labels the case in test output through PrintTo,
// start is the key pressed with Alt to begin, and keys follow with their modifiers.
struct MoveKeys
{
    const char *what;
    Qt::Key start;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    QPoint moved; // where the dialog ends, from where it started
};

void PrintTo(const MoveKeys &m, std::ostream *out)
{
    *out << m.what;
}

class KeyboardMove : public ColorSelectorShown, public ::testing::WithParamInterface<MoveKeys>
{
};

TEST_P(KeyboardMove, MovesTheWindowWithoutAMouse)
{
    const MoveKeys &m = GetParam();
    Activate();
    const QPoint start = dialog.pos();
    const QImage idle = Grab(&dialog);
    QTest::keyClick(QApplication::focusWidget(), m.start, Qt::AltModifier);
    // While moving, the title says how, and every key goes to the move, not to the focused readout.
    EXPECT_NE(Grab(&dialog).copy(0, 0, dialog.width(), 27), idle.copy(0, 0, dialog.width(), 27));
    for (const auto &[key, modifiers] : m.keys)
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    EXPECT_EQ(dialog.pos() - start, m.moved);
    // The readouts keep red 31 and hex 7C00, so none of the arrows, Enter or Esc reached the
    // focused control.
    EXPECT_EQ(Readouts(dialog), QStringList({"31", "0", "0", "7C00"}));
    EXPECT_TRUE(dialog.isVisible()) << "Enter and Esc end the move, not the dialog";
    EXPECT_EQ(Grab(&dialog).copy(0, 0, dialog.width(), 27), idle.copy(0, 0, dialog.width(), 27));
    // Keys reach the controls again.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// Two plain Right presses and one Down give (16, 8), so a plain arrow moves 8 pixels. Each
// Ctrl+arrow moves 1, giving (-1, -1). Esc after moving puts the dialog back, giving (0, 0).
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMove,
    ::testing::Values(
        MoveKeys {"Alt+F7, arrows, Enter", Qt::Key_F7,
            {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Down, {}}, {Qt::Key_Return, {}}},
            QPoint(16, 8)},
        MoveKeys {"Alt+Space, Ctrl+arrows, Enter", Qt::Key_Space,
            {{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Up, Qt::ControlModifier}, {Qt::Key_Enter, {}}},
            QPoint(-1, -1)},
        MoveKeys {"Esc puts it back", Qt::Key_F7,
            {{Qt::Key_Left, {}}, {Qt::Key_Up, {}}, {Qt::Key_Escape, {}}}, QPoint(0, 0)}));

struct CloseKey
{
    const char *name;
    std::function<void(TdlgColorSelect *)> close;
    bool ok;
};

TEST(ColorSelector, OkReturnsTheChosenColorWhileCancelAndEscapeReturnNothing)
{
    const CloseKey keys[] = {
        {"OK button", [](TdlgColorSelect *d) { Child<QPushButton>(d, "btnOK")->click(); }, true},
        {"Enter", [](TdlgColorSelect *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"Cancel button", [](TdlgColorSelect *d) { Child<QPushButton>(d, "btnCancel")->click(); }, false},
        {"Escape", [](TdlgColorSelect *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
    };
    for (const CloseKey &key : keys) {
        QWidget *focusAtOpen = nullptr;
        // The callback runs on the modal dialog that SelectColor15 opens below. It changes the hue
        // with a click, then closes the dialog the case's way, so Cancel and Escape must return
        // nothing even after a change.
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgColorSelect *>(modal);
            ASSERT_NE(dialog, nullptr);
            focusAtOpen = dialog->focusWidget();
            EXPECT_EQ(focusAtOpen, Child(dialog, "edtRed"));
            QTest::mouseClick(Child(dialog, "imgHue"), Qt::LeftButton, {}, QPoint(0, 150));
            key.close(dialog);
        });
        const std::optional<Color15> chosen = SelectColor15(0x8000 | MakeColor15(3, 9, 27));
        EXPECT_EQ(chosen.has_value(), key.ok) << key.name;
        // A null focus here would mean the callback never ran for this case.
        EXPECT_NE(focusAtOpen, nullptr) << key.name;
        if (key.ok) {
            // Hue 92 at the same intensity and saturation.
            EXPECT_EQ(chosen, MakeColor15(3, 27, 26)) << key.name;
        }
    }
    // OK without a change returns the colour, without its bit 15.
    OnNextModal([](QWidget *modal) { Child<QPushButton>(modal, "btnOK")->click(); });
    EXPECT_EQ(SelectColor15(0x8000 | MakeColor15(3, 9, 27)), MakeColor15(3, 9, 27));
}
