#include "ProgressRun.h"

#include "huefile/Progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <exception>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif
#include <memory>
#include <thread>

namespace tint {

namespace {

// Work shorter than this shows no dialog at all.
constexpr int DialogDelayMs = 500;
constexpr int DialogSteps = 1000;
constexpr int DialogUpdateMs = 50;

std::unique_ptr<QProgressDialog> MakeDialog(QWidget *parent, const QString &label, TProgress &progress)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, DialogSteps, parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // The Cancel button, Esc and the close box all say canceled; a hidden dialog must stop the work too.
    const auto cancel = [&progress, d = dialog.get()] {
        progress.Cancel = true;
        d->setLabelText(QObject::tr("Cancelling..."));
    };
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), cancel);
    QObject::connect(dialog.get(), &QDialog::rejected, dialog.get(), cancel);
    auto *timer = new QTimer(dialog.get());
    QObject::connect(timer, &QTimer::timeout, dialog.get(), [&progress, d = dialog.get()] {
        const qint64 total = progress.Total;
        if (total > 0)
            d->setValue(int(progress.Done * DialogSteps / total));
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

} // namespace

void RunWithProgress(
    QWidget *parent, const QString &label, const std::function<void(TProgress &progress)> &work)
{
    TProgress progress;
    std::exception_ptr failure;
    bool finished = false; // set on the GUI thread once the worker has said it is done
    QEventLoop loop;
    QObject context;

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

    // First without user input, so that nothing can be clicked while the table is in use.
    QTimer::singleShot(DialogDelayMs, &context, [&] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<QProgressDialog> dialog;
    if (!finished) {
        // Then with a modal dialog that takes the input only for its Cancel.
        dialog = MakeDialog(parent, label, progress);
        dialog->show();
        while (!finished)
            loop.exec();
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tint
