#include "CopyJoin.h"

#include "base/ParallelPieces.h"
#include "base/Progress.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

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
// A halving writes the hues near its cut into room made for this many at a time.
constexpr std::size_t HalvedAtOnce = 256;
// A halving asks for a hue's key this many hues before it reads it: far enough ahead for the
// memory to answer, near enough that the keys are not pushed out of the cache again before their turn.
constexpr std::size_t FetchedAhead = 16;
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
};

// The least and the greatest value of each byte of a set's keys.
struct TBox
{
    TCopyKey low;
    TCopyKey high;
};

TBox EmptyBox()
{
    TBox box;
    box.low.fill(255);
    box.high.fill(0);
    return box;
}

void Widen(TBox &box, const TCopyKey &key)
{
    // Byte by byte with no branch into arrays of its own, which the compiler does 16 or 32 at a time.
    TCopyKey low;
    TCopyKey high;
    for (std::size_t i = 0; i < key.size(); ++i) {
        low[i] = std::min(box.low[i], key[i]);
        high[i] = std::max(box.high[i], key[i]);
    }
    box = {low, high};
}

// Sixteen bytes of two keys at once, in the compiler's vectors (SSE2 or NEON): 0xff in each byte where
// the keys lie further apart than the reach.
using TBytes = quint8 __attribute__((vector_size(16)));
static_assert(CopyKeyBytes % sizeof(TBytes) == 0);

TBytes FarBytes(const quint8 *x, const quint8 *y)
{
    TBytes u;
    TBytes v;
    std::memcpy(&u, x, sizeof u);
    std::memcpy(&v, y, sizeof v);
    const TBytes low = u < v ? u : v;
    const TBytes high = u < v ? v : u;
    return TBytes(high - low > CopyKeyReach);
}

bool AnySet(TBytes bytes)
{
    std::array<quint64, 2> words;
    std::memcpy(words.data(), &bytes, sizeof words);
    return (words[0] | words[1]) != 0;
}

// Whether two keys lie within CopyKeyReach of each other in every byte. The last sixteen bytes
// first, on their own: the ramps' far ends differ most, so most pairs met are told apart by them, and
// the rest is looked at in one go.
bool KeysNear(const TCopyKey &x, const TCopyKey &y)
{
    if (AnySet(FarBytes(x.data() + 32, y.data() + 32)))
        return false;
    return !AnySet(FarBytes(x.data(), y.data()) | FarBytes(x.data() + 16, y.data() + 16));
}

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
    bool Near(quint32 a, quint32 b) const { return KeysNear(m_keys[a], m_keys[b]); }
    void Add(quint32 a, quint32 b, TBatch &batch) const;
    void CompareSelf(const TSet &set, TBatch &batch) const;
    void CompareTwo(const TSet &a, const TSet &b, TBatch &batch) const;
    TBox SampledBox(const TSet &set) const;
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
    // The keys' place and each hue's own key are held apart from what Add writes, so that neither is
    // read again for every pair.
    const TCopyKey *keys = m_keys.data();
    for (std::size_t i = 0; i < set.size(); ++i) {
        const TCopyKey x = keys[set[i]];
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            if (KeysNear(x, keys[set[j]]))
                Add(set[i], set[j], batch);
        }
    }
}

void TJoin::CompareTwo(const TSet &a, const TSet &b, TBatch &batch) const
{
    const TCopyKey *keys = m_keys.data();
    for (const quint32 h : a) {
        const TCopyKey x = keys[h];
        for (const quint32 y : b) {
            if (KeysNear(x, keys[y]))
                Add(h, y, batch);
        }
    }
}

TBox TJoin::SampledBox(const TSet &set) const
{
    TBox box = EmptyBox();
    const std::size_t step = std::max<std::size_t>(1, set.size() / Sampled);
    for (std::size_t k = 0; k < set.size(); k += step)
        Widen(box, m_keys[set[k]]);
    return box;
}

// The cuts through the middle of each byte's range wider than the reach, widest first (the lower byte
// among equals): the bytes that part the hues furthest. Most often the first one serves, so each is
// found as it is asked for.
class TCutsByWidth
{
public:
    explicit TCutsByWidth(const TBox &box)
        : m_box(box)
    { }

    std::optional<TCut> Next()
    {
        int widest = CopyKeyReach;
        int byte = -1;
        for (int i = 0; i < CopyKeyBytes; ++i) {
            const int width = m_box.high[std::size_t(i)] - m_box.low[std::size_t(i)];
            if (width > widest && (m_tried & (quint64(1) << i)) == 0) {
                widest = width;
                byte = i;
            }
        }
        if (byte < 0)
            return std::nullopt;
        m_tried |= quint64(1) << byte;
        return TCut {byte, (m_box.low[std::size_t(byte)] + m_box.high[std::size_t(byte)] + 1) / 2};
    }

private:
    const TBox &m_box;
    quint64 m_tried = 0;
};

THalves TJoin::Halve(const TSet &set, const TCut &cut) const
{
    // One pass, with no branch on the keys: which half a hue goes to is as good as a coin's toss, so
    // every hue is written to each place it may go, and only the counts say which writes stand. The
    // lower ones are moved to the front as they come, and the keys are fetched ahead of their turn.
    const TCopyKey *keys = m_keys.data();
    const std::size_t byte = std::size_t(cut.byte);
    quint32 *hues = set.begin();
    const std::size_t count = set.size();
    THues lowerNearCut;
    THues upperNearCut;
    std::size_t lower = 0;
    std::size_t lowerBand = 0;
    std::size_t upperBand = 0;
    for (std::size_t from = 0; from < count; from += HalvedAtOnce) {
        const std::size_t to = std::min(count, from + HalvedAtOnce);
        lowerNearCut.resize(lowerBand + to - from);
        upperNearCut.resize(upperBand + to - from);
        for (std::size_t k = from; k < to; ++k) {
            if (k + FetchedAhead < count)
                __builtin_prefetch(keys[hues[k + FetchedAhead]].data() + byte);
            const quint32 hue = hues[k];
            const int v = keys[hue][byte];
            const bool below = v < cut.at;
            hues[k] = hues[lower];
            hues[lower] = hue;
            lower += below;
            lowerNearCut[lowerBand] = hue;
            lowerBand += below && v + CopyKeyReach >= cut.at;
            upperNearCut[upperBand] = hue;
            upperBand += !below && v - CopyKeyReach < cut.at;
        }
        lowerNearCut.resize(lowerBand);
        upperNearCut.resize(upperBand);
    }
    return {TSet(set, 0, lower), TSet(set, lower, count), TSet(std::move(lowerNearCut)),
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
        const TBox box = SampledBox(set);
        TCutsByWidth cuts(box);
        while (const std::optional<TCut> cut = cuts.Next()) {
            THalves halves = Halve(set, *cut);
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
        TBox box = SampledBox(a);
        const TBox other = SampledBox(b);
        Widen(box, other.low);
        Widen(box, other.high);
        TCutsByWidth cuts(box);
        while (const std::optional<TCut> cut = cuts.Next()) {
            THalves x = Halve(a, *cut);
            THalves y = Halve(b, *cut);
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
