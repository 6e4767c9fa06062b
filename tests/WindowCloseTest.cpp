// The editor closed as a desktop closes it: from the window manager (a real openbox on a private
// Xvfb), with Ctrl+Q as a user types it, and with the signals that ask a program to end, while it
// loads a file of a few hundred megabytes. A process that spins on the editor's one processor makes
// the machine busy, as a loaded desktop is, so that the load takes seconds and the close comes
// while it runs.

#include "OwnDesktop.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tint::test;

namespace {

// How long the editor may take to end after a close when nothing is unsaved: the cancel is heard
// within a piece of the load, then the process has its own exit to make. A sanitized editor ends
// more slowly (the leak check reads the whole heap). The load's 8,388,608 hues (twice the most a
// table may grow to, which still opens) run for seconds on a busy processor, also on a machine busy
// with other tests, where the progress dialog shows late.
#ifdef __SANITIZE_ADDRESS__
constexpr int ExitWaitMs = 2500;
#else
constexpr int ExitWaitMs = 1500;
#endif
constexpr qint64 BigBlocks = 2 * 524288;
// How long a window may take to appear or change its title.
constexpr int WindowWaitMs = 20000;

constexpr qint64 BlockBytes = 708;

QString Tool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// The processors this process may use, the last first.
std::vector<int> Processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> processors;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &set))
            processors.push_back(cpu);
    }
    return processors;
}

// One processor that a spinning process keeps busy while the object lives, for the editor to share.
// Test programs that run at once (a parallel ctest) take different processors: each holds a lock on
// a file named for its processor meanwhile.
class TBusyProcessor
{
public:
    TBusyProcessor()
    {
        WaitUntil([this] { return TakeOne(); }, WindowWaitMs);
        if (m_number < 0)
            return;
        m_spinner = fork();
        if (m_spinner == 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(m_number, &set);
            sched_setaffinity(0, sizeof set, &set);
            // The loop has a side effect, so that it is not left out.
            for (volatile unsigned turns = 0;;)
                turns = turns + 1;
        }
    }
    ~TBusyProcessor()
    {
        if (m_spinner > 0) {
            kill(m_spinner, SIGKILL);
            waitpid(m_spinner, nullptr, 0);
        }
        if (m_lock >= 0)
            close(m_lock);
    }
    TBusyProcessor(const TBusyProcessor &) = delete;
    TBusyProcessor &operator=(const TBusyProcessor &) = delete;

    // -1 when every processor stayed taken.
    int Number() const { return m_number; }

private:
    bool TakeOne()
    {
        for (const int cpu : Processors()) {
            const QByteArray name = QFile::encodeName(
                QDir::temp().filePath(QStringLiteral("tintbench-busy-processor-%1").arg(cpu)));
            const int lock = open(name.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0) {
                m_number = cpu;
                m_lock = lock;
                return true;
            }
            if (lock >= 0)
                close(lock);
        }
        return false;
    }

    int m_number = -1;
    int m_lock = -1;
    pid_t m_spinner = -1;
};

// A file of hues of many colours, written at once, so that every byte is read from the page cache.
void WriteBigTable(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray piece(BlockBytes * 8192, Qt::Uninitialized);
    std::mt19937 random(7);
    for (char &byte : piece)
        byte = char(random());
    for (qint64 written = 0; written < BigBlocks; written += 8192)
        ASSERT_EQ(file.write(piece), piece.size());
}

class WindowClose : public ::testing::Test
{
public:
    static void EndDesktop()
    {
        s_dir.reset();
        s_desktop.reset();
    }

protected:
    // One desktop and one big file for every test of the program, made for the first one that needs
    // them; they go once all tests have run.
    static void SetUpTestSuite()
    {
        if (s_desktop || !s_whyNot.isEmpty())
            return;
        if (Tool("taskset").isEmpty()) {
            s_whyNot = QStringLiteral("taskset is not installed");
            return;
        }
        s_desktop = std::make_unique<TOwnDesktop>();
        if (!s_desktop->Missing().isEmpty()) {
            s_whyNot = s_desktop->Missing();
            s_desktop.reset();
            return;
        }
        s_dir = std::make_unique<ScratchDir>();
        WriteBigTable(s_dir->Path("big.mul"));
        WriteAll(s_dir->Path("small.mul"), NumberedTable(2));
    }

