// The colour selector's readouts: a typed value loads its colour or is refused visibly, only digits
// reach them, and Enter in one that is untouched presses OK.

#include "ColorDlgFixture.h"

#include "dialogs/ColorDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

struct Typed
{
    const char *readout;
    QString text;
    bool byEnter; // else by Tab, leaving the field
    std::optional<Color15> loaded; // none: refused
};

void PrintTo(const Typed &t, std::ostream *out)
{
    *out << t.readout << " \"" << t.text.toStdString() << "\" " << (t.byEnter ? "Enter" : "Tab");
}

class TypedReadouts : public ColorSelectorShown, public ::testing::WithParamInterface<Typed>
{
};

TEST_P(TypedReadouts, LoadTheColorOrAreRefusedVisibly)
{
    const Typed &t = GetParam();
    Activate();
    auto *edit = Find<QLineEdit>(t.readout);
    edit->setFocus(Qt::TabFocusReason);
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    if (t.text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, t.text);
    QTest::keyClick(edit, t.byEnter ? Qt::Key_Return : Qt::Key_Tab);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in an edited readout does not press OK";
    const Color15 expected = t.loaded.value_or(0x7c00);
    EXPECT_EQ(dialog.ResultColor(), expected);
    if (t.loaded) {
        TdlgColorSelect fresh;
        fresh.LoadColor(expected);
        EXPECT_EQ(Readouts(dialog), Readouts(fresh));
        EXPECT_EQ(dialog.SelHue(), fresh.SelHue());
        EXPECT_EQ(Find("imgHueTag")->pos(), Child(&fresh, "imgHueTag")->pos());
        EXPECT_EQ(Find("imgIntTag")->pos(), Child(&fresh, "imgIntTag")->pos());
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
        ASSERT_EQ(changes.size(), expected == 0x7c00 ? 0 : 1);
        if (!changes.empty()) {
            EXPECT_EQ(changes[0][0].value<Color15>(), expected);
        }
    } else {
        EXPECT_EQ(edit->text(), t.text) << "the refused value stays to be mended";
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 64, 64));
        // Nothing selected, which would draw the text in the highlight's colours instead.
        EXPECT_FALSE(edit->hasSelectedText());
        if (t.byEnter && !t.text.isEmpty()) {
            const QImage image = Grab(edit);
            int red = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = image.pixel(x, y);
                    red += qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100;
                }
            }
            EXPECT_GT(red, 0) << "the red is on screen";
        }
        EXPECT_EQ(changes.size(), 0);
        EXPECT_EQ(dialog.SelHue(), 0);
    }
    EXPECT_EQ(QApplication::focusWidget() == edit, t.byEnter);
}

INSTANTIATE_TEST_SUITE_P(Values, TypedReadouts,
    ::testing::Values(Typed {"edtRed", "12", true, MakeColor15(12, 0, 0)},
        Typed {"edtGreen", "31", false, MakeColor15(31, 31, 0)},
        Typed {"edtBlue", "0", true, 0x7c00}, // the same colour: loaded, nothing announced
        Typed {"edtBlue", "7", true, MakeColor15(31, 0, 7)}, Typed {"edtHex", "3fe", true, 0x3fe},
        Typed {"edtHex", "7FFF", false, 0x7fff}, Typed {"edtHex", "0", true, 0},
        Typed {"edtRed", "32", true, std::nullopt}, Typed {"edtGreen", "99", false, std::nullopt},
        Typed {"edtHex", "8000", true, std::nullopt}, Typed {"edtHex", "", true, std::nullopt}));

TEST(ColorSelector, EveryReadoutSaysItsRangeInItsTooltip)
{
    TdlgColorSelect dialog;
    for (const auto &[readout, range] : {std::pair("edtRed", "0 to 31"), std::pair("edtGreen", "0 to 31"),
             std::pair("edtBlue", "0 to 31"), std::pair("edtHex", "0 to 7FFF")})
        EXPECT_EQ(Child(&dialog, readout)->toolTip(), range) << readout;
}

TEST(ColorSelector, AValueTypedAtOnceReplacesTheRedReadout)
{
    OnNextModal([](QWidget *modal) {
        QWidget *red = modal->focusWidget();
        EXPECT_EQ(red, Child(modal, "edtRed"));
        TypeText(red, "12");
        QTest::keyClick(red, Qt::Key_Return);
        QTest::keyClick(red, Qt::Key_Return); // untouched now: OK
        EXPECT_FALSE(modal->isVisible());
    });
    EXPECT_EQ(SelectColor15(MakeColor15(31, 4, 0)), MakeColor15(12, 4, 0));
}

TEST_F(ColorSelectorShown, OnlyDigitsReachTheReadouts)
{
    auto *red = Find<QLineEdit>("edtRed");
    auto *hex = Find<QLineEdit>("edtHex");
    red->selectAll();
    TypeText(red, "1x2y3");
    EXPECT_EQ(red->text(), "12");
    hex->selectAll();
    TypeText(hex, "fgA0b7");
    EXPECT_EQ(hex->text(), "fA0b");
}

TEST_F(ColorSelectorShown, EnterInAnUntouchedReadoutPressesOK)
{
    QTest::keyClick(Find("edtGreen"), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
