// The Problems dock's list on a table of a few thousand hues: its rows against a fresh whole check
// after edits of every sort, with each filter; what an edit changes of it; and what the dock says
// while no answer is known.

#include "GuiTestSupport.h"
#include "PlantedRamps.h"

#include "analysis/ProblemText.h"
#include "app/Commands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "app/ProblemsDock.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

using namespace tint;
using namespace tint::test;

namespace {

// Hues among which copies are many: exact and near copies of the planted ramps and of ramps of
// random colours, in groups of about ten on a table of a few thousand (so that an edit of a few hues
// is re-checked on the spot), and hues of random colours of their own; the random ones have steps of
// every kind.
constexpr quint32 Bases = 144;
THueValue BaseHue(quint32 base)
{
    static const std::vector<THueValue> planted = Ramps(true);
    if (base < planted.size())
        return planted[base];
    std::mt19937 colors(base);
    THueValue hue = planted[0];
    for (Color15 &color : hue.Colors)
        color = Color15(colors() & 0x7fff);
    return hue;
}

std::vector<THueValue> MixedHues(std::size_t count, std::mt19937 &random)
{
    std::vector<THueValue> hues;
    for (std::size_t h = 0; h < count; ++h) {
        THueValue hue = BaseHue(random() % Bases);
        hue.Name = QString();
        if (const auto sort = random() % 3; sort == 1) {
            hue.Colors[random() % ColorsPerHue] ^= 1;
        } else if (sort == 2) {
            for (Color15 &color : hue.Colors)
                color = Color15(random() & 0x7fff);
        }
        hues.push_back(hue);
    }
    return hues;
}

// A check's problems through a filter: of kinds, and of hue alone when it is not -1.
struct TExpected
{
    std::vector<THueProblem> problems;
    QStringList lines;
};

std::vector<THueProblem> FreshCheck(const THueTable &table)
{
    THueChecker fresh;
    fresh.CheckAll(table);
    return fresh.Problems();
}

TExpected Filtered(const std::vector<THueProblem> &problems, TProblemKinds kinds, qint64 hue)
{
    TExpected expected;
    for (const THueProblem &p : problems) {
        if ((kinds & KindBit(p.kind)) != 0 && (hue < 0 || p.hue == hue)) {
            expected.problems.push_back(p);
            expected.lines << ProblemText(p);
        }
    }
    return expected;
}

QStringList LinesOf(const QAbstractItemModel &model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row)
        lines << model.index(row, 0).data().toString();
    return lines;
}

// A ramp far from every planted one, of no problem itself.
THueValue Falling()
{
    THueValue hue;
    for (int i = 0; i < ColorsPerHue; ++i)
        hue.Colors[std::size_t(i)] = MakeColor15(31 - i, 20, 31 - i / 2);
    return hue;
}

// The lines of each hue.
std::map<qint64, QStringList> ByHue(const TExpected &expected)
{
    std::map<qint64, QStringList> hues;
    for (std::size_t k = 0; k < expected.problems.size(); ++k)
        hues[expected.problems[k].hue] << expected.lines[qsizetype(k)];
    return hues;
}

class ProblemList : public TShownMainWindow
{
protected:
    ProblemList()
        : TShownMainWindow(TWindowFont::Design)
    { }

    THueDocument &Document() { return *window.Document(); }
    QAbstractItemModel &Model() { return *Child<QAbstractItemView>(&window, "lstProblems")->model(); }
    QComboBox *Kind() { return Child<QComboBox>(&window, "cboProblemKind"); }
    QCheckBox *ThisHue() { return Child<QCheckBox>(&window, "chkThisHueOnly"); }
    QString Summary() { return Child<QLabel>(&window, "lblProblems")->text(); }
    TProblemKinds Kinds() { return TProblemKinds(Kind()->currentData().toUInt()); }
    // The planted ramps at 0-15 and copies of one ramp from 2000 on, with the dock shown.
    void ShowPlantedAndCopies(std::size_t copies)
    {
        Document().New(1000);
        Document().ReplaceHues(2000, std::vector<THueValue>(copies, Falling()), QStringLiteral("Copies"));
        Document().ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
        Action("actProblems")->trigger();
        QCoreApplication::processEvents();
    }
    qint64 OnlyHue() { return ThisHue()->isChecked() ? window.Grid().Row() : -1; }
};

} // namespace