    void SetUp() override
    {
        if (!s_desktop)
            GTEST_SKIP() << s_whyNot.toStdString();
        ASSERT_EQ(s_desktop->Failure(), "");
    }

    void TearDown() override
    {
        m_editor.kill();
        m_editor.waitForFinished();
    }

    // Starts the editor on file; on the busy processor when one is given.
    void StartEditor(const QString &file, const TBusyProcessor *busy = nullptr)
    {
        QProcessEnvironment environment = s_desktop->Environment();
        // The list of recent files goes to the scratch folder, not to the user's settings.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), s_dir->Path("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), s_dir->Path("cache"));
        m_editor.setProcessEnvironment(environment);
        m_editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (busy) {
            ASSERT_GE(busy->Number(), 0) << "every processor is taken by other tests";
            m_editor.start(Tool("taskset"),
                {"-c", QString::number(busy->Number()), QStringLiteral(TINTBENCH_EXE), s_dir->Path(file)});
        } else {
            m_editor.start(QStringLiteral(TINTBENCH_EXE), {s_dir->Path(file)});
        }
        ASSERT_TRUE(m_editor.waitForStarted());
    }

    QByteArray Window(const QString &title) const
    {
        return s_desktop->WaitForWindow(m_editor.processId(), title, WindowWaitMs);
    }

    // Waits for the editor's end: its exit status (less than 0: the signal that ended it), or nothing
    // when it runs on.
    std::optional<int> ExitCode(int ms)
    {
        if (!m_editor.waitForFinished(ms))
            return std::nullopt;
        return m_editor.exitStatus() == QProcess::NormalExit ? m_editor.exitCode() : -m_editor.exitCode();
    }

    void Signal(int number) { kill(pid_t(m_editor.processId()), number); }

    QProcess m_editor;
    static std::unique_ptr<TOwnDesktop> s_desktop;
    static std::unique_ptr<ScratchDir> s_dir;
    static QString s_whyNot;
};

std::unique_ptr<TOwnDesktop> WindowClose::s_desktop;
std::unique_ptr<ScratchDir> WindowClose::s_dir;
QString WindowClose::s_whyNot;

// Ends the desktop after the last test, while the test program and Qt are still whole.
class TDesktopEnd : public ::testing::Environment
{
    void TearDown() override { WindowClose::EndDesktop(); }
};
::testing::Environment *const DesktopEnd = ::testing::AddGlobalTestEnvironment(new TDesktopEnd);

// The progress dialog's title is the program's name; the main window's begins with "Hues".
const QString DialogTitle = QStringLiteral("^Tintbench$");
const QString MainTitle = QStringLiteral("^Hues");

enum class TCloseBy
{
    WindowManager,
    QuitKeyOnTheWindow,
    QuitKeyOnTheDialog,
    Sigterm,
    Sigint,
    Sighup
};

struct CloseCase
{
    const char *name;
    TCloseBy by;
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowCloseDuringALoad : public WindowClose, public ::testing::WithParamInterface<CloseCase>
{
};

} // namespace

// The cases below are only worth something if the load would run on for a good while after the
// progress dialog shows, when the close comes: longer than the editor is given to end.
TEST_F(WindowClose, TheBigLoadOutlastsTheWaitForTheExit)
{
    const TBusyProcessor busy;
    StartEditor("big.mul", &busy);
    ASSERT_FALSE(Window(DialogTitle).isEmpty());
    QThread::msleep(ExitWaitMs);
    EXPECT_FALSE(s_desktop->WindowOf(m_editor.processId(), DialogTitle).isEmpty())
        << "the load ended within the wait for the editor's end";
}

