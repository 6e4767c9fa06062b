#include "OwnDesktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace tint::test {

namespace {

constexpr int PollMs = 20;
constexpr int StartMs = 20000;
constexpr int Attempts = 3;

QString Tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Asks first, so that the server removes its lock file and socket; kills when it does not end.
void EndProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

bool WaitUntil(const std::function<bool()> &ready, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.hasExpired(ms))
            return false;
        QThread::msleep(PollMs);
    }
    return true;
}

TOwnDesktop::TOwnDesktop()
{
    QFile suppressions(m_dir.filePath(QStringLiteral("leaks.supp")));
    if (!suppressions.open(QIODevice::WriteOnly) || suppressions.write("leak:libdbus-1.so\n") < 0) {
        m_failure = QStringLiteral("no leak suppressions can be written");
        return;
    }
    for (const char *tool : {"Xvfb", "openbox", "wmctrl", "xdotool"}) {
        if (Tool(QLatin1String(tool)).isEmpty()) {
            m_missing = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
            return;
        }
    }
    // A machine busy with other tests may keep a server or its manager from coming up in time: a
    // fresh pair is tried before the desktop is given up.
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (Start())
            return;
        End();
    }
}

TOwnDesktop::~TOwnDesktop()
{
    End();
}

bool TOwnDesktop::Start()
{
    m_failure.clear();
    if (!StartServer())
        m_failure = QStringLiteral("Xvfb did not start");
    else if (!StartManager())
        m_failure = QStringLiteral("openbox did not start on %1").arg(m_display);
    return m_failure.isEmpty();
}

void TOwnDesktop::End()
{
    EndProcess(m_manager);
    EndProcess(m_server);
}

// Xvfb takes the first free display number itself and writes it to the descriptor named.
bool TOwnDesktop::StartServer()
{
    m_server.start(Tool(QStringLiteral("Xvfb")),
        {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QByteArray number;
    WaitUntil(
        [&] {
            m_server.waitForReadyRead(PollMs);
            number += m_server.readAllStandardOutput();
            return number.endsWith('\n') || m_server.state() == QProcess::NotRunning;
        },
        StartMs);
    if (!number.endsWith('\n'))
        return false;
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

// A window shown before the manager runs gets no focus, and keys would go nowhere: openbox manages
// windows once it answers as the window manager.
bool TOwnDesktop::StartManager()
{
    m_manager.setProcessEnvironment(Environment());
    m_manager.start(Tool(QStringLiteral("openbox")), {});
    return WaitUntil([&] { return !Ask(QStringLiteral("wmctrl"), {"-m"}).isEmpty(); }, StartMs);
}

QProcessEnvironment TOwnDesktop::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
        QStringLiteral("print_suppressions=0:suppressions=") + m_dir.filePath(QStringLiteral("leaks.supp")));
    return environment;
}

QByteArray TOwnDesktop::Ask(const QString &tool, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Tool(tool), arguments);
    if (!process.waitForFinished(StartMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput().trimmed() : QByteArray();
}

QByteArray TOwnDesktop::WindowOf(qint64 pid, const QString &title) const
{
    const QRegularExpression pattern(title);
    // xdotool's own name search finds nothing once it is combined with --pid.
    const QByteArray ids
        = Ask(QStringLiteral("xdotool"), {"search", "--all", "--onlyvisible", "--pid", QString::number(pid)});
    for (const QByteArray &id : ids.split('\n')) {
        if (!id.isEmpty()
            && pattern.match(QString::fromUtf8(Ask(QStringLiteral("xdotool"), {"getwindowname", id})))
                   .hasMatch())
            return id;
    }
    return {};
}

QByteArray TOwnDesktop::WaitForWindow(qint64 pid, const QString &title, int ms) const
{
    QByteArray id;
    WaitUntil([&] { return !(id = WindowOf(pid, title)).isEmpty(); }, ms);
    return id;
}

bool TOwnDesktop::Activate(const QByteArray &window) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Tool(QStringLiteral("xdotool")), {"windowactivate", "--sync", window});
    return process.waitForFinished(StartMs) && process.exitCode() == 0;
}

void TOwnDesktop::Keys(const QStringList &keys) const
{
    for (const QString &key : keys) {
        Ask(QStringLiteral("xdotool"), {"key", "--clearmodifiers", key});
        // Each key is taken before the next, as a user's would be.
        QThread::msleep(150);
    }
}

} // namespace tint::test
