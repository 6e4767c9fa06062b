// The one progress runner: a dialog for long work whose Cancel stops it, over a modal dialog too,
// nothing for short work, and what the work throws passed on.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "base/Progress.h"
#include "base/TintError.h"
#include "platform/ProgressRun.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace tint;
using namespace tint::test;

TEST(ProgressRun, LongWorkShowsADialogWhoseCancelStopsIt)
{
    QString label;
    QObject context;
    OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
        EXPECT_FALSE(dialog->isModal());
        label = dialog->labelText();
        QPushButton *cancel = dialog->findChild<QPushButton *>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    EXPECT_THROW(RunWithProgress(nullptr, "Opening big.mul...",
                     [](TProgress &progress) {
                         progress.Total = 100;
                         while (!progress.Cancel)
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         throw TintCancelled();
                     }),
        TintCancelled);
    EXPECT_EQ(label, "Opening big.mul...");
}

// Work that a modal dialog runs (the Find Colour dialog's search) gets a modal progress dialog, one
// that the running dialog does not block: a click on its Cancel is heard.
TEST(ProgressRun, WorkRunFromAModalDialogShowsAProgressDialogOverIt)
{
    QWidget window;
    window.show();
    QDialog running(&window);
    bool cancelled = false;
    QTimer::singleShot(0, &running, [&] {
        QObject context;
        OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
        try {
            RunWithProgress(&window, "x", [](TProgress &progress) {
                progress.Total = 100;
                QElapsedTimer clock;
                clock.start();
                // Gives up after a while, so that an unheard Cancel fails the test instead of hanging it.
                while (!progress.Cancel && !clock.hasExpired(5000))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                CheckCancel(&progress);
            });
        } catch (const TintCancelled &) {
            cancelled = true;
        }
        running.accept();
    });
    running.exec();
    EXPECT_TRUE(cancelled);
}

TEST(ProgressRun, ShortWorkShowsNothingAndPassesItsErrorOn)
{
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { seen = seen || ShownProgressDialog(); });
    watch.start(5);
    EXPECT_EQ(ThrownMessage([] {
        RunWithProgress(nullptr, "x", [](TProgress &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            throw TintError("bad");
        });
    }),
        "bad");
    EXPECT_FALSE(seen);
}

// Work said to be short runs at once on the calling thread, with no event loop meanwhile; other work
// runs on a worker while the loop goes on. Either way what it throws comes through.
TEST(ProgressRun, ShortWorkRunsAtOnceAndOtherWorkOnAWorker)
{
    const struct
    {
        TWorkLength length;
        bool atOnce;
    } cases[] = {{TWorkLength::Short, true}, {TWorkLength::MayBeLong, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.atOnce);
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id ranOn;
        bool loopRan = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] { loopRan = true; });
        EXPECT_EQ(ThrownMessage([&] {
            RunWithProgress(
                nullptr, "x",
                [&](TProgress &) {
                    ranOn = std::this_thread::get_id();
                    // Long enough for the loop to come round while a worker runs this.
                    if (!c.atOnce)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    throw TintError("bad");
                },
                c.length);
        }),
            "bad");
        EXPECT_EQ(ranOn == caller, c.atOnce);
        EXPECT_EQ(loopRan, !c.atOnce);
        QCoreApplication::processEvents();
    }
}
