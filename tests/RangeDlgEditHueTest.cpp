// EditHueEntry, the Range Builder run on one hue: the edited hue on OK, nothing on Cancel, and
// colours taken in from elsewhere as an edit.

#include "RangeDlgFixture.h"

#include "dialogs/ColorDlg.h"
#include "dialogs/RangeDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

TEST(EditHueEntry, ReturnsTheEditedHueOnOkAndNothingOnCancel)
{
    const THueValue start {Ramp(), "Sunset"};
    struct Case
    {
        const char *what;
        bool edit;
        const char *button;
        bool ok;
    };
    for (const Case &c :
        {Case {"edited, OK", true, "btnOK", true}, Case {"unchanged, OK", false, "btnOK", true},
            Case {"edited, Cancel", true, "btnCancel", false}}) {
        // The callback runs once EditHueEntry opens its dialog, so it is set up before that call,
        // and each case then closes the dialog with its button.
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->WorkingHue(), start);
            if (c.edit) {
                // A name longer than the field is cut to 20 characters as it is set.
                Child<QLineEdit>(dialog, "edtName")->setText("Red sky at night, sailor's delight");
                // The press at x 5 and the drag to x 45 reach steps 0 to 4, so Fill changes those
                // five and leaves step 5, as the checks below expect.
                auto *strip = Child(dialog, "imgSpread");
                QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 30));
                SendMouseMove(strip, QPoint(45, 30), Qt::LeftButton);
                Child<QPushButton>(dialog, "btnFill")->click();
            }
            Child<QPushButton>(dialog, c.button)->click();
        });
        const std::optional<THueValue> result = EditHueEntry(start);
        ASSERT_EQ(result.has_value(), c.ok) << c.what;
        if (!c.ok)
            continue;
        // OK with no edit gives back the starting hue unchanged, its name and all 32 colours.
        if (!c.edit) {
            EXPECT_EQ(*result, start) << c.what;
            continue;
        }
        EXPECT_EQ(result->Name, "Red sky at night, sa");
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(SplitColor15(result->Colors[std::size_t(i)]).r, i) << i;
        EXPECT_EQ(result->Colors[5], Ramp()[5]);
    }
}

TEST(EditHueEntry, TakenColorsAreAnEditThatOkKeepsAndCancelDrops)
{
    const THueValue start {Ramp(), "Sunset"};
    TRamp taken {};
    // Each taken colour has bit 15 set; stored holds the same words with that bit cleared, which
    // is what the dialog keeps and announces.
    for (int i = 0; i < ColorsPerHue; ++i)
        taken[std::size_t(i)] = Color15(0x8000 | MakeColor15(i, i, 31 - i));
    TRamp stored = taken;
    for (Color15 &c : stored)
        c &= 0x7fff;
    for (const char *button : {"btnOK", "btnCancel"}) {
        SCOPED_TRACE(button);
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            // Made inside the callback, the spy counts only the changes made while this dialog is
            // open.
            QSignalSpy changes(dialog, &TdlgRange::WorkingHueChanged);
            dialog->TakeWorkingColors(taken);
            ASSERT_EQ(changes.size(), 1);
            // Taking colours replaces them and keeps the name "Sunset".
            EXPECT_EQ(changes[0][0].value<THueValue>(), (THueValue {stored, "Sunset"}));
            // The same colours again change nothing, and say so by silence.
            dialog->TakeWorkingColors(stored);
            EXPECT_EQ(changes.size(), 1);
            Child<QPushButton>(dialog, button)->click();
        });
        const std::optional<THueValue> result = EditHueEntry(start);
        // OK returns the taken colours as the edited hue; Cancel returns nothing, even though the
        // dialog announced the change.
        if (std::string(button) == "btnOK")
            EXPECT_EQ(result, (THueValue {stored, "Sunset"}));
        else
            EXPECT_EQ(result, std::nullopt);
    }
}
