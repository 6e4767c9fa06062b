// Long jobs of the main window (an import, an export, the read of a big file): however they are
// stopped they change nothing, and while one runs only its progress dialog takes input.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

enum class TJob
{
    Import,
    Export,
};

enum class TStop
{
    CancelAtOnce, // as soon as the progress dialog shows
    CancelOnceTheBarMoved,
    CloseTheWindow, // before the dialog shows
};

struct JobStopCase
{
    const char *name;
    TJob job;
    TStop stop;
};

void PrintTo(const JobStopCase &c, std::ostream *out)
{
    *out << c.name;
}

// Hues enough that importing or exporting them takes seconds, so that the dialog shows and its bar
// moves long before the end.
constexpr int JobBlocks = 112500;
constexpr int JobHues = JobBlocks * 8;
constexpr TPaletteFormat GplFormat = TPaletteFormat::Gpl;

// A hex list of `hues` grey hues.
QByteArray HexPalette(int hues)
{
    return QByteArray("808080\n").repeated(qsizetype(hues) * ColorsPerHue);
}

// Drops the file on the window, as a file manager does.
void DropFile(QWidget &window, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
}

class MainWindowJob : public MainWindow, public ::testing::WithParamInterface<JobStopCase>
{
protected:
    void RunJob(TJob job, const QString &palette)
    {
        if (job == TJob::Import)
            window.Exchange().ImportHues(palette);
        else
            window.Exchange().ExportHues(palette, GplFormat, 0, JobHues);
    }

    QObject context; // ends the dialog watch with the test
};

} // namespace

// However the job is stopped, it changes nothing: no palette file, no hue of the table. An Open (a
// drop) and a Quit that come while it winds down wait until it has stopped, then run as usual.
TEST_P(MainWindowJob, AStoppedJobChangesNothingAndOpenAndQuitWaitForIt)
{
    const JobStopCase c = GetParam();
    const QByteArray content = NumberedTable(JobBlocks);
    const QString big = MakeFile("big.mul", content);
    const QString other = MakeFile("other.mul", NumberedTable(2));
    window.Files().OpenFile(big);
    const QString palette
        = c.job == TJob::Import ? MakeFile("big.hex", HexPalette(JobHues)) : dir.Path("big.gpl");

    const auto openAndQuit = [&] {
        DropFile(window, other);
        window.close();
    };
    if (c.stop == TStop::CloseTheWindow) {
        QTimer::singleShot(100, &context, openAndQuit);
    } else {
        OnProgressDialog(&context, c.stop == TStop::CancelOnceTheBarMoved, [&](QProgressDialog *dialog) {
            QPushButton *cancel = dialog->findChild<QPushButton *>();
            ASSERT_NE(cancel, nullptr);
            cancel->click();
            openAndQuit();
        });
    }
    EXPECT_THROW(RunJob(c.job, palette), TintCancelled);

    // Nothing has changed, and neither the Open nor the Quit has run yet.
    EXPECT_EQ(window.FileName(), big);
    EXPECT_FALSE(window.Modified());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(Action("actUndo")->isEnabled()); // no hue was written
    const QStringList files = QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(files.contains("big.gpl"));
    EXPECT_EQ(files.size(), c.job == TJob::Import ? 3 : 2);

    // Then the drop opens its file, and the window closes without a question: nothing is modified.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(window.FileName(), other);
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(ReadAll(big), content);
}

INSTANTIATE_TEST_SUITE_P(Stops, MainWindowJob,
    ::testing::Values(JobStopCase {"ImportCancelledAtOnce", TJob::Import, TStop::CancelAtOnce},
        JobStopCase {"ImportCancelledOnceTheBarMoved", TJob::Import, TStop::CancelOnceTheBarMoved},
        JobStopCase {"ImportStoppedByClosing", TJob::Import, TStop::CloseTheWindow},
        JobStopCase {"ExportCancelledAtOnce", TJob::Export, TStop::CancelAtOnce},
        JobStopCase {"ExportCancelledOnceTheBarMoved", TJob::Export, TStop::CancelOnceTheBarMoved},
        JobStopCase {"ExportStoppedByClosing", TJob::Export, TStop::CloseTheWindow}),
    [](const auto &info) { return std::string(info.param.name); });

