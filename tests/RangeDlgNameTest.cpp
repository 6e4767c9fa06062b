// The Range Builder's name field: what a hue name can hold, typed, pasted or from an input method,
// with a hint for what it refuses, and a name from the file kept whole.

#include "RangeDlgFixture.h"

#include "dialogs/RangeDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

TEST_F(RangeBuilder, NameTakesNoMoreThanTwentyTypedCharacters)
{
    EXPECT_EQ(edtName->maxLength(), 20);
    edtName->setFocus();
    QTest::keyClicks(edtName, "ABCDEFGHIJKLMNOPQRSTUV"); // replaces the selected name, stops at 20
    EXPECT_EQ(edtName->text(), "ABCDEFGHIJKLMNOPQRST");
    QTest::keyClick(edtName, Qt::Key_Backspace);
    QTest::keyClicks(edtName, "xy");
    EXPECT_EQ(edtName->text(), "ABCDEFGHIJKLMNOPQRSx");
    edtName->setSelection(0, 3);
    QTest::keyClicks(edtName, "z");
    EXPECT_EQ(edtName->text(), "zDEFGHIJKLMNOPQRSx");
}

struct NameEntry
{
    const char *what;
    QString start; // the name before the edit, with the cursor at its end
    QString typed; // typed key by key
    QString pasted; // then pasted
    QString result;
    QString hint; // empty when no hint is to show
};

void PrintTo(const NameEntry &e, std::ostream *out)
{
    *out << e.what;
}

class NameEdit : public RangeBuilder, public ::testing::WithParamInterface<NameEntry>
{
};

TEST_P(NameEdit, RefusesWhatTheFileCannotHoldWithAHint)
{
    const NameEntry &e = GetParam();
    const QString saved = QApplication::clipboard()->text();
    dialog.SetWorkingHue({Ramp(), e.start});
    edtName->setFocus();
    edtName->end(false);
    TypeText(edtName, e.typed);
    if (!e.pasted.isEmpty()) {
        QApplication::clipboard()->setText(e.pasted);
        edtName->paste();
    }
    QApplication::clipboard()->setText(saved);
    EXPECT_EQ(edtName->text(), e.result);
    EXPECT_EQ(dialog.WorkingHue().Name, e.result);
    auto *hint = Child<QLabel>(&dialog, "lblNameHint");
    EXPECT_EQ(hint->isVisible(), !e.hint.isEmpty());
    if (!e.hint.isEmpty()) {
        EXPECT_EQ(hint->text(), e.hint);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NameEdit,
    ::testing::Values(NameEntry {"western characters", "Sea", u" & Sky \u20ac\u00e9"_qs, "",
                          u"Sea & Sky \u20ac\u00e9"_qs, ""},
        NameEntry {"a typed check mark", "Sea", u"\u2713"_qs, "", "Sea",
            u"\"\u2713\" cannot be stored in a hue name"_qs},
        NameEntry {"a pasted check mark", "Sea", "", u"ok \u2713"_qs, "Sea",
            u"\"\u2713\" cannot be stored in a hue name"_qs},
        NameEntry {"a 21st character pasted", "ABCDEFGHIJKLMNOPQRS", "", "TU", "ABCDEFGHIJKLMNOPQRST",
            "A hue name holds at most 20 characters"},
        NameEntry {"a 21st character typed", "ABCDEFGHIJKLMNOPQRST", "U", "", "ABCDEFGHIJKLMNOPQRST",
            "A hue name holds at most 20 characters"},
        NameEntry {"a refusal then an accepted key", "Sea", u"\u2713s"_qs, "", "Seas", ""}));

TEST_F(RangeBuilder, InputMethodsMeetTheSameLimits)
{
    const auto commit = [&](const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(edtName, &event);
    };
    dialog.SetWorkingHue({Ramp(), "ABCDEFGHIJKLMNOPQ"});
    edtName->setFocus();
    edtName->end(false);
    commit(u"\u2713"_qs);
    EXPECT_EQ(edtName->text(), "ABCDEFGHIJKLMNOPQ");
    commit(u"R\u00e9TUV"_qs);
    EXPECT_EQ(edtName->text(), u"ABCDEFGHIJKLMNOPQR\u00e9T"_qs);
}

TEST_F(RangeBuilder, ANameFromTheFileKeepsEveryCharacter)
{
    // Undefined bytes decode to C1 controls and control bytes stay themselves: all are kept as they are.
    const QString name = u"\u0081\u008d\u0001Tab\tx"_qs;
    dialog.SetWorkingHue({Ramp(), name});
    EXPECT_EQ(dialog.WorkingHue().Name, name);
    edtName->end(false);
    QTest::keyClicks(edtName, "!");
    EXPECT_EQ(dialog.WorkingHue().Name, name + "!");
}
