#include "ParallelPieces.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace tint {

namespace {

// What the threads of one run share: the next piece to hand out, and the first piece that failed.
class TPieceRun
{
public:
    TPieceRun(qint64 count, qint64 pieceItems, TProgress *progress,
        const std::function<void(qint64 index, qint64 first, qint64 end)> &piece)
        : m_count(count)
        , m_pieceItems(pieceItems)
        , m_pieces(PieceCount(count, pieceItems))
        , m_progress(progress)
        , m_piece(piece)
    { }

    qint64 Pieces() const { return m_pieces; }

    // Runs pieces, in the order they are handed out, until none is left or one has failed; every
    // thread of the run calls it.
    void Work()
    {
        while (!m_stopped.load(std::memory_order_relaxed)) {
            const qint64 index = m_next.fetch_add(1, std::memory_order_relaxed);
            if (index >= m_pieces)
                return;
            const qint64 first = index * m_pieceItems;
            const qint64 end = std::min(m_count, first + m_pieceItems);
            try {
                CheckCancel(m_progress);
                m_piece(index, first, end);
            } catch (...) {
                Fail(index);
                return;
            }
            Advance(m_progress, end - first);
        }
    }

    // Once every thread has left Work. Every piece before the first that failed was handed out
    // before it and so has run to its end, so the failure kept is the first a single thread meets.
    void RethrowFirstFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void Fail(qint64 index)
    {
        m_stopped = true;
        const std::lock_guard lock(m_failureLock);
        if (!m_failure || index < m_failedPiece) {
            m_failedPiece = index;
            m_failure = std::current_exception();
        }
    }

    const qint64 m_count;
    const qint64 m_pieceItems;
    const qint64 m_pieces;
    TProgress *const m_progress;
    const std::function<void(qint64 index, qint64 first, qint64 end)> &m_piece;
    std::atomic<qint64> m_next {0};
    std::atomic<bool> m_stopped {false};
    std::mutex m_failureLock;
    qint64 m_failedPiece = -1;
    std::exception_ptr m_failure;
};

} // namespace

int ThreadsFor(int threads)
{
    // Qt counts the processors this process may run on, so a run under taskset keeps to its cores.
    return std::max(1, threads == AllCores ? QThread::idealThreadCount() : threads);
}

qint64 PieceCount(qint64 count, qint64 pieceItems)
{
    return count <= 0 ? 0 : (count + pieceItems - 1) / pieceItems;
}

void RunPieces(qint64 count, qint64 pieceItems, TProgress *progress, int threads,
    const std::function<void(qint64 index, qint64 first, qint64 end)> &piece)
{
    TPieceRun run(count, pieceItems, progress, piece);
    const qint64 threadCount = std::min<qint64>(ThreadsFor(threads), run.Pieces());
    {
        std::vector<std::jthread> workers;
        workers.reserve(std::size_t(std::max<qint64>(0, threadCount - 1)));
        try {
            for (qint64 t = 1; t < threadCount; ++t)
                workers.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error &) {
            // A system out of threads gets the pieces run on the threads there are: the same answer.
        }
        run.Work();
    } // the workers are joined here, and what they wrote is seen by this thread
    run.RethrowFirstFailure();
}

TTaskPool::TTaskPool(int threads, const TProgress *progress)
    : m_slots(ThreadsFor(threads))
    , m_progress(progress)
{ }

void TTaskPool::Spawn(TTask task)
{
    {
        const std::lock_guard lock(m_lock);
        m_tasks.push_back(std::move(task));
    }
    m_changed.notify_one();
}

void TTaskPool::Work(int slot)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        // Nothing waiting and nothing running: no task can come any more.
        m_changed.wait(lock, [this] { return m_stopped || !m_tasks.empty() || m_running == 0; });
        if (m_stopped || m_tasks.empty())
            break;
        TTask task = std::move(m_tasks.back());
        m_tasks.pop_back();
        ++m_running;
        lock.unlock();
        std::exception_ptr failure;
        try {
            CheckCancel(m_progress);
            task(slot);
        } catch (...) {
            failure = std::current_exception();
        }
        task = nullptr; // what it held goes before the next is taken
        lock.lock();
        --m_running;
        if (failure && !m_stopped) {
            m_stopped = true;
            m_failure = failure;
        }
        if (m_stopped || m_running == 0)
            m_changed.notify_all();
    }
    lock.unlock();
    m_changed.notify_all();
}

void TTaskPool::Run()
{
    {
        std::vector<std::jthread> workers;
        workers.reserve(std::size_t(m_slots - 1));
        try {
            for (int slot = 1; slot < m_slots; ++slot)
                workers.emplace_back([this, slot] { Work(slot); });
        } catch (const std::system_error &) {
            // As for the pieces: the tasks run on the threads there are.
        }
        Work(0);
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
}

} // namespace tint