// After edits of one hue, of a few, growths and shrinks, undo and redo and a Clear of every hue, the
// list holds the lines of a whole check made afresh, in its order, through each filter. An edit of a
// few hues changes their rows alone: the list is not made again, and every row of another hue keeps
// its index, moved by the rows inserted or removed before it.
TEST_F(ProblemList, RowsAreThoseOfAFreshCheckAfterEveryEdit)
{
    std::mt19937 random(30);
    constexpr int Blocks = 240;
    Document().New(Blocks);
    Document().ReplaceHues(0, MixedHues(Blocks * 8, random), QStringLiteral("Plant"));
    Document().UndoStack()->clear();
    Action("actProblems")->trigger();
    QCoreApplication::processEvents();

    std::vector<THueProblem> problems = FreshCheck(Document().Table());
    const auto value = [&] { return MixedHues(1, random).front(); };
    // A hue of the second half with no copy yet, of which a copy in the first half adds a row far
    // after the edited one's.
    const auto loneHue = [&] {
        for (;;) {
            const qint64 half = Document().Table().HueCount() / 2;
            const qint64 hue = half + qint64(random() % quint32(half));
            if (std::none_of(problems.begin(), problems.end(),
                    [hue](const THueProblem &p) { return p.hue == hue && p.kind == TProblemKind::NearCopy; }))
                return hue;
        }
    };
    const auto anyHue = [&] { return qint64(random() % quint32(Document().Table().HueCount())); };
    const struct
    {
        const char *name;
        std::function<void()> edit;
        bool few; // re-checked on the spot
    } edits[] = {
        {"one hue", [&] { Document().EditHue(anyHue(), value(), QStringLiteral("Edit")); }, true},
        {"one hue a copy of another",
            [&] { Document().EditHue(anyHue(), Document().Hue(anyHue()), QStringLiteral("Edit")); }, true},
        {"one hue a copy of a lone one, which gains a row too",
            [&] {
                const qint64 hue = qint64(random() % quint32(Document().Table().HueCount() / 2));
                Document().EditHue(hue, Document().Hue(loneHue()), QStringLiteral("Edit"));
            },
            true},
        {"a few hues",
            [&] {
                const qint64 first = anyHue();
                const qint64 count
                    = std::min<qint64>(1 + random() % 6, Document().Table().HueCount() - first);
                Document().ReplaceHues(first, MixedHues(std::size_t(count), random), QStringLiteral("Paste"));
            },
            true},
        {"growth", [&] { Document().Resize(Document().Table().HueCount() / 8 + 1 + random() % 2); }, true},
        {"shrink", [&] { Document().Resize(Document().Table().HueCount() / 8 - 1 - random() % 2); }, true},
        {"undo", [&] { Document().UndoStack()->undo(); }, true},
        {"redo", [&] { Document().UndoStack()->redo(); }, true},
    };
    const struct
    {
        int kind; // in the combo box
        bool thisHue;
    } filters[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {0, true}, {4, true}};

    for (int step = 0; step < 28; ++step) {
        const auto &filter = filters[std::size_t(step) % std::size(filters)];
        window.Grid().SetRow(qint64(random() % 256)); // where no shrink reaches
        Kind()->setCurrentIndex(filter.kind);
        ThisHue()->setChecked(filter.thisHue);
        const TExpected before = Filtered(problems, Kinds(), OnlyHue());
        ASSERT_EQ(LinesOf(Model()), before.lines) << "step " << step << ", the filter";
        std::vector<std::pair<QPersistentModelIndex, qint64>> rows;
        for (int row = 0; row < Model().rowCount(); ++row)
            rows.emplace_back(Model().index(row, 0), before.problems[std::size_t(row)].hue);

        const auto &edit = edits[random() % std::size(edits)];
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << edit.name << ", kind " << filter.kind
                                        << (filter.thisHue ? ", this hue only" : ""));
        QSignalSpy resets(&Model(), &QAbstractItemModel::modelReset);
        edit.edit();
        QCoreApplication::processEvents(); // the re-check follows once the event loop turns
        problems = FreshCheck(Document().Table());
        const TExpected after = Filtered(problems, Kinds(), OnlyHue());
        ASSERT_EQ(LinesOf(Model()), after.lines);
        EXPECT_EQ(Summary() == "No problems found", problems.empty());
        if (!edit.few)
            continue;
        EXPECT_EQ(resets.count(), 0);
        const std::map<qint64, QStringList> was = ByHue(before);
        const std::map<qint64, QStringList> now = ByHue(after);
        for (const auto &[index, hue] : rows) {
            const auto kept = now.find(hue);
            if (kept == now.end() || kept->second != was.at(hue))
                continue; // a hue whose problems changed
            ASSERT_TRUE(index.isValid()) << "hue " << hue;
            EXPECT_EQ(after.problems[std::size_t(index.row())].hue, hue) << "row " << index.row();
        }
    }

    // A Clear of every hue, its undo and redo are checked whole, and give a fresh check's lines.
    Kind()->setCurrentIndex(0);
    ThisHue()->setChecked(false);
    const QStringList planted = Filtered(problems, AllProblemKinds, -1).lines;
    Action("actSelectAll")->trigger();
    Action("actClear")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(LinesOf(Model()).isEmpty());
    EXPECT_EQ(Summary(), "No problems found");
    for (const bool undo : {true, false, true}) {
        undo ? Document().UndoStack()->undo() : Document().UndoStack()->redo();
        QCoreApplication::processEvents();
        EXPECT_EQ(LinesOf(Model()), undo ? planted : QStringList());
    }
}

