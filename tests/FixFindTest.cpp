// The editor's fixes over the selected hues and its two finds: each fix is one undo step with the
// very bytes the core's FixHues writes, previewed before OK; Find Colour and Find Similar Hues list
// what the core finds, best first, and go to the hue chosen.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "analysis/HueChecker.h"
#include "analysis/RampFixes.h"
#include "app/FileCommands.h"
#include "app/FindCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "colour/OkLab.h"
#include "colour/Ramp.h"
#include "dialogs/FindDlg.h"
#include "dialogs/FixDlg.h"
#include "dialogs/PreviewWnd.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tint;
using namespace tint::test;

namespace {

void SetColors(THueTable &table, qint64 hue, const TRamp &colors)
{
    THueEntry &entry = table.Entry(hue);
    for (int i = 0; i < ColorsPerHue; ++i)
        entry.Colors[i] = colors[std::size_t(i)];
}

QByteArray BytesOf(const THueTable &table)
{
    return QByteArray(table.Bytes(), table.ByteSize());
}

// One block of ramps: a grey with shared steps, black to white, a ramp with two steps swapped, the
// same ramp reversed, a flat hue, and three ramps made from other bases; names and every other byte
// as NumberedTable leaves them.
THueTable RampTable()
{
    THueTable table = TableOf(NumberedTable(1));
    TRamp grey {};
    TRamp blackToWhite {};
    for (int i = 0; i < ColorsPerHue; ++i) {
        grey[std::size_t(i)] = MakeColor15(4 + i / 2, 4 + i / 2, 4 + i / 2);
        blackToWhite[std::size_t(i)] = MakeColor15(i, i, i);
    }
    TRamp rough = MakeRamp(MakeColor15(20, 8, 4), {}).colors;
    std::swap(rough[5], rough[9]);
    TRamp reversed = MakeRamp(MakeColor15(4, 12, 24), {}).colors;
    std::reverse(reversed.begin(), reversed.end());
    TRamp flat {};
    flat.fill(MakeColor15(9, 9, 9));
    const TRamp ramps[]
        = {grey, blackToWhite, rough, reversed, flat, MakeRamp(MakeColor15(3, 20, 6), {}).colors,
            MakeRamp(MakeColor15(25, 25, 2), {}).colors, MakeRamp(MakeColor15(14, 3, 22), {}).colors};
    for (qint64 hue = 0; hue < HuesPerBlock; ++hue)
        SetColors(table, hue, ramps[hue]);
    return table;
}

class FixFind : public TShownMainWindow
{
protected:
    void Open(const THueTable &table) { TShownMainWindow::Open(BytesOf(table)); }
    THueDocument &Doc() const { return *window.Document(); }
    TfrmPreview *Preview() const { return Child<TfrmPreview>(&window, "frmPreview"); }
    void Select(qint64 first, qint64 last)
    {
        Grid()->SetRow(first);
        Grid()->ExtendTo(last);
    }
};

struct TFixCase
{
    const char *action;
    TRampFix fix;
    qint64 reference;
};

const TFixCase FixCases[] = {
    {"actEvenLightness", TRampFix::EvenLightness, -1},
    {"actMatchLightness", TRampFix::MatchLightness, 1},
    {"actReverse", TRampFix::Reverse, -1},
};

} // namespace

