// View > Problems: the dock's list of a table's problems, kept up to date by edits, the grid's marks
// and tooltips, and going from problem to problem.

#include "GuiTestSupport.h"
#include "PlantedRamps.h"
#include "TestFiles.h"

#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "app/ProblemsDock.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tint;
using namespace tint::test;

namespace {

class ProblemsDock : public TShownMainWindow
{
protected:
    ProblemsDock()
        : TShownMainWindow(TWindowFont::Design)
    { }

    void SetUp() override
    {
        window.resize(window.width(), 600); // every hue of the tables here in view
        TShownMainWindow::SetUp();
    }

    // A fresh table of the ramps, then the dock shown as View > Problems shows it, or kept up to
    // date by the edit that wrote them when it was shown already.
    void ShowProblemsOf(const std::vector<THueValue> &hues)
    {
        Document().New(2);
        Document().ReplaceHues(0, hues, QStringLiteral("Plant"));
        Document().UndoStack()->clear();
        if (QAction *problems = Child<QAction>(&window, "actProblems"); !problems->isChecked())
            problems->trigger();
        QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    }

    THueDocument &Document() { return *window.Document(); }
    QAbstractItemView *List() { return Child<QAbstractItemView>(&window, "lstProblems"); }

    QStringList Lines()
    {
        QStringList lines;
        const QAbstractItemModel *model = List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString();
        return lines;
    }

    // Whether the number cell of row shows the problem mark in its top left corner.
    bool Marked(qint64 row)
    {
        THuesGrid &grid = window.Grid();
        const QPoint corner = grid.CellRect(0, row).topLeft() + QPoint(1, 1);
        return PixelOf(grid.viewport(), corner.x(), corner.y()) == QColor(0xD0, 0x10, 0x10);
    }
};

} // namespace

// The list holds the line `check` prints for each problem, with the hue's name, and the grid marks
// exactly the hues a problem names, on either side of a near-copy.
TEST_F(ProblemsDock, ListsEveryProblemAndMarksItsHues)
{
    const struct
    {
        const char *name;
        bool planted;
        QStringList lines;
        QString summary;
        std::vector<qint64> marked;
    } cases[] = {
        {"planted", true, PlantedLines, "7 problems", {2, 3, 5, 9, 12}},
        {"clean", false, {}, "No problems found", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShowProblemsOf(Ramps(c.planted));
        EXPECT_TRUE(Child<QAction>(&window, "actProblems")->isChecked());
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Child<QLabel>(&window, "lblProblems")->text(), c.summary);
        for (qint64 row = 0; row < 16; ++row)
            EXPECT_EQ(Marked(row), std::count(c.marked.begin(), c.marked.end(), row) == 1) << row;
    }
    // Docked beside the grid, the list widens the window by its own width.
    const auto *dock = Child<TfrmProblems>(&window, "frmProblems");
    EXPECT_EQ(window.width(), 561 + dock->WidthBeside());
    EXPECT_GT(dock->WidthBeside(), dock->width());

    // Hidden, it checks nothing and the marks go.
    ShowProblemsOf(Ramps(true));
    Child<QAction>(&window, "actProblems")->trigger();
    EXPECT_FALSE(window.Problems().Checking());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(window.width(), 561);
}