// However the close comes while the load runs, the load is cancelled and the editor ends at once,
// with status 0: nothing is unsaved. On a busy machine too.
TEST_P(WindowCloseDuringALoad, CancelsTheLoadAndEndsTheEditor)
{
    const CloseCase c = GetParam();
    const TBusyProcessor busy;
    StartEditor("big.mul", &busy);
    const QByteArray dialog = Window(DialogTitle);
    ASSERT_FALSE(dialog.isEmpty()) << "no progress dialog";
    // Timed from the dialog, which the load outlasts by more than this wait: a close that came only
    // once the load had ended (a key that waits for its window, say) ends the editor too late.
    QElapsedTimer clock;
    clock.start();
    const QByteArray main = s_desktop->WindowOf(m_editor.processId(), MainTitle);
    ASSERT_FALSE(main.isEmpty());
    switch (c.by) {
    case TCloseBy::WindowManager:
        s_desktop->Ask("wmctrl", {"-i", "-c", main});
        break;
    case TCloseBy::QuitKeyOnTheWindow:
        s_desktop->Ask("xdotool", {"windowactivate", "--sync", main, "key", "ctrl+q"});
        break;
    case TCloseBy::QuitKeyOnTheDialog:
        s_desktop->Ask("xdotool", {"windowactivate", "--sync", dialog, "key", "ctrl+q"});
        break;
    case TCloseBy::Sigterm:
        Signal(SIGTERM);
        break;
    case TCloseBy::Sigint:
        Signal(SIGINT);
        break;
    case TCloseBy::Sighup:
        Signal(SIGHUP);
        break;
    }
    EXPECT_EQ(ExitCode(int(std::max<qint64>(0, ExitWaitMs - clock.elapsed()))), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Closes, WindowCloseDuringALoad,
    ::testing::Values(CloseCase {"WindowManager", TCloseBy::WindowManager},
        CloseCase {"QuitKeyOnTheWindow", TCloseBy::QuitKeyOnTheWindow},
        CloseCase {"QuitKeyOnTheDialog", TCloseBy::QuitKeyOnTheDialog},
        CloseCase {"Sigterm", TCloseBy::Sigterm}, CloseCase {"Sigint", TCloseBy::Sigint},
        CloseCase {"Sighup", TCloseBy::Sighup}),
    [](const auto &info) { return std::string(info.param.name); });

// With unsaved changes SIGINT asks about them and the editor stays; Cancel keeps it, and the next
// SIGINT asks again. A second SIGINT while the question is up ends the editor at once, as SIGINT does.
TEST_F(WindowClose, SigintAsksAboutUnsavedChangesAndASecondOneEndsTheEditor)
{
    StartEditor("small.mul");
    const QByteArray main = Window("^Hues - small.mul$");
    ASSERT_FALSE(main.isEmpty());
    s_desktop->Ask("xdotool", {"windowactivate", "--sync", main, "key", "Delete"});
    ASSERT_FALSE(Window("^Hues - small.mul\\*$").isEmpty()) << "the Clear made no change";

    Signal(SIGINT);
    const QByteArray question = Window("^Confirm$");
    ASSERT_FALSE(question.isEmpty()) << "no question";
    s_desktop->Ask("xdotool", {"windowactivate", "--sync", question, "key", "Escape"});
    EXPECT_TRUE(WaitUntil(
        [&] { return s_desktop->WindowOf(m_editor.processId(), "^Confirm$").isEmpty(); }, WindowWaitMs));
    EXPECT_EQ(ExitCode(500), std::nullopt);

    Signal(SIGINT);
    ASSERT_FALSE(Window("^Confirm$").isEmpty()) << "no question the second time";
    EXPECT_EQ(ExitCode(500), std::nullopt);
    Signal(SIGINT);
    EXPECT_EQ(ExitCode(ExitWaitMs), std::optional<int>(-SIGINT));
}