// OK writes the bytes FixHues writes, as one undo step that gives back the bytes before; the dialog
// says how many change and the preview shows the current hue's result meanwhile.
TEST_F(FixFind, EachFixIsOneUndoStepWithTheCoresBytes)
{
    const THueTable table = RampTable();
    Open(table);
    for (const TFixCase &c : FixCases) {
        SCOPED_TRACE(c.action);
        THueTable expected = RampTable();
        const qint64 changed = FixHues(expected, 0, 6, c.fix, c.reference);
        ASSERT_GT(changed, 0);
        Select(0, 6);
        const QByteArray before = Bytes();
        const int steps = Doc().UndoStack()->index();
        OnNextModal([&](TdlgFix *dialog) {
            if (c.reference >= 0) {
                auto *reference = Child<QSpinBox>(dialog, "spnReference");
                EXPECT_EQ(reference->value(), 6); // the current hue
                reference->setValue(int(c.reference));
            }
            EXPECT_EQ(Child<QLabel>(dialog, "lblOutcome")->text(),
                QStringLiteral("%1 of the 7 hues selected change.").arg(changed));
            EXPECT_EQ(Preview()->ShownColors(), ColorsOf(expected, 6));
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        Action(c.action)->trigger();
        EXPECT_EQ(Bytes(), BytesOf(expected));
        EXPECT_EQ(Doc().UndoStack()->index(), steps + 1);
        EXPECT_EQ(Preview()->ShownColors(), ColorsOf(expected, 6));
        Action("actUndo")->trigger();
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(FixFind, CancelChangesNothingAndThePreviewShowsTheTableAgain)
{
    Open(RampTable());
    Select(2, 3);
    const QByteArray before = Bytes();
    OnNextModal([&](TdlgFix *dialog) {
        EXPECT_NE(Preview()->ShownColors(), Doc().Hue(3).Colors);
        Child<QPushButton>(dialog, "btnCancel")->click();
    });
    Action("actReverse")->trigger();
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(Doc().UndoStack()->count(), 0);
    EXPECT_EQ(Preview()->ShownColors(), Doc().Hue(3).Colors);
}

// A fix that changes nothing says so and cannot be applied.
TEST_F(FixFind, ASelectionThatNoFixChangesSaysSo)
{
    Open(RampTable());
    const struct
    {
        const char *action;
        qint64 hue;
        const char *said;
    } cases[] = {
        {"actReverse", 4, "Hue 4 is already as this makes it: nothing changes."},
        {"actEvenLightness", 1, "Hue 1 is already as this makes it: nothing changes."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        Grid()->SetRow(c.hue);
        OnNextModal([&](TdlgFix *dialog) {
            EXPECT_EQ(Child<QLabel>(dialog, "lblOutcome")->text(), c.said);
            EXPECT_FALSE(Child<QPushButton>(dialog, "btnOK")->isEnabled());
            dialog->reject();
        });
        Action(c.action)->trigger();
    }
    EXPECT_EQ(Doc().UndoStack()->count(), 0);
}

// Past a few thousand hues the fix is worked out on the worker thread; the bytes are the same.
TEST_F(FixFind, ALargeSelectionIsFixedThroughTheProgressRunner)
{
    THueTable table = TableOf(SoundHueFile(2048, 7));
    Open(table);
    Grid()->SetRow(10);
    Grid()->ExtendTo(table.HueCount() - 1);
    FixHues(table, 10, table.HueCount() - 1, TRampFix::Reverse);
    OnNextModal([&](TdlgFix *dialog) { Child<QPushButton>(dialog, "btnOK")->click(); });
    Action("actReverse")->trigger();
    EXPECT_EQ(Bytes(), BytesOf(table));
}

namespace {

// Every hue's nearest colour to target, by brute force: the `top` nearest, a tie to the lower hue.
std::vector<qint64> NearestHues(const THueTable &table, Color15 target, int top)
{
    std::vector<std::pair<long double, qint64>> all;
    for (qint64 hue = 0; hue < table.HueCount(); ++hue) {
        long double best = 1e9L;
        for (int i = 0; i < ColorsPerHue; ++i)
            best = std::min(best, OkLabDistance(OkLabOf(table.Entry(hue).Colors[i]), OkLabOf(target)));
        all.emplace_back(best, hue);
    }
    std::sort(all.begin(), all.end());
    std::vector<qint64> hues;
    for (int i = 0; i < top && i < int(all.size()); ++i)
        hues.push_back(all[std::size_t(i)].second);
    return hues;
}

} // namespace

// The list holds the hues a brute-force search finds, best first; text that is no colour says so
// under the field at once and keeps the list.
TEST_F(FixFind, FindColorListsTheNearestHuesForTypedColors)
{
    const THueTable table = TableOf(SoundHueFile(6, 11));
    Open(table);
    EXPECT_TRUE(Action("actFindColor")->shortcuts().contains(QKeySequence("Ctrl+Shift+F")));
    const struct
    {
        const char *text;
        std::optional<Color15> color;
    } cases[] = {
        {"#F80000", MakeColor15(31, 0, 0)},
        {"#1f3A80", MakeColor15(4, 7, 16)},
        {"#F8000", std::nullopt},
        {"0x03E0", Color15(0x03e0)},
        {"red", std::nullopt},
        {"#GG0000", std::nullopt},
    };
    OnNextModal([&](TdlgFindColor *dialog) {
        auto *field = Child<QLineEdit>(dialog, "edtColour");
        auto *error = Child<QLabel>(dialog, "lblError");
        std::vector<qint64> listed;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            field->selectAll();
            TypeText(field, QString::fromLatin1(c.text));
            if (c.color) {
                EXPECT_EQ(error->text(), "");
                listed = NearestHues(table, *c.color, TFindCommands::ListedHues);
            } else {
                EXPECT_TRUE(error->text().contains(QString::fromLatin1(c.text)))
                    << error->text().toStdString();
            }
            EXPECT_EQ(dialog->List()->Hues(), listed);
        }
        Child<QPushButton>(dialog, "btnClose")->click();
    });
    Action("actFindColor")->trigger();
}

TEST_F(FixFind, EnterOrADoubleClickInTheListGoesToTheHue)
{
    Open(TableOf(SoundHueFile(6, 11)));
    Grid()->SetRow(0);
    OnNextModal([&](TdlgFindColor *dialog) {
        QTest::keyClicks(Child<QLineEdit>(dialog, "edtColour"), "#40C080");
        THueMatchList *list = dialog->List();
        const std::vector<qint64> hues = list->Hues();
        ASSERT_GE(hues.size(), 3u);
        QTest::keyClick(Child<QLineEdit>(dialog, "edtColour"), Qt::Key_Return);
        EXPECT_EQ(dialog->focusWidget(), list);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(Grid()->Row(), hues[1]);
        EXPECT_TRUE(dialog->isVisible()); // Enter goes to the hue and leaves the list open
        const QRect row = list->visualItemRect(list->topLevelItem(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(Grid()->Row(), hues[2]);
        Child<QPushButton>(dialog, "btnClose")->click();
    });
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
}

// A copy of hue 3 far down the table, one colour off by a step, is listed first, and hue 3 itself not.
TEST_F(FixFind, FindSimilarListsThePlantedNearTwinFirst)
{
    THueTable table = TableOf(SoundHueFile(6, 11));
    TRamp twin = ColorsOf(table, 3);
    twin[7] ^= 1;
    SetColors(table, 41, twin);
    Open(table);
    Grid()->SetRow(3);
    OnNextModal([&](TdlgFindSimilar *dialog) {
        const std::vector<qint64> hues = dialog->List()->Hues();
        ASSERT_FALSE(hues.empty());
        EXPECT_EQ(hues.front(), 41);
        EXPECT_EQ(std::count(hues.begin(), hues.end(), 3), 0);
        QTest::keyClick(dialog->List(), Qt::Key_Return);
        EXPECT_EQ(Grid()->Row(), 41);
        dialog->reject();
    });
    Action("actFindSimilar")->trigger();
}
