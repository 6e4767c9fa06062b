// A table that is made fresh, grows and shrinks at its end, has hues cleared and cut, and is read
// again from its file: each change one undo step that gives back the very bytes.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/TableCommands.h"
#include "exchange/HueClipboard.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>

using namespace tint;
using namespace tint::test;

namespace {

class TableCommands : public TShownMainWindow
{
protected:
    THueDocument &Doc() const { return *window.Document(); }
    QString Size() const { return Child<QLabel>(&window, "lblSize")->text(); }
    QString UndoText() const { return Doc().UndoStack()->undoText(); }
    // Answers the hue-count dialog with hues, noting what it said the count comes to.
    void AnswerHues(int hues, QString *said = nullptr)
    {
        OnNextModal([=](QDialog *dialog) {
            Child<QSpinBox>(dialog, "spnHues")->setValue(hues);
            if (said)
                *said = Child<QLabel>(dialog, "lblBlocks")->text();
            dialog->accept();
        });
    }
};

QByteArray Zeros(qint64 blocks)
{
    return QByteArray(blocks * BlockSize, '\0');
}

// The table's bytes with hues first... made black and nameless: every other byte as it was.
QByteArray Cleared(QByteArray bytes, qint64 first, qint64 count)
{
    for (qint64 hue = first; hue < first + count; ++hue) {
        std::memset(bytes.data() + EntryOffset(hue), 0, 64);
        std::memset(bytes.data() + EntryOffset(hue) + 68, 0, NameLength);
    }
    return bytes;
}

} // namespace

TEST(TableSizeText, CountsHuesAndBlocksInTheLocalesGrouping)
{
    EXPECT_EQ(TableSizeText(375), "3,000 hues in 375 blocks");
    EXPECT_EQ(TableSizeText(1), "8 hues in 1 block");
    EXPECT_EQ(TableSizeText(0), "0 hues in 0 blocks");
}

// New asks about unsaved changes first, then for the size, rounded up to whole blocks as it is typed;
// the fresh table has no file, so Save asks for a name.
TEST_F(TableCommands, NewAsksThenMakesAnUntitledTableThatSaveNames)
{
    Open(NumberedTable(2));
    Doc().EditHue(1, THueValue {{}, "Edited"}, "Edit");
    const QByteArray edited = Bytes();

    AnswerNextBox("Cancel");
    Action("actNew")->trigger();
    AnswerNextBox("&No");
    OnNextModal([](QDialog *dialog) { dialog->reject(); });
    Action("actNew")->trigger();
    EXPECT_EQ(Bytes(), edited) << "nothing changes until the size is given";
    EXPECT_TRUE(Doc().Modified());

    QString rounded;
    AnswerNextBox("&No");
    OnNextModal([&](QDialog *dialog) {
        auto *hues = Child<QSpinBox>(dialog, "spnHues");
        hues->setValue(3001);
        rounded = Child<QLabel>(dialog, "lblBlocks")->text();
        hues->setValue(3000);
        EXPECT_EQ(Child<QLabel>(dialog, "lblBlocks")->text(), "3,000 hues in 375 blocks");
        dialog->accept();
    });
    Action("actNew")->trigger();
    EXPECT_EQ(rounded, "3,008 hues in 376 blocks");
    EXPECT_EQ(Bytes(), Zeros(375));
    EXPECT_TRUE(Doc().Table().Tail().isEmpty());
    EXPECT_EQ(Caption(), "Hues - Untitled");
    EXPECT_EQ(Size(), "3,000 hues in 375 blocks");
    EXPECT_EQ(Grid()->RowCount(), 3000);
    EXPECT_FALSE(Doc().Modified()) << "nothing in a fresh table is lost by closing it";
    EXPECT_EQ(Doc().UndoStack()->count(), 0);
    EXPECT_TRUE(Action("actSave")->isEnabled());
    EXPECT_FALSE(Action("actRevert")->isEnabled()) << "no file to go back to";

    const QString path = dir.Path("new.mul");
    OnNextModal([&](QFileDialog *dialog) { ChooseInFileDialog(dialog, path); });
    Action("actSave")->trigger();
    EXPECT_EQ(ReadAll(path), Zeros(375));
    EXPECT_EQ(Caption(), "Hues - new.mul");
    EXPECT_FALSE(Action("actSave")->isEnabled());
}