// A file too big to be read at once is read on the worker, and a close that comes meanwhile stops
// the read: the window keeps the table it had, and closes once the read has stopped. A busy machine
// may let the read end before the worker looks at the cancel; the table is then whole, and it is
// tried again.
TEST_F(MainWindow, AStoppedOpenOfABigFileChangesNothing)
{
    const QString small = MakeFile("small.mul", NumberedTable(1));
    const QString big = MakeFile("big.mul", NumberedTable(JobBlocks));
    constexpr int Tries = 5;
    int stopped = 0;
    for (int attempt = 0; attempt < Tries && stopped == 0; ++attempt) {
        window.show();
        window.Files().OpenFile(small);
        QCoreApplication::postEvent(&window, new QCloseEvent);
        try {
            window.Files().OpenFile(big);
            EXPECT_EQ(Grid()->RowCount(), JobHues);
        } catch (const TintCancelled &) {
            ++stopped;
            EXPECT_EQ(window.FileName(), small);
            EXPECT_EQ(Grid()->RowCount(), 8);
            EXPECT_FALSE(window.Modified());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    }
    EXPECT_EQ(stopped, 1) << "the open never stopped";
}

// Closing during a job stops it first; then the window asks about the unsaved changes as always.
TEST_F(MainWindow, ClosingDuringAJobStopsItThenAsksAboutUnsavedChanges)
{
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    window.SetModified(true);
    QObject context;
    QTimer::singleShot(100, &context, [&] { window.close(); });
    EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
    EXPECT_TRUE(window.isVisible());
    const auto box = AnswerNextBox("&No");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(box->text, "Would you like to save your changes?");
    EXPECT_FALSE(QFileInfo::exists(dir.Path("big.gpl")));
}

// A key of the Quit command during a job is a close, on the window as on the progress dialog: the
// job stops, then the window closes through its close check, which asks nothing here.
TEST_F(MainWindow, TheQuitKeyDuringAJobStopsItThenClosesTheWindow)
{
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    for (const bool onTheDialog : {false, true}) {
        SCOPED_TRACE(onTheDialog);
        window.show();
        QObject context;
        OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
            QWidget *target = onTheDialog ? static_cast<QWidget *>(dialog) : Grid();
            QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
        });
        EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
        EXPECT_FALSE(QFileInfo::exists(dir.Path("big.gpl")));
    }
}

// While the progress dialog is up it alone takes input, as a modal dialog would, though it blocks
// no window: a key or a click on the grid does nothing, and the job runs on until its Cancel.
TEST_F(MainWindow, DuringAJobOnlyTheProgressDialogTakesInput)
{
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    const qint64 before = Grid()->Row();
    qint64 during = -2;
    QObject context;
    OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QTest::keyClick(Grid(), Qt::Key_Down);
        QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, QPoint(40, 60));
        during = Grid()->Row();
        EXPECT_TRUE(dialog->isVisible());
        dialog->findChild<QPushButton *>()->click();
    });
    EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
    EXPECT_EQ(during, before);
    EXPECT_EQ(Grid()->Row(), before);
    EXPECT_TRUE(window.isVisible());
}

// CancelWorkFor stops the job of a widget's window and says so; the window stays open. With no job
// it does nothing.
TEST_F(MainWindow, CancelWorkForStopsTheWindowsJobAndLeavesTheWindowOpen)
{
    EXPECT_FALSE(CancelWorkFor(&window));
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    bool cancelled = false;
    QObject context;
    QTimer::singleShot(100, &context, [&] { cancelled = CancelWorkFor(Grid()); });
    EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
    EXPECT_TRUE(cancelled);
    QTest::qWait(50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(CancelWorkFor(&window));
}
