#pragma once

#include "base/Progress.h"

#include <QString>

#include <functional>

class QWidget;

namespace tint {

// Runs work on a worker thread while the GUI thread goes on painting. User input waits until the
// work ends; work that takes longer than about half a second gets a progress dialog whose Cancel
// sets progress.Cancel, and the dialog alone takes input (it is modal only over a modal dialog).
// Once cancelled, the dialog goes and input waits again until the work has stopped. Closing
// parent's window meanwhile (also from the window manager, or with a key of its Quit command)
// cancels the work too, and the window is closed again, through its own close check, once the work
// has stopped. Returns once the work has ended, and then rethrows whatever it threw (TintCancelled
// for a cancelled run). work must not touch widgets. Short work runs inline instead, with nothing
// to cancel it, and lets what it throws through.
void RunWithProgress(QWidget *parent, const QString &label,
    const std::function<void(TProgress &progress)> &work, TWorkLength length = TWorkLength::MayBeLong);

// The runner that gives each job to RunWithProgress for parent's window.
TJobRunner ProgressRunnerFor(QWidget *parent);

// Cancels the work that RunWithProgress runs for widget's window, if there is any, and says whether
// there was. RunWithProgress returns once the work has stopped.
bool CancelWorkFor(const QWidget *widget);

// Runs command at once, or, while RunWithProgress runs work for widget's window, from the event loop
// once that work has ended. A timer or a drop can deliver a command while the work runs, and no
// command may change what the work reads.
void RunWhenNoWork(QWidget *widget, std::function<void()> command);

} // namespace tint