// Appended blocks go after the last one and before the bytes after it; undo takes them away again,
// and the grid and the status bar follow every step.
TEST_F(TableCommands, AppendIsOneStepThatUndoAndRedoTakeByteForByte)
{
    const QByteArray original = NumberedTable(2);
    const QString path = Open(original + "tail");
    EXPECT_EQ(Size(), "16 hues in 2 blocks");
    Grid()->SetRow(15);

    QString said;
    AnswerHues(9, &said);
    Action("actAppendHues")->trigger();
    EXPECT_EQ(said, "16 hues at the end: the table then holds 32 hues in 4 blocks");
    const QByteArray grown = original + Zeros(2);
    EXPECT_EQ(Bytes(), grown);
    EXPECT_EQ(UndoText(), "Append 16 Hues");
    EXPECT_EQ(Grid()->RowCount(), 32);
    EXPECT_EQ(Grid()->Row(), 16) << "the first new hue";
    EXPECT_EQ(Size(), "32 hues in 4 blocks");

    Doc().UndoStack()->undo();
    EXPECT_EQ(Bytes(), original);
    EXPECT_EQ(Grid()->RowCount(), 16);
    EXPECT_EQ(Grid()->Row(), 15) << "no current row past the end";
    EXPECT_EQ(Size(), "16 hues in 2 blocks");
    EXPECT_FALSE(Doc().Modified());
    Doc().UndoStack()->redo();
    EXPECT_EQ(Bytes(), grown);
    EXPECT_EQ(Grid()->RowCount(), 32);

    ASSERT_TRUE(window.Files().Save());
    EXPECT_EQ(ReadAll(path), grown + "tail");
}

// Shrinking names what it drops and asks; Cancel keeps every hue, Remove drops them and undo brings
// back the very bytes.
TEST_F(TableCommands, ShrinkingAsksNamingWhatGoesAndUndoBringsItBack)
{
    const QByteArray original = NumberedTable(3);
    Open(original);
    Doc().ClearHues(16, 6, "Clear");
    const QByteArray before = Bytes();
    const struct
    {
        const char *answer;
        qint64 blocks;
    } answers[] = {{"Cancel", 3}, {"&Remove", 2}};
    for (const auto &c : answers) {
        SCOPED_TRACE(c.answer);
        AnswerHues(9);
        const auto box = AnswerNextBox(c.answer);
        Action("actTableSize")->trigger();
        EXPECT_EQ(box->text,
            "Remove hues 16 to 23 from the end of the table? That drops 8 hues, 2 of them not black and "
            "unnamed.");
        EXPECT_EQ(Doc().Table().BlockCount(), c.blocks);
        EXPECT_EQ(Grid()->RowCount(), c.blocks * 8);
    }
    EXPECT_EQ(Bytes(), before.left(2 * BlockSize));
    EXPECT_EQ(UndoText(), "Remove Last 8 Hues");
    EXPECT_EQ(Size(), "16 hues in 2 blocks");

    Doc().UndoStack()->undo();
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Size(), "24 hues in 3 blocks");
    Doc().UndoStack()->undo();
    EXPECT_EQ(Bytes(), original);

    const auto blank = AnswerNextBox("&Remove");
    window.TableCommands().AppendHues(8);
    EXPECT_TRUE(window.TableCommands().SetTableSize(24));
    EXPECT_EQ(blank->text,
        "Remove hues 24 to 31 from the end of the table? That drops 8 hues, all black and unnamed.");
    EXPECT_EQ(Bytes(), original);
}

