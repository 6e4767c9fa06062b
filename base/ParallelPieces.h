#pragma once

#include "Progress.h"

#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace tint {

// The threads a job may spread its pieces over: AllCores for as many as the machine gives this
// process, or a count of the caller's (1 runs every piece on the calling thread, as a test does to
// set the parallel answer against one thread's).
constexpr int AllCores = 0;

// How many threads a job asking for `threads` runs on: QThread::idealThreadCount() for AllCores.
int ThreadsFor(int threads);

// How many pieces of `pieceItems` items [0, count) is split into; the last may be shorter.
qint64 PieceCount(qint64 count, qint64 pieceItems);

// Splits the items [0, count) into pieces of pieceItems and runs piece(index, first, end) for each,
// on up to ThreadsFor(threads) threads: the calling thread and workers made for this call alone,
// which have ended when it returns. A piece writes only what is its own (a slot for its index, its
// own items), so that putting the pieces' results together in piece order gives one thread's answer
// whatever thread ran which piece. Pieces are handed out in order; each looks at Cancel before it
// starts and advances progress by its items when it ends (the caller starts the progress), so a
// piece should be about a frame's work for Cancel to be answered promptly. Once a piece throws, no
// further piece starts, those running end, and the exception of the first piece in order that threw
// is rethrown on the calling thread: the one a single thread would have met first (a TintError of
// the first hue that fails, a std::bad_alloc, TintCancelled).
void RunPieces(qint64 count, qint64 pieceItems, TProgress *progress, int threads,
    const std::function<void(qint64 index, qint64 first, qint64 end)> &piece);

// RunPieces keeping what work(first, end) gives for each piece in a slot of its own, returned in
// piece order.
template<class Result, class Work>
std::vector<Result> PieceResults(
    qint64 count, qint64 pieceItems, TProgress *progress, int threads, Work &&work)
{
    std::vector<Result> results(std::size_t(PieceCount(count, pieceItems)));
    RunPieces(count, pieceItems, progress, threads,
        [&](qint64 index, qint64 first, qint64 end) { results[std::size_t(index)] = work(first, end); });
    return results;
}

// Work whose pieces are found as it goes, such as the halves of a recursive split: tasks that may
// spawn more tasks, run on up to ThreadsFor(threads) threads (the calling thread and workers made for
// Run alone) until none is left. Each task is told the slot of the thread that runs it, in
// [0, Slots()), so that it may add to what that thread alone holds. The order tasks run in is not
// set: their results must be put together so that the order does not matter. Each task looks at
// Cancel before it starts; once one throws, no further task starts, and Run rethrows the first
// exception thrown once every thread has stopped.
class TTaskPool
{
public:
    using TTask = std::function<void(int slot)>;

    TTaskPool(int threads, const TProgress *progress);

    int Slots() const { return m_slots; }
    // May be called from a running task, and before Run.
    void Spawn(TTask task);
    void Run();

private:
    void Work(int slot);

    const int m_slots;
    const TProgress *const m_progress;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<TTask> m_tasks; // taken last first, which keeps the pending halves few
    int m_running = 0;
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

} // namespace tint
