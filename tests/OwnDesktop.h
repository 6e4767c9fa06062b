#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace tint::test {

// Calls ready() every few milliseconds until it says yes; false when ms pass first.
bool WaitUntil(const std::function<bool()> &ready, int ms);

// A private X display (Xvfb) with openbox managing its windows, for the real editor as a desktop
// runs it: closes from the window manager, keys typed as a user types them. The display number is
// one that Xvfb finds free itself, so that test programs running at once never share one; the
// processes end with the object.
class TOwnDesktop
{
public:
    TOwnDesktop();
    ~TOwnDesktop();
    TOwnDesktop(const TOwnDesktop &) = delete;
    TOwnDesktop &operator=(const TOwnDesktop &) = delete;

    // A tool that is not installed (Xvfb, openbox, wmctrl, xdotool): a reason to skip.
    const QString &Missing() const { return m_missing; }
    // What did not start although every tool is there: a failure.
    const QString &Failure() const { return m_failure; }

    // The environment of a program shown on this desktop, on the X11 platform. The system's D-Bus
    // library, which Qt loads there, leaves a buffer at exit that a sanitized build would report as
    // the program's leak: the leak check is told to pass over it.
    QProcessEnvironment Environment() const;
    // What an X tool prints for these arguments on the display, trimmed; empty when it fails.
    QByteArray Ask(const QString &tool, const QStringList &arguments) const;
    // The first visible window of process pid whose title matches the regular expression, or "".
    QByteArray WindowOf(qint64 pid, const QString &title) const;
    QByteArray WaitForWindow(qint64 pid, const QString &title, int ms) const;
    // Gives the window the focus, as a click on it would, and waits until the manager has done so.
    bool Activate(const QByteArray &window) const;
    // Types each key (xdotool's names: "ctrl+s", "Return") into the focused window, one at a time.
    void Keys(const QStringList &keys) const;

private:
    bool Start();
    bool StartServer();
    bool StartManager();
    void End();

    QTemporaryDir m_dir; // the leak check's suppressions
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    QString m_missing;
    QString m_failure;
};

} // namespace tint::test