// The filter: a kind by its name, and "This hue only", which follows the grid's current hue. The count
// says how many of all are shown; F8 and Shift+F8 go through the rows shown. Both are reached from the
// keyboard by their labels.
TEST_F(ProblemList, TheFilterShowsOneKindOrTheCurrentHue)
{
    Document().New(2);
    Document().ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
    Action("actProblems")->trigger();
    QCoreApplication::processEvents();
    QStringList kinds;
    for (int k = 0; k < Kind()->count(); ++k)
        kinds << Kind()->itemText(k);
    EXPECT_EQ(kinds, (QStringList {"All problems", "Collapsed", "Reversed", "Jump", "Near-copy"}));

    THuesGrid &grid = window.Grid();
    const struct
    {
        int kind;
        bool thisHue;
        qint64 row;
        QStringList lines;
        QString summary;
    } cases[] = {
        {4, false, 0, {PlantedLines[1], PlantedLines[6]}, "2 of 7 problems shown"},
        {2, false, 0, {PlantedLines[2], PlantedLines[3], PlantedLines[4]}, "3 of 7 problems shown"},
        {0, true, 9, {PlantedLines[4], PlantedLines[5]}, "2 of 7 problems shown"},
        {0, true, 5, {PlantedLines[2], PlantedLines[3]}, "2 of 7 problems shown"},
        {3, true, 5, {}, "0 of 7 problems shown"},
        {0, false, 0, PlantedLines, "7 problems"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " row " << c.row);
        grid.SetRow(c.row);
        Kind()->setCurrentIndex(c.kind);
        ThisHue()->setChecked(c.thisHue);
        EXPECT_EQ(LinesOf(Model()), c.lines);
        EXPECT_EQ(Summary(), c.summary);
    }

    // Near-copies alone: F8 goes from hue 3's to hue 12's and wraps, past the problems of other kinds.
    Kind()->setCurrentIndex(4);
    grid.SetRow(0);
    for (const qint64 row : {3, 12, 3}) {
        window.Problems().GoToNext(true);
        EXPECT_EQ(grid.Row(), row);
    }
    window.Problems().GoToNext(false);
    EXPECT_EQ(grid.Row(), 12);

    // The labels' keys reach them; Space checks the box.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid.setFocus();
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Kind());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(Kind()->currentIndex(), 0);
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThisHue()->isChecked(); })); // a key clicks it a moment later
    EXPECT_EQ(LinesOf(Model()), (QStringList {PlantedLines[6]})); // hue 12's
}

