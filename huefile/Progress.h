#pragma once

#include "colour/TintError.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace tint {

// How far a load or save running on another thread has come, and the user's wish to stop it. The
// worker writes Done and Total and reads Cancel between chunks; the GUI thread reads the counts and
// sets Cancel. A cancelled operation throws TintCancelled and leaves nothing half done.
struct TProgress
{
    std::atomic<qint64> Done {0};
    std::atomic<qint64> Total {0};
    std::atomic<bool> Cancel {false};
};

// The worker's side of a TProgress that may be absent (nullptr: nobody watches, nobody cancels).

// Throws TintCancelled once Cancel is set; called between the pieces of a long operation.
inline void CheckCancel(const TProgress *progress)
{
    if (progress && progress->Cancel.load(std::memory_order_relaxed))
        throw TintCancelled();
}

inline void StartProgress(TProgress *progress, qint64 total)
{
    if (progress) {
        progress->Total = total;
        progress->Done = 0;
    }
}

inline void Advance(TProgress *progress, qint64 amount)
{
    if (progress)
        progress->Done.fetch_add(amount, std::memory_order_relaxed);
}

// Runs a job that reports its progress and may be cancelled, under a label that says what it does:
// on a worker thread behind a progress dialog in the editor (platform/ProgressRun), at once where
// nobody watches. It returns once the job has ended and rethrows what the job threw.
using TJobRunner
    = std::function<void(const QString &label, const std::function<void(TProgress &progress)> &job)>;

// The runner for callers without a window: the job runs on the calling thread and nobody cancels it.
inline void RunHere(const QString & /*label*/, const std::function<void(TProgress &progress)> &job)
{
    TProgress progress;
    job(progress);
}

} // namespace tint
