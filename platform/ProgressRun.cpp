#include "ProgressRun.h"

#include "base/Progress.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif
#include <memory>
#include <thread>
#include <vector>

namespace tint {

namespace {

// Work shorter than this shows no dialog at all.
constexpr int DialogDelayMs = 500;
constexpr int DialogSteps = 1000;
constexpr int DialogUpdateMs = 50;

const char *const WatchName = "tintWorkWatch";

// Watches the window that work runs for: holds back its close until the work has stopped, and the
// commands that arrive meanwhile until the work has ended.
class TWorkWatch : public QObject
{
public:
    TWorkWatch(QWidget *window, std::function<void()> stop)
        : QObject(window)
        , m_window(window)
        , m_stop(std::move(stop))
    {
        setObjectName(QString::fromLatin1(WatchName));
        window->installEventFilter(this);
    }

    // The held-back commands run from the event loop, after the command that ran the work has unwound.
    ~TWorkWatch() override
    {
        for (std::function<void()> &command : m_held)
            QTimer::singleShot(0, m_window, std::move(command));
    }

    void Hold(std::function<void()> command) { m_held.push_back(std::move(command)); }

    void Stop() { m_stop(); }

    static TWorkWatch *Of(const QWidget *widget)
    {
        const QWidget *window = widget ? widget->window() : nullptr;
        return window ? dynamic_cast<TWorkWatch *>(
                   window->findChild<QObject *>(QString::fromLatin1(WatchName), Qt::FindDirectChildrenOnly))
                      : nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Close)
            return false;
        // The window stays until the work has stopped; then it is closed again, asking as it always does.
        event->ignore();
        m_stop();
        if (!m_closeHeld) {
            m_closeHeld = true;
            Hold([window = m_window] { window->close(); });
        }
        return true;
    }

private:
    QWidget *m_window;
    std::function<void()> m_stop;
    std::vector<std::function<void()>> m_held;
    bool m_closeHeld = false;
};

// Keeps user input away from every window but the progress dialog, as a modal dialog would, but
// without blocking the work's window: Qt drops a window manager's close of a window that a modal
// dialog blocks before any widget sees it, and that close must reach the watch to stop the work.
// A key of the window's Quit command is no input to drop: it closes the window, which stops the work.
class TDialogOnlyInput : public QObject
{
public:
    TDialogOnlyInput(QProgressDialog *dialog, QWidget *window)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

    ~TDialogOnlyInput() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A file dropped on the work's window is a command that its watch holds until the work has
        // ended; another window would act on it at once.
        if (IsDrag(event->type()))
            return !Within(watched, m_window) && !Within(watched, m_dialog);
        if (!IsInput(event->type()))
            return false;
        if (IsQuitKey(*event)) {
            // Taken, so that no shortcut of the window runs meanwhile; the close is held by the watch.
            event->accept();
            m_window->close();
            return true;
        }
        if (Within(watched, m_dialog))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            // A click on another window brings the dialog back to the front with the keyboard's focus.
            m_dialog->raise();
            m_dialog->activateWindow();
        }
        return true;
    }

private:
    static bool IsInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::ToolTip:
        case QEvent::WhatsThis:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

    static bool IsDrag(QEvent::Type type)
    {
        return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    }

    // One of the keys of the window's Quit command, as a shortcut check or as the press itself.
    bool IsQuitKey(const QEvent &event) const
    {
        if (!m_window || (event.type() != QEvent::ShortcutOverride && event.type() != QEvent::KeyPress))
            return false;
        const QKeySequence pressed(static_cast<const QKeyEvent &>(event).keyCombination());
        const QList<QAction *> actions = m_window->findChildren<QAction *>();
        return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
            return action->menuRole() == QAction::QuitRole && action->shortcuts().contains(pressed);
        });
    }

    // Events come to a window's widgets and, before them, to its native window.
    static bool Within(QObject *watched, const QWidget *window)
    {
        if (!window)
            return false;
        if (const auto *widget = qobject_cast<QWidget *>(watched))
            return widget->window() == window;
        return watched == window->windowHandle();
    }

    QProgressDialog *m_dialog;
    QPointer<QWidget> m_window;
};

