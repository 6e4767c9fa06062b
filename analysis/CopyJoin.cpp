#include "CopyJoin.h"

#include "base/ParallelPieces.h"
#include "base/Progress.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tint {

namespace {

// Sets this small, or pairs of sets whose product is, are compared pair by pair: cutting them further
// costs more than it saves.
constexpr std::size_t SmallSet = 32;
// The widest bytes are judged on about this many hues of a set.
constexpr std::size_t Sampled = 16;
// Joins of fewer hues than this run on the thread that split them off, rather than as tasks of their
// own: about a tenth of a millisecond of work, far more than handing a task over costs, and far less
// than a frame, so that Cancel is still answered at once.
constexpr std::size_t TaskHues = 1024;
// The candidate pairs a thread holds before it hands them to visit.
constexpr std::size_t BatchPairs = 4096;

using THues = std::vector<quint32>;

// A run of hues in a store that the sets cut from it share: a set's halves are the two ends of its
// run, put in order in place, so that cutting a set copies only the hues near the cut. No two sets
// being joined at once hold the same hues of a store.
class TSet
{
public:
    TSet() = default;
    explicit TSet(THues hues)
        : m_store(std::make_shared<THues>(std::move(hues)))
        , m_to(m_store->size())
    { }
    TSet(const TSet &whole, std::size_t from, std::size_t to)
        : m_store(whole.m_store)
        , m_from(whole.m_from + from)
        , m_to(whole.m_from + to)
    { }

    quint32 *begin() const { return m_store ? m_store->data() + m_from : nullptr; }
    quint32 *end() const { return begin() + size(); }
    std::size_t size() const { return m_to - m_from; }
    bool empty() const { return m_to == m_from; }
    quint32 operator[](std::size_t k) const { return begin()[k]; }

private:
    std::shared_ptr<THues> m_store;
    std::size_t m_from = 0;
    std::size_t m_to = 0;
};

struct TCut
{
    int byte = 0;
    int at = 0; // hues below it go to the lower half
    int width = 0; // of the byte's range
};

// The two halves of a set by a cut, and the hues of each within reach of it.
struct THalves
{
    TSet lower;
    TSet upper;
    TSet lowerNearCut;
    TSet upperNearCut;
    bool Split() const { return !lower.empty() && !upper.empty(); }
};

class TJoin
{
public:
    TJoin(const std::vector<TCopyKey> &keys, TProgress *progress, qint64 progressPerHue, int threads,
        const std::function<void(std::span<const TKeyPair>)> &visit)
        : m_keys(keys)
        , m_progress(progress)
        , m_progressPerHue(progressPerHue)
        , m_visit(visit)
        , m_pool(threads, progress)
        , m_batches(std::size_t(m_pool.Slots()))
    { }

    void Run(THues hues);

private:
    using TBatch = std::vector<TKeyPair>;

    void JoinSelf(TSet set, TBatch &batch);
    void JoinTwo(TSet a, TSet b, TBatch &batch);
    // Runs the join of set with itself, or of a with b, here or as a task of its own by its size.
    void SpawnSelf(TSet set, TBatch &batch);
    void SpawnTwo(TSet a, TSet b, TBatch &batch);
    bool Near(quint32 a, quint32 b) const;
    void Add(quint32 a, quint32 b, TBatch &batch) const;
    void CompareSelf(const TSet &set, TBatch &batch) const;
    void CompareTwo(const TSet &a, const TSet &b, TBatch &batch) const;
    std::vector<TCut> CutsByWidth(const TSet &a, const TSet *b) const;
    THalves Halve(const TSet &set, const TCut &cut) const;

    const std::vector<TCopyKey> &m_keys;
    TProgress *m_progress;
    const qint64 m_progressPerHue;
    const std::function<void(std::span<const TKeyPair>)> &m_visit;
    TTaskPool m_pool;
    std::vector<TBatch> m_batches; // by the pool's slot: each thread's own
};

void TJoin::Run(THues hues)
{
    for (TBatch &batch : m_batches)
        batch.reserve(BatchPairs);
    m_pool.Spawn([this, set = TSet(std::move(hues))](
                     int slot) mutable { JoinSelf(std::move(set), m_batches[std::size_t(slot)]); });
    m_pool.Run();
    for (const TBatch &batch : m_batches) {
        if (!batch.empty())
            m_visit(batch);
    }
}

bool TJoin::Near(quint32 a, quint32 b) const
{
    const TCopyKey &x = m_keys[a];
    const TCopyKey &y = m_keys[b];
    // No early way out: the whole key at once is quicker than stopping at its first far byte.
    quint8 furthest = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        furthest = std::max<quint8>(furthest, x[i] > y[i] ? x[i] - y[i] : y[i] - x[i]);
    return furthest <= CopyKeyReach;
}

void TJoin::Add(quint32 a, quint32 b, TBatch &batch) const
{
    batch.emplace_back(std::min(a, b), std::max(a, b));
    if (batch.size() >= BatchPairs) {
        m_visit(batch);
        batch.clear();
    }
}

void TJoin::CompareSelf(const TSet &set, TBatch &batch) const
{
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            if (Near(set[i], set[j]))
                Add(set[i], set[j], batch);
        }
    }
}

