// The main window's parts on their own, without the window: the document that opens and saves itself,
// the file and exchange commands on a bare widget, and the hue grid with its find and go-to.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/Commands.h"
#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "app/FindCommands.h"
#include "app/HueDocument.h"
#include "app/HuesGrid.h"
#include "base/TintError.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace tint;
using namespace tint::test;

namespace {

// The table's raw bytes, for comparing the document with a file's content.
QByteArray BytesOf(const THueDocument &document)
{
    return QByteArray(document.Table().Bytes(), document.Table().ByteSize());
}

// A copy of hue with all its colours set to color and the rest of the value kept.
THueValue Recolored(THueValue hue, Color15 color)
{
    hue.Colors.fill(color);
    return hue;
}

TEST(DocumentAlone, OpensSavesAndSeesOutsideChanges)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.mul");
    const QByteArray content = NumberedTable(2);
    WriteAll(path, content);

    THueDocument document;
    QSignalSpy replaced(&document, &THueDocument::TableReplaced);
    // Opening a whole table emits TableReplaced once and loads the file's bytes unchanged.
    EXPECT_FALSE(document.Open(path));
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(BytesOf(document), content);
    EXPECT_FALSE(document.ChangedOnDisk());

    // The edit marks the document modified. SaveAs must then write the edited bytes to the new
    // path, take that name and clear the flag.
    document.EditHue(3, Recolored(document.Hue(3), 0x7C00), QStringLiteral("Edit"));
    const QString copy = dir.Path("b.mul");
    EXPECT_EQ(document.SaveAs(copy), TSaveWay::Replaced);
    EXPECT_EQ(document.FileName(), copy);
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(ReadAll(copy), BytesOf(document));
    EXPECT_EQ(ReadAll(path), content) << "Save As leaves the file it came from alone";

    // Writing the saved copy from outside makes ChangedOnDisk true; once the file is removed it
    // turns false again.
    WriteAll(copy, content);
    EXPECT_TRUE(document.ChangedOnDisk());
    QFile::remove(copy);
    EXPECT_FALSE(document.ChangedOnDisk()) << "a file that is gone is saved anew, not replaced";
}

TEST(DocumentAlone, AFailedOpenOrSaveChangesNothing)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.mul");
    WriteAll(path, NumberedTable(1));
    THueDocument document;
    document.Open(path);
    document.EditHue(0, Recolored(document.Hue(0), 0x001F), QStringLiteral("Edit"));
    const QByteArray edited = BytesOf(document);
    QSignalSpy replaced(&document, &THueDocument::TableReplaced);
    QSignalSpy renamed(&document, &THueDocument::FileNameChanged);

    EXPECT_THROW(document.Open(dir.Path("missing.mul")), TintError);
    EXPECT_THROW(document.SaveAs(dir.Path("no folder/b.mul")), TintError);
    // A runner that sets Cancel before calling the job, so the open or save starts already
    // cancelled and throws TintCancelled.
    const auto cancelled = [](const QString &, const std::function<void(TProgress &)> &job, TWorkLength) {
        TProgress progress;
        progress.Cancel = true;
        job(progress);
    };
    EXPECT_THROW(document.Open(path, cancelled), TintCancelled);
    EXPECT_THROW(document.Save(cancelled), TintCancelled);

    // None of the four failures emitted a signal, renamed the document, cleared its edit or
    // touched the file on disk.
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(document.FileName(), path);
    EXPECT_TRUE(document.Modified());
    EXPECT_EQ(BytesOf(document), edited);
    EXPECT_EQ(ReadAll(path), NumberedTable(1));
}

TEST(FileCommandsAlone, OpenAndSaveOnABareWidgetSayWhatTheyDid)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.mul");
    // Three bytes past the last whole block: opening reports them once, and saving writes them
    // back after the table.
    WriteAll(path, NumberedTable(1) + "xyz");
    QWidget window;
    THueDocument document;
    TFileCommands files(document, &window);
    QMenu menu;
    files.AddTo(&menu);
    QAction *save = Child<QAction>(&menu, "actSave");
    QAction *saveAs = Child<QAction>(&menu, "actSaveAs");
    EXPECT_FALSE(saveAs->isEnabled());
    QSignalSpy status(&files, &TFileCommands::StatusMessage);

    files.OpenFile(path);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), "3 bytes after the last whole block are kept as they are");
    EXPECT_TRUE(saveAs->isEnabled());
    // Save stays disabled until an edit and turns off again after a save.
    EXPECT_FALSE(save->isEnabled());

    document.EditHue(1, Recolored(document.Hue(1), 0x03E0), QStringLiteral("Edit"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(files.Save());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(ReadAll(path), BytesOf(document) + "xyz");
    EXPECT_TRUE(files.CloseCheck()) << "nothing unsaved, nothing asked";
}

TEST(ExchangeCommandsAlone, CopyAndPasteThroughAPlainGrid)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.mul");
    WriteAll(path, NumberedTable(1));
    QWidget window;
    THueDocument document;
    document.Open(path);
    TDrawGrid grid(&window);
    grid.SetColCount(1, 10);
    grid.SetRowCount(document.Table().HueCount());
    TExchangeCommands exchange(document, grid, &window);
    QSignalSpy status(&exchange, &TExchangeCommands::StatusMessage);

    // Rows 1 and 2 are copied and pasted from row 5, so hues 5 and 6 change in one undo step.
    grid.SetRow(1);
    grid.ExtendTo(2);
    exchange.Copy();
    grid.SetRow(5);
    exchange.Paste();
    EXPECT_EQ(document.Hue(5), document.Hue(1));
    EXPECT_EQ(document.Hue(6), document.Hue(2));
    EXPECT_EQ(status.last().at(0).toString(), "2 hues pasted");
    EXPECT_EQ(document.UndoStack()->count(), 1);

    // Past the end of the table only once the user lets it grow.
    grid.SetRow(7);
    const auto kept = AnswerNextBox("Cancel");
    exchange.Paste();
    EXPECT_EQ(kept->text,
        "The clipboard needs hues 7 to 8; the table ends at hue 7.\nAppend 1 block of 8 hues at its end?");
    EXPECT_EQ(document.UndoStack()->count(), 1);
    EXPECT_EQ(document.Table().HueCount(), 8);
}