TEST_F(TableCommands, ASizeOutsideTheLimitsChangesNothing)
{
    Open(NumberedTable(1));
    EXPECT_EQ(ThrownMessage([&] { Doc().Resize(0); }), "A table holds at least one block of 8 hues");
    EXPECT_EQ(ThrownMessage([&] { Doc().Resize(MostHues / 8 + 1); }), "A table holds at most 4,194,304 hues");
    EXPECT_EQ(Bytes(), NumberedTable(1));
    EXPECT_EQ(Doc().UndoStack()->count(), 0);
}

// Clear and Cut make the selected hues black and nameless, every other byte kept, in one undo step;
// Cut puts on the clipboard exactly what Copy does.
TEST_F(TableCommands, ClearAndCutAreOneStepEachAndKeepTheOtherBytes)
{
    const QByteArray original = NumberedTable(2);
    Open(original);
    Grid()->SetRow(3);
    Grid()->ExtendTo(5);
    Action("actClear")->trigger();
    EXPECT_EQ(Bytes(), Cleared(original, 3, 3));
    EXPECT_EQ(UndoText(), "Clear 3 Hues");
    Doc().UndoStack()->undo();
    EXPECT_EQ(Bytes(), original);

    Grid()->SetRow(6);
    Grid()->ExtendTo(7);
    Action("actCopy")->trigger();
    const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(HueMimeType);
    const QString copiedText = QGuiApplication::clipboard()->text();
    QGuiApplication::clipboard()->clear();
    Action("actCut")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(HueMimeType), copied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copiedText);
    EXPECT_EQ(Bytes(), Cleared(original, 6, 2));
    EXPECT_EQ(UndoText(), "Cut 2 Hues");
    EXPECT_EQ(Doc().UndoStack()->count(), 1);
    Doc().UndoStack()->undo();
    EXPECT_EQ(Bytes(), original);
    EXPECT_FALSE(Doc().Modified());
}

// Revert reads the file again, asking first when that loses changes; Save's question about a file
// changed on disk offers the same as its third answer, after which nothing is saved.
TEST_F(TableCommands, RevertAndReloadReadTheFileAsItIsNow)
{
    const QString path = Open(NumberedTable(2));
    EXPECT_FALSE(Action("actRevert")->isEnabled()) << "nothing to go back from";
    Doc().EditHue(1, THueValue {{}, "Edited"}, "Edit");
    EXPECT_TRUE(Action("actRevert")->isEnabled());
    const QByteArray edited = Bytes();
    const QByteArray outside = NumberedTable(3, 0x8000);
    WriteAll(path, outside);

    const auto kept = AnswerNextBox("Cancel");
    Action("actRevert")->trigger();
    EXPECT_EQ(kept->text, "Revert to a.mul as it is saved on disk? Your changes are lost.");
    EXPECT_EQ(Bytes(), edited);
    AnswerNextBox("&Revert");
    Action("actRevert")->trigger();
    EXPECT_EQ(Bytes(), outside);
    EXPECT_FALSE(Doc().Modified());
    EXPECT_EQ(Size(), "24 hues in 3 blocks");
    EXPECT_EQ(Doc().UndoStack()->count(), 0);
    EXPECT_FALSE(Action("actRevert")->isEnabled());

    // Unmodified, but changed by another program: the menu offers Revert, which asks nothing.
    WriteAll(path, NumberedTable(1));
    auto *fileMenu = qobject_cast<QMenu *>(Action("actRevert")->parent());
    ASSERT_NE(fileMenu, nullptr);
    emit fileMenu->aboutToShow();
    EXPECT_TRUE(Action("actRevert")->isEnabled());
    Action("actRevert")->trigger();
    EXPECT_EQ(Bytes(), NumberedTable(1));

    Doc().EditHue(2, THueValue {{}, "Edited"}, "Edit");
    WriteAll(path, outside);
    const auto reload = AnswerNextBox("&Reload");
    EXPECT_FALSE(window.Files().Save());
    EXPECT_EQ(reload->text, "a.mul has changed on disk since it was opened. Replace it?");
    EXPECT_EQ(Bytes(), outside);
    EXPECT_FALSE(Doc().Modified());
    EXPECT_EQ(ReadAll(path), outside);
}
