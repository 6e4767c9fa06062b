#pragma once

#include "TintError.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace tint {

// How far long work running on another thread has come (a load or save, an import or export, a copy
// to the clipboard, a search, a check or a fix), and the user's wish to stop it. The worker writes
// Done and Total and reads Cancel between pieces; the GUI thread reads the counts and sets Cancel. A
// cancelled job throws TintCancelled and leaves nothing half done.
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

// What a caller knows of its work's length before it starts. Short work runs at once on the GUI
// thread: a worker thread, its event loop and its watch would cost more than the work itself.
enum class TWorkLength
{
    MayBeLong,
    Short
};

// A file this small is read or written in well under a frame.
constexpr qint64 ShortFileBytes = 1 << 20;

// Short for work on a file of `bytes` bytes (-1 for a missing file, whose open fails at once).
constexpr TWorkLength FileWorkLength(qint64 bytes)
{
    return bytes <= ShortFileBytes ? TWorkLength::Short : TWorkLength::MayBeLong;
}

// Runs a job that reports its progress and may be cancelled, under a label that says what it does:
// on a worker thread behind a progress dialog in the editor (platform/ProgressRun), at once where
// nobody watches or where the work is short. It returns once the job has ended and rethrows what the
// job threw.
using TJobRunner = std::function<void(
    const QString &label, const std::function<void(TProgress &progress)> &job, TWorkLength length)>;

// The runner for callers without a window: the job runs on the calling thread and nobody cancels it.
inline void RunHere(
    const QString & /*label*/, const std::function<void(TProgress &progress)> &job, TWorkLength /*length*/)
{
    TProgress progress;
    job(progress);
}

} // namespace tint
