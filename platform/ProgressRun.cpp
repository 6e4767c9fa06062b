#include "ProgressRun.h"

#include "huefile/Progress.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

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

std::unique_ptr<QProgressDialog> MakeDialog(
    QWidget *parent, const QString &label, TProgress &progress, const std::function<void()> &stop)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, DialogSteps, parent);
    dialog->setWindowModality(Qt::ApplicationModal);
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
        // Input only while the modal dialog is up to take it, for its Cancel; nothing can be clicked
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

void RunWhenNoWork(QWidget *widget, std::function<void()> command)
{
    if (TWorkWatch *watch = TWorkWatch::Of(widget))
        watch->Hold(std::move(command));
    else
        command();
}

} // namespace tint