void TJoin::CompareTwo(const TSet &a, const TSet &b, TBatch &batch) const
{
    for (const quint32 x : a) {
        for (const quint32 y : b) {
            if (Near(x, y))
                Add(x, y, batch);
        }
    }
}
// The cuts through the middle of each byte's range wider than the reach, widest first, judged on a
// sample of the hues of a (and b).
std::vector<TCut> TJoin::CutsByWidth(const TSet &a, const TSet *b) const
{
    std::array<int, CopyKeyBytes> low;
    std::array<int, CopyKeyBytes> high;
    low.fill(255);
    high.fill(0);
    const auto look = [&](const TSet &set) {
        const std::size_t step = std::max<std::size_t>(1, set.size() / Sampled);
        for (std::size_t k = 0; k < set.size(); k += step) {
            const TCopyKey &key = m_keys[set[k]];
            for (std::size_t i = 0; i < std::size_t(CopyKeyBytes); ++i) {
                low[i] = std::min(low[i], int(key[i]));
                high[i] = std::max(high[i], int(key[i]));
            }
        }
    };
    look(a);
    if (b)
        look(*b);
    std::vector<TCut> cuts;
    for (int i = 0; i < CopyKeyBytes; ++i) {
        const int width = high[std::size_t(i)] - low[std::size_t(i)];
        if (width > CopyKeyReach)
            cuts.push_back({i, (low[std::size_t(i)] + high[std::size_t(i)] + 1) / 2, width});
    }
    std::stable_sort(
        cuts.begin(), cuts.end(), [](const TCut &x, const TCut &y) { return x.width > y.width; });
    return cuts;
}

THalves TJoin::Halve(const TSet &set, const TCut &cut) const
{
    // One pass: each hue's byte is read once, the lower ones moved to the front as they come.
    THues lowerNearCut;
    THues upperNearCut;
    quint32 *lower = set.begin();
    for (quint32 *h = set.begin(); h != set.end(); ++h) {
        const int v = m_keys[*h][std::size_t(cut.byte)];
        if (v < cut.at) {
            if (v + CopyKeyReach >= cut.at)
                lowerNearCut.push_back(*h);
            std::swap(*h, *lower++);
        } else if (v - CopyKeyReach < cut.at) {
            upperNearCut.push_back(*h);
        }
    }
    const std::size_t lowerCount = std::size_t(lower - set.begin());
    return {TSet(set, 0, lowerCount), TSet(set, lowerCount, set.size()), TSet(std::move(lowerNearCut)),
        TSet(std::move(upperNearCut))};
}

void TJoin::SpawnSelf(TSet set, TBatch &batch)
{
    if (set.size() < TaskHues) {
        JoinSelf(std::move(set), batch);
        return;
    }
    m_pool.Spawn([this, set = std::move(set)](
                     int slot) mutable { JoinSelf(std::move(set), m_batches[std::size_t(slot)]); });
}

void TJoin::SpawnTwo(TSet a, TSet b, TBatch &batch)
{
    if (a.empty() || b.empty())
        return;
    if (a.size() + b.size() < TaskHues) {
        JoinTwo(std::move(a), std::move(b), batch);
        return;
    }
    m_pool.Spawn([this, a = std::move(a), b = std::move(b)](int slot) mutable {
        JoinTwo(std::move(a), std::move(b), m_batches[std::size_t(slot)]);
    });
}

void TJoin::JoinSelf(TSet set, TBatch &batch)
{
    if (set.size() > SmallSet) {
        for (const TCut &cut : CutsByWidth(set, nullptr)) {
            THalves halves = Halve(set, cut);
            if (!halves.Split())
                continue; // the sample saw a range that the set lacks
            SpawnTwo(std::move(halves.lowerNearCut), std::move(halves.upperNearCut), batch);
            SpawnSelf(std::move(halves.upper), batch);
            SpawnSelf(std::move(halves.lower), batch);
            return;
        }
    }
    CheckCancel(m_progress);
    CompareSelf(set, batch);
    Advance(m_progress, m_progressPerHue * qint64(set.size()));
}

void TJoin::JoinTwo(TSet a, TSet b, TBatch &batch)
{
    if (a.empty() || b.empty())
        return;
    if (a.size() * b.size() > SmallSet * SmallSet) {
        for (const TCut &cut : CutsByWidth(a, &b)) {
            THalves x = Halve(a, cut);
            THalves y = Halve(b, cut);
            // A cut that splits neither set would bring the same join back.
            if (!x.Split() && !y.Split())
                continue;
            SpawnTwo(std::move(x.lowerNearCut), std::move(y.upperNearCut), batch);
            SpawnTwo(std::move(x.upperNearCut), std::move(y.lowerNearCut), batch);
            SpawnTwo(std::move(x.upper), std::move(y.upper), batch);
            SpawnTwo(std::move(x.lower), std::move(y.lower), batch);
            return;
        }
    }
    CheckCancel(m_progress);
    CompareTwo(a, b, batch);
}

} // namespace

void JoinNearKeys(const std::vector<TCopyKey> &keys, std::vector<quint32> hues, TProgress *progress,
    qint64 progressPerHue, int threads, const std::function<void(std::span<const TKeyPair>)> &visit)
{
    TJoin(keys, progress, progressPerHue, threads, visit).Run(std::move(hues));
}

} // namespace tint
