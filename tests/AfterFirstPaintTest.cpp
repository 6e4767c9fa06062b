// What start-up leaves until a window has been painted: the job runs after that paint, not before
// and not without one, and the recent files are there once read, whichever way the read comes.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/Hues.h"
#include "platform/AfterPaint.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tint;
using namespace tint::test;

namespace {

// Counts the paints a widget is sent.
class TPaintCount : public QObject
{
public:
    // Being a child of the watched widget, it is deleted along with it.
    explicit TPaintCount(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The bool adds 1 only for a Paint; returning false lets every event through to the
        // widget.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(AfterPaint, AJobRunsOnceAfterTheNextPaintUnlessItsContextWentFirst)
{
    QWidget widget;
    widget.resize(120, 80);
    const auto *paints = new TPaintCount(&widget);
    QObject context;
    int runs = 0;
    int paintsBeforeRun = -1;
    RunAfterNextPaint(&context, [&] {
        ++runs;
        paintsBeforeRun = paints->count;
    });
    auto gone = std::make_unique<QObject>();
    bool goneRan = false;
    // A job whose context is destroyed before any paint must never run.
    RunAfterNextPaint(gone.get(), [&] { goneRan = true; });
    // Pending events are delivered while the widget is still hidden, so nothing is painted and no
    // job may run.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "nothing has been painted";

    // The second context goes before the first paint, so its job must be dropped.
    gone.reset();
    widget.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    // At least one paint was counted when the job ran, which shows it ran after a paint.
    EXPECT_GE(paintsBeforeRun, 1);
    // A further paint must not run the job a second time.
    widget.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints->count > paintsBeforeRun; }));
    // Lets anything queued behind that paint run before the run count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(goneRan);
}

namespace {

// How each case brings about the read of the stored recent files.
enum class TRead
{
    FileMenuShown, // before any paint
    WindowPainted,
    WindowGone, // never painted: what was held is stored all the same
};

struct RecentCase
{
    const char *name;
    TRead read;
    bool openFirst; // a file is opened before the read
};

// Makes gtest print each case by its name field.
void PrintTo(const RecentCase &c, std::ostream *out)
{
    *out << c.name;
}

class RecentFilesRead : public ::testing::TestWithParam<RecentCase>
{
protected:
    // Three one-table files exist, and the settings hold a and b as the stored recent list.
    void SetUp() override
    {
        WriteAll(dir.Path("a.mul"), NumberedTable(1));
        WriteAll(dir.Path("b.mul"), NumberedTable(1));
        WriteAll(dir.Path("c.mul"), NumberedTable(1));
        QSettings().setValue("RecentFiles", QStringList {dir.Path("a.mul"), dir.Path("b.mul")});
    }

    static QStringList Texts(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text();
        return texts;
    }

    ScratchDir dir;
};

} // namespace

TEST_P(RecentFilesRead, OpenRecentListsTheStoredFilesWithTheOnesOpenedMeanwhileInFront)
{
    const RecentCase c = GetParam();
    const QStringList stored {dir.Path("a.mul"), dir.Path("b.mul")};
    // A file opened before the read, here c, goes in front of the stored a and b.
    const QStringList expected
        = c.openFirst ? QStringList {dir.Path("c.mul"), dir.Path("a.mul"), dir.Path("b.mul")} : stored;
    auto window = std::make_unique<TfrmHues>();
    QMenu *recent = Child<QMenu>(window.get(), "mnuRecent");
    if (c.openFirst)
        window->Files().OpenFile(dir.Path("c.mul"));
    // Not read yet: the settings wait for the first paint, a file opened meanwhile with them.
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_EQ(QSettings().value("RecentFiles").toStringList(), stored);

    switch (c.read) {
    case TRead::FileMenuShown: {
        // The menu bar's first menu is taken as File; the test expects that popping it up once
        // reads the list.
        QMenu *file = window->menuBar()->actions().constFirst()->menu();
        file->popup(QPoint(0, 0));
        file->hide();
        break;
    }
    case TRead::WindowPainted:
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The read comes some time after exposure, so the test polls for the menu to fill.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recent->actions().isEmpty(); }));
        break;
    case TRead::WindowGone:
        window.reset();
        // Destroying a window that was never painted must still store c ahead of a and b.
        EXPECT_EQ(QSettings().value("RecentFiles").toStringList(), expected);
        return;
    }
    QStringList texts;
    // With an open first this expects "&1 c.mul", "&2 a.mul", "&3 b.mul": the accelerator number,
    // then the file name alone.
    for (int i = 0; i < expected.size(); ++i)
        texts << QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(expected[i]).fileName());
    EXPECT_EQ(Texts(recent), texts);
    EXPECT_TRUE(recent->isEnabled());
    EXPECT_EQ(QSettings().value("RecentFiles").toStringList(), expected);
}

// Five cases, with no plain WindowGone case; the last argument names each instance by its name
// field.
INSTANTIATE_TEST_SUITE_P(Reads, RecentFilesRead,
    ::testing::Values(RecentCase {"FileMenuShown", TRead::FileMenuShown, false},
        RecentCase {"FileMenuShownAfterAnOpen", TRead::FileMenuShown, true},
        RecentCase {"WindowPainted", TRead::WindowPainted, false},
        RecentCase {"WindowPaintedAfterAnOpen", TRead::WindowPainted, true},
        RecentCase {"WindowGoneAfterAnOpen", TRead::WindowGone, true}),
    [](const auto &info) { return std::string(info.param.name); });
