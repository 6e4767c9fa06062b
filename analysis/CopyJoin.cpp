#include "CopyJoin.h"

#include "base/ParallelPieces.h"
#include "base/Progress.h"

#include <algorithm>
#include <cstdlib>

namespace tint {

namespace {

// Sets this small, or pairs of sets whose product is, are compared pair by pair: cutting them further
// costs more than it saves.
constexpr std::size_t SmallSet = 32;
// The widest bytes are judged on about this many hues of a set.
constexpr std::size_t Sampled = 16;
// Joins of fewer hues than this run on the thread that split them off, rather than as tasks of their
// own: a few tenths of a millisecond of work, far more than handing a task over costs, and far less
// than a frame, so that Cancel is still answered at once.
constexpr std::size_t TaskHues = 4096;
// The candidate pairs a thread holds before it hands them to visit.
constexpr std::size_t BatchPairs = 4096;

using THues = std::vector<quint32>;

struct TCut
{
    int byte = 0;
    int at = 0; // hues below it go to the lower half
};

// The two halves of a set by a cut, and the hues of each within reach of it.
struct THalves
{
    THues lower;
    THues upper;
    THues lowerNearCut;
    THues upperNearCut;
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

    void JoinSelf(THues set, TBatch &batch);
    void JoinTwo(THues a, THues b, TBatch &batch);
    // Runs the join of set with itself, or of a with b, here or as a task of its own by its size.
    void SpawnSelf(THues set, TBatch &batch);
    void SpawnTwo(THues a, THues b, TBatch &batch);
    bool Near(quint32 a, quint32 b) const;
    void Add(quint32 a, quint32 b, TBatch &batch) const;
    void CompareSelf(const THues &set, TBatch &batch) const;
    void CompareTwo(const THues &a, const THues &b, TBatch &batch) const;
    std::vector<TCut> CutsByWidth(const THues &a, const THues *b) const;
    THalves Halve(const THues &set, const TCut &cut) const;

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
    m_pool.Spawn([this, hues = std::move(hues)](
                     int slot) mutable { JoinSelf(std::move(hues), m_batches[std::size_t(slot)]); });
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

void TJoin::CompareSelf(const THues &set, TBatch &batch) const
{
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            if (Near(set[i], set[j]))
                Add(set[i], set[j], batch);
        }
    }
}

void TJoin::CompareTwo(const THues &a, const THues &b, TBatch &batch) const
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
std::vector<TCut> TJoin::CutsByWidth(const THues &a, const THues *b) const
{
    std::array<int, CopyKeyBytes> low;
    std::array<int, CopyKeyBytes> high;
    low.fill(255);
    high.fill(0);
    const auto look = [&](const THues &set) {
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
        if (high[std::size_t(i)] - low[std::size_t(i)] > CopyKeyReach)
            cuts.push_back({i, (low[std::size_t(i)] + high[std::size_t(i)] + 1) / 2});
    }
    std::sort(cuts.begin(), cuts.end(), [&](const TCut &x, const TCut &y) {
        return high[std::size_t(x.byte)] - low[std::size_t(x.byte)]
            > high[std::size_t(y.byte)] - low[std::size_t(y.byte)];
    });
    return cuts;
}

THalves TJoin::Halve(const THues &set, const TCut &cut) const
{
    THalves halves;
    for (const quint32 hue : set) {
        const int v = m_keys[hue][std::size_t(cut.byte)];
        if (v < cut.at) {
            halves.lower.push_back(hue);
            if (v + CopyKeyReach >= cut.at)
                halves.lowerNearCut.push_back(hue);
        } else {
            halves.upper.push_back(hue);
            if (v - CopyKeyReach < cut.at)
                halves.upperNearCut.push_back(hue);
        }
    }
    return halves;
}

void TJoin::SpawnSelf(THues set, TBatch &batch)
{
    if (set.size() < TaskHues) {
        JoinSelf(std::move(set), batch);
        return;
    }
    m_pool.Spawn([this, set = std::move(set)](
                     int slot) mutable { JoinSelf(std::move(set), m_batches[std::size_t(slot)]); });
}

void TJoin::SpawnTwo(THues a, THues b, TBatch &batch)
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

void TJoin::JoinSelf(THues set, TBatch &batch)
{
    if (set.size() > SmallSet) {
        for (const TCut &cut : CutsByWidth(set, nullptr)) {
            THalves halves = Halve(set, cut);
            if (!halves.Split())
                continue; // the sample saw a range that the set lacks
            set = {}; // the halves hold every hue of it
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

void TJoin::JoinTwo(THues a, THues b, TBatch &batch)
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
            a = {};
            b = {};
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