namespace {

// Asks Qt's allocator for far more memory than any machine has: a real std::bad_alloc, as a sanitized
// build gives it too (its operator new would abort instead).
void RunOutOfMemory()
{
    // The throw is reached only if the allocation succeeds, and it fails the test with an error
    // unlike the one checked.
    const QByteArray huge(qsizetype(1) << 62, Qt::Uninitialized);
    throw std::logic_error("memory did not run out: " + std::to_string(huge.size()));
}

} // namespace

// Memory that runs out in a command, on the progress runner's worker or on the GUI thread, shows a box
// that names the command's work where it is known, and never the bare "std::bad_alloc".
TEST(ErrorBoxAlone, MemoryThatRunsOutShowsTheWorkItWasFor)
{
    // The memory runs out before the job would read the file.
    const QString path = QStringLiteral("big.mul");
    THueDocument document;
    QWidget window;
    // This runner runs out of memory on RunWithProgress's worker before calling the job, so
    // big.mul is never read and need not exist.
    const TJobRunner greedy
        = [&](const QString &label, const std::function<void(TProgress &)> &job, TWorkLength) {
              RunWithProgress(&window, label, [&](TProgress &progress) {
                  RunOutOfMemory();
                  job(progress);
              });
          };
    const auto opened = AnswerNextBox("OK");
    RunCommand(&window, [&] { document.Open(path, greedy); });
    EXPECT_EQ(opened->text, "Not enough memory to open " + path + ".");
    EXPECT_EQ(opened->icon, int(QMessageBox::Critical));

    // Work that names nothing gets the general text.
    const auto unnamed = AnswerNextBox("OK");
    RunCommand(&window, [] { RunOutOfMemory(); });
    EXPECT_EQ(unnamed->text, "Not enough memory to finish the command.");
}

TEST(HuesGridAlone, FindsAndGoesToHues)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.mul");
    WriteAll(path, NumberedTable(2));
    THueDocument document;
    THuesGrid grid(document, nullptr);
    // Before a table is loaded the grid shows 1024 blank rows. NumberedTable(2) gives 16 hues, one
    // row each.
    EXPECT_EQ(grid.RowCount(), 1024) << "blank rows until a table is loaded";
    document.Open(path);
    EXPECT_EQ(grid.RowCount(), 16);
    EXPECT_EQ(grid.Row(), 0);
    QWidget window;
    TFindCommands finds(document, grid, &window);
    QSignalSpy status(&finds, &TFindCommands::StatusMessage);

    // Spaces and a 0x prefix are accepted: 0xC goes to row 12.
    finds.GoToHue(QStringLiteral(" 0xC "));
    EXPECT_EQ(grid.Row(), 12);
    // Searching forward from row 12 meets Hue 13 and then Hue 14, whose names contain Hue 1.
    // Searching backward from 14 comes back to 13.
    finds.FindHue(QStringLiteral("Hue 1"), true); // "Hue 13" is next, "Hue 1" after wrapping
    EXPECT_EQ(grid.Row(), 13);
    finds.FindHue(QStringLiteral("Hue 1"), true);
    EXPECT_EQ(grid.Row(), 14);
    finds.FindHue(QStringLiteral("Hue 1"), false);
    EXPECT_EQ(grid.Row(), 13);
    // A text that matches nothing leaves the row where it was and says so in a status message.
    finds.FindHue(QStringLiteral("nothing"), true);
    EXPECT_EQ(grid.Row(), 13);
    EXPECT_EQ(status.last().at(0).toString(), "\"nothing\" not found");
    // Hue 16 is one past the 16-hue table, so GoToHue throws and the message gives the valid
    // range.
    EXPECT_EQ(ThrownMessage([&] { finds.GoToHue(QStringLiteral("16")); }),
        "There is no hue 16: the table holds hues 0 to 15");
}

} // namespace
