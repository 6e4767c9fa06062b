// The window's answer to the signals that ask the program to end, sent by the test program to
// itself: SIGTERM ends the event loop whatever question is up once the journal keeps the unsaved
// edits, and a signal that comes while a question is up leaves the next one to end the program.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/SignalClose.h"
#include "huefile/EditJournal.h"
#include "platform/QuitSignals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

using namespace tint;
using namespace tint::test;

namespace {

bool HasDefaultAction(int number)
{
    struct sigaction now = {};
    sigaction(number, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

bool AllHaveDefaultActions()
{
    return HasDefaultAction(SIGINT) && HasDefaultAction(SIGHUP) && HasDefaultAction(SIGTERM);
}

class SignalClose : public ::testing::Test
{
protected:
    SignalClose()
        : path(dir.Path("HUES.MUL"))
    {
        WriteAll(path, original);
    }

    // The window after an edit, whose journal holds it.
    std::unique_ptr<TfrmHues> EditedWindow()
    {
        auto window = std::make_unique<TfrmHues>();
        window->show();
        window->Files().OpenFile(path);
        window->Document()->ReplaceHueFields(3, {FieldsNumbered(1)}, QStringLiteral("Edit Hue 3"));
        return window;
    }

    // Runs the application's event loop with start queued in it; the loop's exit code, or -1 when
    // it had to be ended after a wait.
    static int ExecWith(const std::function<void()> &start)
    {
        QTimer::singleShot(0, qApp, start);
        QTimer stuck;
        QObject::connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
        stuck.start(std::chrono::milliseconds(ModalWait) * 2);
        return QApplication::exec();
    }

    ScratchDir dir;
    const QByteArray original = NumberedTable(2);
    QString path;
};

} // namespace

// A SIGTERM while a question is up ends the event loop at once, the question unanswered: the close
// check a Ctrl+Q opened, and the recovery question at an Open. The file is as it was and the journal
// stays for the next start.
TEST_F(SignalClose, TerminateWhileAQuestionIsUpEndsTheEventLoopAndKeepsTheJournal)
{
    const struct
    {
        const char *question;
        bool leaveJournalFirst; // the question is the recovery one at the Open
    } cases[] = {{"close check", false}, {"recovery question", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        if (c.leaveJournalFirst)
            EditedWindow()->FlushJournal(); // the window goes without a close
        std::unique_ptr<TfrmHues> window
            = c.leaveJournalFirst ? std::make_unique<TfrmHues>() : EditedWindow();
        window->show();
        TQuitSignals quitSignals;
        CloseOnQuitSignals(quitSignals, *window);
        const auto seen = OnNextModal([](QMessageBox *) { ASSERT_EQ(raise(SIGTERM), 0); });
        const int code = ExecWith([&] {
            if (c.leaveJournalFirst)
                window->Files().OpenFile(path);
            else
                window->close();
        });
        EXPECT_TRUE(*seen);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(AllHaveDefaultActions());
        EXPECT_EQ(ReadAll(path), original);
        EXPECT_TRUE(QFileInfo::exists(JournalPathFor(path)));
        QFile::remove(JournalPathFor(path));
    }
}

// A SIGINT while the close check is up is refused by the close that is asking already, and leaves
// the signals at their default actions, so that a second one ends the program; once the question
// has been answered and the window stays open, they are armed again.
TEST_F(SignalClose, InterruptWhileTheCloseCheckIsUpLeavesTheNextToEndTheProgram)
{
    const std::unique_ptr<TfrmHues> window = EditedWindow();
    TQuitSignals quitSignals;
    CloseOnQuitSignals(quitSignals, *window);
    bool defaultWhileAsking = false;
    const auto seen = OnNextModal([&](QMessageBox *box) {
        QSignalSpy requests(&quitSignals, &TQuitSignals::QuitRequested);
        ASSERT_EQ(raise(SIGINT), 0);
        ASSERT_TRUE(requests.wait(5000));
        defaultWhileAsking = AllHaveDefaultActions();
        box->escapeButton()->click(); // Cancel
    });
    window->close();
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(defaultWhileAsking);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return !HasDefaultAction(SIGINT); }, 5000));
    EXPECT_FALSE(AllHaveDefaultActions());
}
