// The real editor killed with unsaved edits: on a display of its own (Xvfb with openbox), keys typed
// as a user types them, kill -9, and the next start on the same file recovers the edits.

#include "TestFiles.h"

#include "huefile/HueValue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace tint;
using namespace tint::test;

namespace {

constexpr int WaitMs = 15000;

bool WaitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > WaitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Xvfb and openbox on a free display, ended with the object. Missing names a tool that is not
// installed; Failure says what did not start.
class TOwnDisplay
{
public:
    TOwnDisplay()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                Missing = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
                return;
            }
        }
        // Xvfb takes the first free display number itself and says which, so that tests running at
        // the same time never share one.
        m_server.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        QByteArray number;
        WaitFor([&] {
            m_server.waitForReadyRead(50);
            number += m_server.readAllStandardOutput();
            return number.endsWith('\n');
        });
        if (!number.endsWith('\n')) {
            Failure = QStringLiteral("Xvfb did not start");
            return;
        }
        Name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        m_manager.setProcessEnvironment(Environment());
        m_manager.start(QStringLiteral("openbox"), {});
        // A window shown before the manager runs gets no focus, and keys would go nowhere.
        if (!WaitFor([&] { return ManagerRuns(); }))
            Failure = QStringLiteral("openbox did not start on %1").arg(Name);
    }

    ~TOwnDisplay()
    {
        for (QProcess *process : {&m_manager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), Name);
        return environment;
    }

    QByteArray Xdotool(const QStringList &arguments) const
    {
        return Run(QStringLiteral("xdotool"), arguments);
    }

    bool WaitForActiveTitle(const QString &title) const
    {
        return WaitFor([&] {
            return Xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}) == title;
        });
    }

    void Keys(const QStringList &keys) const
    {
        for (const QString &key : keys) {
            Xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
            // Each key is taken before the next, as a user's would be.
            QThread::msleep(150);
        }
    }

    QString Name;
    QString Missing;
    QString Failure;

private:
    QByteArray Run(const QString &tool, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(tool, arguments);
        process.waitForFinished(WaitMs);
        return process.readAllStandardOutput().trimmed();
    }

    bool ManagerRuns() const
    {
        return Run(
            QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains("window id");
    }

    QProcess m_server;
    QProcess m_manager;
};

// The editor on a display of its own, with a home and a cache folder of the test's.
class EditorJournal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.Missing.isEmpty())
            GTEST_SKIP() << display.Missing.toStdString();
        ASSERT_EQ(display.Failure, "");
        QProcessEnvironment environment = display.Environment();
        environment.insert(QStringLiteral("HOME"), dir.Path("home"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.Path("cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path("config"));
        editor.setProcessEnvironment(environment);
    }

    void TearDown() override
    {
        editor.kill();
        editor.waitForFinished(WaitMs);
    }

    void Start(const QStringList &arguments) { editor.start(QStringLiteral(TINTBENCH_EXE), arguments); }

    // Waits past the journal's second, then kill -9.
    void KillAfterTheJournalsSecond()
    {
        QThread::msleep(1500);
        editor.kill();
        ASSERT_TRUE(editor.waitForFinished(WaitMs));
    }

    // SIGTERM at once, with no wait for the journal's second: the editor writes the journal itself and
    // ends without asking.
    void TerminateAtOnce()
    {
        editor.terminate();
        ASSERT_TRUE(editor.waitForFinished(WaitMs));
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);
    }

    bool JournalsGone() const
    {
        return QDir(dir.Path("cache/tintbench/journal")).entryList(QDir::Files).isEmpty();
    }

    const TOwnDisplay display;
    const ScratchDir dir;
    QProcess editor;
};

} // namespace

enum class TEnd
{
    KillAfterTheJournalsSecond,
    TerminateAtOnce,
};

class EditorJournalEnd : public EditorJournal, public ::testing::WithParamInterface<TEnd>
{
};

INSTANTIATE_TEST_SUITE_P(Ends, EditorJournalEnd,
    ::testing::Values(TEnd::KillAfterTheJournalsSecond, TEnd::TerminateAtOnce),
    [](const ::testing::TestParamInfo<TEnd> &info) {
        return info.param == TEnd::TerminateAtOnce ? "TerminateAtOnce" : "KillAfterTheJournalsSecond";
    });

// Clears hue 0, clears hue 1 and undoes it, clears hue 2; is killed a second and a half later, or
// sent SIGTERM at once (which asks nothing). The next start on the file offers the edits, Recover
// (the default) takes them and Save writes what a save before the end would have.
TEST_P(EditorJournalEnd, EditsSurviveAndAreRecoveredAtTheNextStart)
{
    const QString path = dir.Path("HUES.MUL");
    const QByteArray original = SoundHueFile(4);
    WriteAll(path, original);
    Start({path});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL")));
    display.Keys({"Delete", "Down", "Delete", "ctrl+z", "Down", "Delete"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL*")));
    if (GetParam() == TEnd::TerminateAtOnce)
        TerminateAtOnce();
    else
        KillAfterTheJournalsSecond();
    ASSERT_EQ(ReadAll(path), original);

    THueTable expected = TableOf(original);
    for (const qint64 hue : {0, 2})
        StoreFields(expected.Entry(hue), THueFields {});
    const QByteArray saved(expected.Bytes(), expected.ByteSize());

    Start({path});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Tintbench"))) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL*")));
    display.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == saved; }));
    EXPECT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL")));
    EXPECT_TRUE(JournalsGone()) << "Save ends the journal";
}

// An untitled table (New, 3,000 hues) grown by a block (Append Hues), killed; a start without a file
// offers it, and Save As writes the 376 fresh blocks.
TEST_F(EditorJournal, AnUntitledTableSurvivesAKill)
{
    Start({});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues")));
    display.Keys({"ctrl+n"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("New")));
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - Untitled")));
    display.Keys({"alt+e", "d"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Append Hues")));
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - Untitled*")));
    KillAfterTheJournalsSecond();

    Start({});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Tintbench"))) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - Untitled*")));
    display.Keys({"ctrl+shift+s"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Select where to save the file.")));
    const QString path = dir.Path("SAVED.MUL");
    display.Keys({"ctrl+a"});
    display.Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
    display.Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(path).size() == 376 * BlockSize; }));
    EXPECT_EQ(ReadAll(path), QByteArray(376 * BlockSize, '\0'));
    EXPECT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - SAVED.MUL")));
    EXPECT_TRUE(JournalsGone()) << "Save As ends the journal";
}