// The current problem stays current while edits elsewhere insert and remove rows before it, and while
// an edit of its own hue keeps it.
TEST_F(ProblemList, TheCurrentProblemStaysCurrent)
{
    Document().New(2);
    Document().ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
    Action("actProblems")->trigger();
    QCoreApplication::processEvents();
    QAbstractItemView *list = Child<QAbstractItemView>(&window, "lstProblems");
    THueValue nine = Ramps(true)[9];
    std::swap(nine.Colors[20], nine.Colors[24]); // reversed there too, beside the stray blue
    const struct
    {
        const char *what;
        std::function<void()> edit;
    } edits[] = {
        {"the rows before it go", [&] { Document().EditHue(5, Climb(5), QStringLiteral("Edit")); }},
        {"rows before it come", [&] { Document().UndoStack()->undo(); }},
        {"its hue has more problems", [&] { Document().EditHue(9, nine, QStringLiteral("Edit")); }},
        {"and fewer", [&] { Document().UndoStack()->undo(); }},
    };
    list->setCurrentIndex(Model().index(int(PlantedLines.indexOf(PlantedLines[5])), 0)); // hue 9's jump
    for (const auto &e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->currentIndex().data().toString(), PlantedLines[5]);
    }
}

namespace {

// The dock alone, with a runner that the test steers: it notes what the dock shows while the check
// runs, cancels it or runs out of memory in it.
class ProblemsDockRun : public ::testing::Test
{
protected:
    enum class TEnd
    {
        Finish,
        Cancel,
        RunOutOfMemory,
    };

    ProblemsDockRun()
        : grid(document, &window)
        , dock(document, grid, &window,
              [this](const QString &, const std::function<void(TProgress &)> &job, TWorkLength) { Run(job); })
    {
        dock.AddTo(&menu);
        summary = Child<QLabel>(&dock, "lblProblems");
        list = Child<QAbstractItemView>(&dock, "lstProblems")->model();
    }

    // The planted ramps, and with `copies` more than a thousand copies of one ramp: a re-check of one
    // of them is too large for a frame.
    void Plant(bool copies)
    {
        document.New(1000);
        if (copies)
            document.ReplaceHues(2000, std::vector<THueValue>(1030, Falling()), QStringLiteral("Copies"));
        document.ReplaceHues(0, Ramps(true), QStringLiteral("Plant"));
        document.UndoStack()->clear();
    }

    int FreshRows() const { return int(FreshCheck(document.Table()).size()); }

    void Run(const std::function<void(TProgress &)> &job)
    {
        ++runs;
        // What the dock shows meanwhile: the grid must read no checker the job may be changing.
        during << summary->text() + QStringLiteral(", rows %1, ").arg(list->rowCount())
                + grid.ToolTipText(0, 2);
        TProgress progress;
        progress.Cancel = end == TEnd::Cancel;
        if (end == TEnd::RunOutOfMemory) {
            // Far more memory than any machine has: a real std::bad_alloc, as a sanitized build gives it
            // too (its operator new would abort instead).
            const QByteArray huge(qsizetype(1) << 62, Qt::Uninitialized);
            throw std::logic_error("memory did not run out: " + std::to_string(huge.size()));
        }
        job(progress);
    }