TEST_F(ProblemsDock, TheNumberCellsTooltipSaysWhichProblems)
{
    ShowProblemsOf(Ramps(true));
    const THuesGrid &grid = window.Grid();
    const struct
    {
        int col;
        qint64 row;
        QString text;
    } cases[] = {
        {0, 2, "Sunset\nhue 2: colours 10-12 are one colour"},
        {1, 2, "Sunset"}, // the name cell tells the name alone
        {0, 12, "hue 12 is a near-copy of hue 3"},
        {0, 9, "hue 9: the lightness runs backwards over colours 14-15\nhue 9: a jump over colours 14-16"},
        {0, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid.ToolTipText(c.col, c.row), c.text) << c.col << " " << c.row;
}

// An edit re-checks the hues it touched, near-copies anywhere in the table included, without a whole
// check (which says so in the status bar); undo brings the list back.
TEST_F(ProblemsDock, EditsAndUndoUpdateTheListWithoutAWholeCheck)
{
    ShowProblemsOf(Ramps(true));
    QSignalSpy wholeChecks(&window.Problems(), &TfrmProblems::StatusMessage);
    THueValue copy = Climb(0);
    copy.Name = QStringLiteral("Copy");
    Document().EditHue(15, copy, QStringLiteral("Edit"));
    Document().ReplaceHues(2, std::vector<THueValue> {Climb(3), Climb(3)}, QStringLiteral("Replace"));
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns

    // Hue 2 is clean again, and a copy of hue 3, so that hue 12 is a near-copy of both.
    const QStringList expected = {
        "hue 0 is an exact copy of hue 15",
        "hue 2 is an exact copy of hue 3",
        "hue 2 is a near-copy of hue 12",
        "hue 3 is an exact copy of hue 2",
        "hue 3 is a near-copy of hue 12",
        PlantedLines[2],
        PlantedLines[3],
        PlantedLines[4],
        PlantedLines[5],
        "hue 12 is a near-copy of hue 2 and 1 other",
        "hue 15 is an exact copy of hue 0 (Copy)",
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_TRUE(Marked(15));
    EXPECT_TRUE(Marked(0));

    Document().UndoStack()->undo();
    Document().UndoStack()->undo();
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    EXPECT_EQ(Lines(), PlantedLines);
    EXPECT_FALSE(Marked(15));
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(wholeChecks.count(), 0);

    // A table of its own is checked as a whole.
    Document().New(1);
    EXPECT_EQ(wholeChecks.count(), 1);
    EXPECT_TRUE(Lines().isEmpty());
}

// An edit of more hues than are re-checked on the spot is re-checked on the worker thread, and still
// without a whole check.
TEST_F(ProblemsDock, AnEditOfManyHuesIsRecheckedToo)
{
    Document().New(1000);
    Document().ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
    Child<QAction>(&window, "actProblems")->trigger();
    ASSERT_EQ(Lines(), PlantedLines);
    QSignalSpy wholeChecks(&window.Problems(), &TfrmProblems::StatusMessage);

    Document().ClearHues(0, 8000, QStringLiteral("Clear"));
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(Child<QLabel>(&window, "lblProblems")->text(), "No problems found");
    EXPECT_FALSE(Marked(2));
    Document().UndoStack()->undo();
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    EXPECT_EQ(Lines(), PlantedLines);
    EXPECT_TRUE(Marked(2));
    EXPECT_EQ(wholeChecks.count(), 0);
}

// A table that shrinks or grows a little at its end is followed by checking only the hues past the
// shorter end: the problems of hues that are gone, near-copies of them included, go with their rows
// alone. A table that grows to many times its size is checked whole, on the worker.
TEST_F(ProblemsDock, AShrinkOrGrowthIsFollowedWithoutAWholeCheck)
{
    ShowProblemsOf(Ramps(true));
    QSignalSpy wholeChecks(&window.Problems(), &TfrmProblems::StatusMessage);
    QSignalSpy resets(List()->model(), &QAbstractItemModel::modelReset);
    Document().Resize(1);
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    EXPECT_EQ(Lines(), (QStringList {PlantedLines[0], PlantedLines[2], PlantedLines[3]}));
    Document().UndoStack()->undo();
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    EXPECT_EQ(Lines(), PlantedLines);
    EXPECT_EQ(resets.count(), 0);
    Document().Resize(700); // more new hues than are checked on the spot
    QCoreApplication::processEvents(); // the re-check follows once the event loop turns
    EXPECT_EQ(Lines(), PlantedLines);
    EXPECT_TRUE(Marked(12));
    EXPECT_GT(resets.count(), 0);
    EXPECT_EQ(wholeChecks.count(), 0) << "a check the user did not ask for says nothing in the status bar";
}

// F8 and Shift+F8 work from anywhere in the window, step through the problems of one hue, then to the
// next hue's, and wrap; a double-click on a problem goes to its hue too.
TEST_F(ProblemsDock, NextAndPreviousProblemMoveTheCurrentRowAndWrap)
{
    ShowProblemsOf(Ramps(true));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    THuesGrid &grid = window.Grid();
    grid.setFocus();
    const QKeyCombination next(Qt::Key_F8);
    const QKeyCombination previous(Qt::SHIFT | Qt::Key_F8);
    const struct
    {
        qint64 from; // -1: where the last key left it
        QKeyCombination key;
        qint64 row;
        int listRow;
    } steps[] = {
        {0, next, 2, 0},
        {-1, next, 3, 1},
        {-1, next, 5, 2},
        {-1, next, 5, 3},
        {-1, next, 9, 4},
        {-1, next, 9, 5},
        {-1, next, 12, 6},
        {-1, next, 2, 0}, // wrapped
        {-1, previous, 12, 6}, // and back
        {13, next, 2, 0}, // past the last problem's hue
        {10, next, 12, 6},
        {4, previous, 3, 1},
        {1, previous, 12, 6},
    };
    for (const auto &s : steps) {
        if (s.from >= 0)
            grid.SetRow(s.from);
        SCOPED_TRACE(testing::Message() << "from " << grid.Row() << " key " << s.key.toCombined());
        QTest::keyClick(QApplication::focusWidget(), s.key.key(), s.key.keyboardModifiers());
        EXPECT_EQ(grid.Row(), s.row);
        EXPECT_EQ(List()->currentIndex().row(), s.listRow);
        List()->setFocus(); // the keys work from the list too
    }

    const QModelIndex nearCopy = List()->model()->index(1, 0);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(nearCopy).center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(nearCopy).center());
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.SelectionFirst(), 3);
    EXPECT_EQ(grid.SelectionLast(), 3);
}