std::unique_ptr<QProgressDialog> MakeDialog(
    QWidget *parent, const QString &label, TProgress &progress, const std::function<void()> &stop)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, DialogSteps, parent);
    // Work run from a modal dialog (a search that the dialog asks for) shows its progress modal too,
    // or that dialog would block it. The window beneath is blocked then, as it is without the work,
    // and its Quit keys are input like any other.
    const bool overModal = QApplication::activeModalWidget() != nullptr;
    if (overModal)
        dialog->setWindowModality(Qt::ApplicationModal);
    new TDialogOnlyInput(dialog.get(), parent && !overModal ? parent->window() : nullptr);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // The Cancel button, Esc and the close box all say canceled; a hidden dialog must stop the work too.
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), stop);
    QObject::connect(dialog.get(), &QDialog::rejected, dialog.get(), stop);
    auto *timer = new QTimer(dialog.get());
    QObject::connect(timer, &QTimer::timeout, dialog.get(), [&progress, d = dialog.get()] {
        const qint64 total = progress.Total;
        // A cancelled dialog stays hidden: a new value would show it again.
        if (total > 0 && !progress.Cancel)
            d->setValue(int(std::min(progress.Done.load(), total) * DialogSteps / total));
    });
    timer->start(DialogUpdateMs);
    return dialog;
}

// The worker yields the processor to the GUI thread when both want it, so that the window keeps
// repainting and Cancel is heard on a busy machine.
void GiveWayToTheGuiThread()
{
#ifdef Q_OS_LINUX
    // On Linux the nice value is a thread's own: this lowers the worker alone.
    [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, 0, 10);
#endif
}

void RunOnWorker(QWidget *parent, const QString &label, const std::function<void(TProgress &progress)> &work)
{
    TProgress progress;
    std::exception_ptr failure;
    bool finished = false; // set on the GUI thread once the worker has said it is done
    bool dialogDue = false;
    QEventLoop loop;
    QObject context;
    // Each stop ends the loop's round, so that the next round takes no input.
    const auto stop = [&] {
        progress.Cancel = true;
        loop.quit();
    };
    QPointer<TWorkWatch> watch = parent ? new TWorkWatch(parent->window(), stop) : nullptr;

    std::thread worker([&] {
        GiveWayToTheGuiThread();
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &context,
            [&] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });

    QTimer::singleShot(DialogDelayMs, &context, [&] {
        dialogDue = true;
        loop.quit();
    });
    std::unique_ptr<QProgressDialog> dialog;
    while (!finished) {
        if (dialogDue && !dialog && !progress.Cancel) {
            dialog = MakeDialog(parent, label, progress, stop);
            dialog->show();
        }
        // Input only while the dialog is up to take it, for its Cancel; nothing else can be clicked
        // while the table is in use.
        const bool input = dialog && !progress.Cancel;
        loop.exec(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    dialog.reset();
    delete watch.data();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void RunWithProgress(QWidget *parent, const QString &label,
    const std::function<void(TProgress &progress)> &work, TWorkLength length)
{
    if (length == TWorkLength::MayBeLong) {
        RunOnWorker(parent, label, work);
        return;
    }
    TProgress progress;
    work(progress);
}

TJobRunner ProgressRunnerFor(QWidget *parent)
{
    return [parent](const QString &label, const std::function<void(TProgress &)> &job, TWorkLength length) {
        RunWithProgress(parent, label, job, length);
    };
}

bool CancelWorkFor(const QWidget *widget)
{
    TWorkWatch *watch = TWorkWatch::Of(widget);
    if (watch)
        watch->Stop();
    return watch != nullptr;
}

void RunWhenNoWork(QWidget *widget, std::function<void()> command)
{
    if (TWorkWatch *watch = TWorkWatch::Of(widget))
        watch->Hold(std::move(command));
    else
        command();
}

} // namespace tint