    QWidget window;
    THueDocument document;
    THuesGrid grid;
    TfrmProblems dock;
    QMenu menu;
    const QLabel *summary = nullptr;
    const QAbstractItemModel *list = nullptr;
    TEnd end = TEnd::Finish;
    int runs = 0;
    QStringList during;
};

} // namespace

// While a check runs the dock says "Checking...", lists nothing and the grid marks nothing; a
// cancelled one says so, and memory that runs out in it names the work in the error box. Neither ever
// says "No problems found". So for a whole check, a Clear of half the hues (checked whole), and a
// shrink and an edit of one hue that rebuild a group of more than a thousand (on the worker).
TEST_F(ProblemsDockRun, NoAnswerIsNeverNoProblems)
{
    const struct
    {
        const char *what;
        bool whole;
        bool copies;
        std::function<void()> check;
    } checks[] = {
        {"whole", true, false, [&] { RunCommand(&window, [&] { dock.SetChecking(true); }); }},
        {"many hues", false, false,
            [&] {
                document.ClearHues(4000, 4000, QStringLiteral("Clear"));
                QCoreApplication::processEvents();
            }},
        {"a shrink that drops some of a thousand copies", false, true,
            [&] {
                document.Resize(375);
                QCoreApplication::processEvents();
            }},
        {"one hue of a thousand copies", false, true,
            [&] {
                document.EditHue(2500, Climb(8), QStringLiteral("Edit"));
                QCoreApplication::processEvents();
            }},
    };
    const struct
    {
        TEnd end;
        QString box;
        QString summary;
    } ends[] = {
        {TEnd::Finish, {}, {}},
        {TEnd::Cancel, {}, "The check was cancelled."},
        {TEnd::RunOutOfMemory, "Not enough memory to check the hues.", "The check did not finish."},
    };
    for (const auto &c : checks) {
        for (const auto &e : ends) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << int(e.end));
            dock.SetChecking(false);
            end = TEnd::Finish;
            Plant(c.copies);
            if (!c.whole)
                dock.SetChecking(true);
            ASSERT_EQ(list->rowCount(), c.whole ? 0 : FreshRows());
            runs = 0;
            during.clear();
            end = e.end;
            const auto box = e.box.isEmpty() ? nullptr : AnswerNextBox("OK");
            c.check();
            ASSERT_EQ(runs, 1);
            EXPECT_EQ(during, (QStringList {"Checking..., rows 0, Sunset"}));
            if (box) {
                EXPECT_EQ(box->text, e.box);
            }
            if (e.end == TEnd::Finish) {
                EXPECT_EQ(list->rowCount(), FreshRows());
                EXPECT_NE(summary->text(), "No problems found");
                EXPECT_EQ(
                    grid.ToolTipText(0, 2), "Sunset\n" + PlantedLines[0].section(QStringLiteral(" ("), 0, 0));
            } else {
                EXPECT_EQ(summary->text(), e.summary);
                EXPECT_EQ(list->rowCount(), 0);
                EXPECT_EQ(grid.ToolTipText(0, 2), "Sunset");
            }
        }
    }
}

// An edit that makes a hue outside a group of a few thousand copies one of them brings the group in
// whole: too large a recheck for a frame, it runs on the worker, as does the undo that takes the hue
// out again, and the list is a whole check's after each.
TEST_F(ProblemsDockRun, AnEditThatJoinsALargeGroupIsRecheckedOnTheWorker)
{
    constexpr int Copies = 2000;
    THueValue near = Falling();
    near.Colors[5] ^= 1;
    const struct
    {
        const char *what;
        std::function<void()> edit;
        std::optional<bool> exact; // of what copy hue 100 is of the group's hues after it, if any
    } edits[] = {
        {"a near-copy", [&] { document.EditHue(100, near, QStringLiteral("Edit")); }, false},
        {"undone", [&] { document.UndoStack()->undo(); }, std::nullopt},
        {"an exact copy", [&] { document.EditHue(100, Falling(), QStringLiteral("Edit")); }, true},
        {"undone", [&] { document.UndoStack()->undo(); }, std::nullopt},
    };
    document.New(1000);
    document.ReplaceHues(2000, std::vector<THueValue>(Copies, Falling()), QStringLiteral("Copies"));
    document.EditHue(100, Climb(3), QStringLiteral("Edit"));
    document.UndoStack()->clear();
    dock.SetChecking(true);
    for (const auto &e : edits) {
        SCOPED_TRACE(e.what);
        runs = 0;
        e.edit();
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
        const std::vector<THueProblem> problems = FreshCheck(document.Table());
        const auto joined = std::find_if(problems.begin(), problems.end(),
            [](const THueProblem &p) { return p.hue == 100 && p.kind == TProblemKind::NearCopy; });
        ASSERT_EQ(joined != problems.end(), e.exact.has_value());
        if (e.exact) {
            EXPECT_EQ(joined->exact, *e.exact);
            EXPECT_EQ(joined->count, Copies);
        }
        EXPECT_EQ(LinesOf(*list), Filtered(problems, AllProblemKinds, -1).lines);
    }
}