// With checks off, F8 turns them on first; on a table without problems it says so.
TEST_F(ProblemsDock, NextProblemTurnsChecksOn)
{
    Document().New(2);
    Document().ReplaceHues(0, Ramps(false), QStringLiteral("Plant"));
    QSignalSpy status(&window.Problems(), &TfrmProblems::StatusMessage);
    window.Problems().GoToNext(true);
    EXPECT_TRUE(window.Problems().Checking());
    EXPECT_TRUE(Child<QAction>(&window, "actProblems")->isChecked());
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).toString(), "Checked 16 hues: no problems found");
    EXPECT_EQ(status.at(1).at(0).toString(), "No problems found");
    EXPECT_EQ(window.Grid().Row(), 0);
}

// A check stopped by its Cancel leaves the dock empty with a line that says so, the status bar saying
// it too, the grid unmarked and the table as it was; edits are not followed then, and F8 checks
// again. Both a whole check and the re-check of an edit of many hues run through the runner the dock
// was given.
TEST(ProblemsDockAlone, ACancelledCheckLeavesTheDockEmpty)
{
    QWidget window;
    THueDocument document;
    THuesGrid grid(document, &window);
    int runs = 0;
    bool cancel = true;
    const auto run = [&](const QString &, const std::function<void(TProgress &)> &job, TWorkLength) {
        ++runs;
        TProgress progress;
        progress.Cancel = cancel;
        job(progress);
    };
    TfrmProblems dock(document, grid, &window, run);
    QMenu menu;
    dock.AddTo(&menu);
    document.New(1000);
    document.ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
    const QByteArray planted(document.Table().Bytes(), document.Table().ByteSize());
    const auto *summary = Child<QLabel>(&dock, "lblProblems");
    const QAbstractItemModel *list = Child<QAbstractItemView>(&dock, "lstProblems")->model();

    const struct
    {
        const char *name;
        std::function<void()> check;
    } cases[] = {
        {"whole", [&] { dock.SetChecking(true); }},
        {"many hues",
            [&] {
                cancel = false;
                dock.SetChecking(true);
                ASSERT_EQ(list->rowCount(), PlantedLines.size());
                cancel = true;
                document.ClearHues(4000, 5000, QStringLiteral("Clear"));
                QCoreApplication::processEvents();
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dock.SetChecking(false);
        runs = 0;
        QSignalSpy status(&dock, &TfrmProblems::StatusMessage);
        c.check();
        EXPECT_GE(runs, 1);
        EXPECT_EQ(summary->text(), "The check was cancelled.");
        // The status bar says so too, in place of the count of a check whose results are gone.
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last().at(0).toString(), "The check was cancelled.");
        EXPECT_EQ(list->rowCount(), 0);
        EXPECT_EQ(grid.ToolTipText(0, 2), "Sunset");
        EXPECT_TRUE(dock.Checking());
        EXPECT_EQ(
            QByteArrayView(document.Table().Bytes(), 4000 * 88), QByteArrayView(planted).first(4000 * 88));
    }

    // Nothing follows the next edit; F8 checks the table again.
    runs = 0;
    document.EditHue(12, Climb(12), QStringLiteral("Edit"));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->rowCount(), 0);
    cancel = false;
    dock.GoToNext(true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list->rowCount(), PlantedLines.size() - 2); // hues 3 and 12 are copies no more
    EXPECT_EQ(grid.Row(), 2);
}
