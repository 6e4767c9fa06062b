// The real editor killed with unsaved edits: on a display of its own (Xvfb with openbox), keys typed
// as a user types them, kill -9, and the next start on the same file recovers the edits.

#include "TestFiles.h"

#include "huefile/HueValue.h"

#include <QDir>
#include <QElapsedTimer>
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

} // namespace

// Clears hue 0, clears hue 1 and undoes it, clears hue 2; waits past the journal's second, is
// killed. The next start on the file offers the edits, Recover (the default) takes them and Save
// writes what a save before the kill would have.
TEST(EditorJournal, EditsSurviveAKillAndAreRecoveredAtTheNextStart)
{
    const TOwnDisplay display;
    if (!display.Missing.isEmpty())
        GTEST_SKIP() << display.Missing.toStdString();
    ASSERT_EQ(display.Failure, "");
    const ScratchDir dir;
    const QString path = dir.Path("HUES.MUL");
    const QByteArray original = SoundHueFile(4);
    WriteAll(path, original);
    QProcessEnvironment environment = display.Environment();
    environment.insert(QStringLiteral("HOME"), dir.Path("home"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.Path("cache"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path("config"));

    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(TINTBENCH_EXE), {path});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL")));
    display.Keys({"Delete", "Down", "Delete", "ctrl+z", "Down", "Delete"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL*")));
    QThread::msleep(1500);
    editor.kill();
    ASSERT_TRUE(editor.waitForFinished(WaitMs));
    ASSERT_EQ(ReadAll(path), original);

    THueTable expected = TableOf(original);
    for (const qint64 hue : {0, 2})
        StoreFields(expected.Entry(hue), THueFields {});
    const QByteArray saved(expected.Bytes(), expected.ByteSize());

    editor.start(QStringLiteral(TINTBENCH_EXE), {path});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Tintbench"))) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL*")));
    display.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == saved; }));
    EXPECT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL")));
    EXPECT_TRUE(QDir(dir.Path("cache/tintbench/journal")).isEmpty()) << "Save ends the journal";
    editor.kill();
    editor.waitForFinished(WaitMs);
}