// A re-check on the worker lets go of the list while it runs and makes it again after: the list
// shows the same problems at its top, and the current one is current again, moved up by the row that
// went before them.
TEST_F(ProblemList, ARecheckOnTheWorkerKeepsTheListsPlace)
{
    ShowPlantedAndCopies(1030);
    auto *list = Child<QAbstractItemView>(&window, "lstProblems");
    ASSERT_EQ(Model().rowCount(), int(PlantedLines.size()) + 1030);
    list->scrollTo(Model().index(800, 0), QAbstractItemView::PositionAtTop);
    list->setCurrentIndex(Model().index(805, 0));
    const QString top = list->indexAt(QPoint(0, 0)).data().toString().section(QLatin1Char(' '), 0, 1);
    const QString current = list->currentIndex().data().toString().section(QLatin1Char(' '), 0, 1);
    QSignalSpy resets(&Model(), &QAbstractItemModel::modelReset);

    Document().EditHue(2100, THueValue {}, QStringLiteral("Clear")); // one copy fewer, before them
    QCoreApplication::processEvents();
    EXPECT_GT(resets.count(), 0);
    EXPECT_EQ(Model().rowCount(), int(PlantedLines.size()) + 1029);
    EXPECT_EQ(list->indexAt(QPoint(0, 0)).row(), 799);
    EXPECT_EQ(list->indexAt(QPoint(0, 0)).data().toString().section(QLatin1Char(' '), 0, 1), top);
    EXPECT_EQ(list->currentIndex().row(), 804);
    EXPECT_EQ(list->currentIndex().data().toString().section(QLatin1Char(' '), 0, 1), current);
}

// The list's keys: Up and Down, Page Up and Page Down, Home and End move the current problem and keep
// it in view; Enter goes to its hue.
TEST_F(ProblemList, KeysMoveThroughTheListAndEnterGoesToTheHue)
{
    ShowPlantedAndCopies(100);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *list = Child<QAbstractItemView>(&window, "lstProblems");
    list->setFocus();
    const int last = Model().rowCount() - 1;
    const int page = list->viewport()->height() / list->visualRect(Model().index(0, 0)).height();
    ASSERT_GT(page, 1);
    const struct
    {
        Qt::Key key;
        int row;
    } steps[] = {
        {Qt::Key_Home, 0},
        {Qt::Key_Down, 1},
        {Qt::Key_Down, 2},
        {Qt::Key_Up, 1},
        {Qt::Key_PageDown, 1 + page},
        {Qt::Key_End, last},
        {Qt::Key_Down, last},
        {Qt::Key_PageUp, last - page},
        {Qt::Key_Home, 0},
        {Qt::Key_Up, 0},
    };
    for (const auto &s : steps) {
        QTest::keyClick(list, s.key);
        ASSERT_EQ(list->currentIndex().row(), s.row) << QKeySequence(s.key).toString().toStdString();
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    }
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(window.Grid().Row(), 2099); // the last copy
}
