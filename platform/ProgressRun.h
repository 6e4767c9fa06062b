#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tint {

struct TProgress;

// Runs work on a worker thread while the GUI thread goes on painting. User input waits until the
// work ends; work that takes longer than about half a second gets a modal progress dialog whose
// Cancel sets progress.Cancel. Returns once the work has ended, and then rethrows whatever it threw
// (TintCancelled for a cancelled run). work must not touch widgets.
void RunWithProgress(
    QWidget *parent, const QString &label, const std::function<void(TProgress &progress)> &work);

} // namespace tint
