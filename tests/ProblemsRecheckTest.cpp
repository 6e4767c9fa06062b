// The Problems dock follows an edit once the undo stack has taken it: the re-check waits for the event
// loop, sees the history where the edit left it, and takes every edit made until then at once.

#include "GuiTestSupport.h"
#include "PlantedRamps.h"

#include "app/HueDocument.h"
#include "app/HuesGrid.h"
#include "app/ProblemsDock.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

const int PlantedProblems = int(PlantedLines.size());

} // namespace

TEST(ProblemsRecheck, WaitsForTheEventLoopAndSeesTheHistoryWhereTheEditLeftIt)
{
    QWidget window;
    THueDocument document;
    THuesGrid grid(document, &window);
    // The history's index each time a check ran through the runner or changed the list, and how often
    // the list was made again rather than told of the rows that changed.
    std::vector<int> indexes;
    int runs = 0;
    int resets = 0;
    const auto run = [&](const QString &, const std::function<void(TProgress &)> &job, TWorkLength) {
        ++runs;
        indexes.push_back(document.UndoStack()->index());
        TProgress progress;
        job(progress);
    };
    TfrmProblems dock(document, grid, &window, run);
    const QAbstractItemModel *list = Child<QAbstractItemView>(&dock, "lstProblems")->model();
    const auto changed = [&] { indexes.push_back(document.UndoStack()->index()); };
    QObject::connect(list, &QAbstractItemModel::modelReset, [&] {
        ++resets;
        changed();
    });
    QObject::connect(list, &QAbstractItemModel::rowsInserted, changed);
    QObject::connect(list, &QAbstractItemModel::rowsRemoved, changed);
    QObject::connect(list, &QAbstractItemModel::dataChanged, changed);
    dock.SetChecking(true);

    const auto clearMany = [&] { document.ClearHues(0, 8000, QStringLiteral("Clear")); };
    const struct
    {
        const char *what;
        std::function<void()> before; // an edit that the one under test follows, if any
        std::function<void()> edit;
        int problems;
        int runs; // through the progress runner: an edit of many hues
        // An edit of a few hues changes their rows alone; one through the runner lets go of the list
        // while it runs and shows it again after.
        int resets;
    } cases[] = {
        // Hue 12 a copy no more takes hue 3's line with it.
        {"one hue", {}, [&] { document.EditHue(12, Climb(12), QStringLiteral("Edit")); }, PlantedProblems - 2,
            0, 0},
        {"two hues before the loop turns", {},
            [&] {
                document.EditHue(2, Climb(2), QStringLiteral("Edit"));
                document.EditHue(9, Climb(9), QStringLiteral("Edit"));
            },
            PlantedProblems - 3, 0, 0},
        {"many hues", {}, clearMany, 0, 1, 2},
        {"two hues far apart, which together are many", {},
            [&] {
                document.EditHue(2, Climb(2), QStringLiteral("Edit"));
                document.EditHue(7999, THueValue {}, QStringLiteral("Edit"));
            },
            PlantedProblems - 1, 1, 2},
        {"undo of many hues", clearMany, [&] { document.UndoStack()->undo(); }, PlantedProblems, 1, 2},
        {"a shrink", {}, [&] { document.Resize(1); }, 3, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        document.New(1000);
        document.ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
        if (c.before)
            c.before();
        QCoreApplication::processEvents();
        const int problems = list->rowCount();
        ASSERT_EQ(problems, c.before ? 0 : PlantedProblems);
        indexes.clear();
        runs = resets = 0;

        c.edit();
        EXPECT_TRUE(indexes.empty()) << "a check ran inside the undo stack's push";
        EXPECT_EQ(list->rowCount(), problems);

        QCoreApplication::processEvents();
        EXPECT_EQ(list->rowCount(), c.problems);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(resets, c.resets);
        EXPECT_GT(int(indexes.size()), runs) << "the list did not change";
        for (const int index : indexes)
            EXPECT_EQ(index, document.UndoStack()->index());
    }
}

// While checks are off, edits leave nothing to do; a table of its own drops a re-check that was waiting.
TEST(ProblemsRecheck, NothingWaitsWhileChecksAreOffOrAfterANewTable)
{
    QWidget window;
    THueDocument document;
    THuesGrid grid(document, &window);
    int runs = 0;
    const auto run = [&](const QString &, const std::function<void(TProgress &)> &job, TWorkLength) {
        ++runs;
        TProgress progress;
        job(progress);
    };
    TfrmProblems dock(document, grid, &window, run);
    const QAbstractItemModel *list = Child<QAbstractItemView>(&dock, "lstProblems")->model();
    document.New(1000);
    document.ClearHues(0, 8000, QStringLiteral("Clear"));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    dock.SetChecking(true);
    EXPECT_EQ(runs, 1);
    document.ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
    document.ClearHues(0, 8000, QStringLiteral("Clear"));
    document.New(1); // checked as a whole at once
    EXPECT_EQ(runs, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(list->rowCount(), 0);
}
