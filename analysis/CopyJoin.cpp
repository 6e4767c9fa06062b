#include "CopyJoin.h"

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
    TJoin(const std::vector<TCopyKey> &keys, TProgress *progress,
        const std::function<void(quint32, quint32)> &visit)
        : m_keys(keys)
        , m_progress(progress)
        , m_visit(visit)
    { }

    void JoinSelf(const THues &set);

private:
    void JoinTwo(const THues &a, const THues &b);
    bool Near(quint32 a, quint32 b) const;
    void CompareSelf(const THues &set) const;
    void CompareTwo(const THues &a, const THues &b) const;
    std::vector<TCut> CutsByWidth(const THues &a, const THues *b) const;
    THalves Halve(const THues &set, const TCut &cut) const;

    const std::vector<TCopyKey> &m_keys;
    TProgress *m_progress;
    const std::function<void(quint32, quint32)> &m_visit;
};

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

void TJoin::CompareSelf(const THues &set) const
{
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            if (Near(set[i], set[j]))
                m_visit(std::min(set[i], set[j]), std::max(set[i], set[j]));
        }
    }
}

void TJoin::CompareTwo(const THues &a, const THues &b) const
{
    for (const quint32 x : a) {
        for (const quint32 y : b) {
            if (Near(x, y))
                m_visit(std::min(x, y), std::max(x, y));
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

void TJoin::JoinSelf(const THues &set)
{
    CheckCancel(m_progress);
    if (set.size() > SmallSet) {
        for (const TCut &cut : CutsByWidth(set, nullptr)) {
            const THalves halves = Halve(set, cut);
            if (!halves.Split())
                continue; // the sample saw a range that the set lacks
            JoinSelf(halves.lower);
            JoinSelf(halves.upper);
            JoinTwo(halves.lowerNearCut, halves.upperNearCut);
            return;
        }
    }
    CompareSelf(set);
    Advance(m_progress, qint64(set.size()));
}

void TJoin::JoinTwo(const THues &a, const THues &b)
{
    if (a.empty() || b.empty())
        return;
    CheckCancel(m_progress);
    if (a.size() * b.size() > SmallSet * SmallSet) {
        for (const TCut &cut : CutsByWidth(a, &b)) {
            const THalves x = Halve(a, cut);
            const THalves y = Halve(b, cut);
            // A cut that splits neither set would bring the same join back.
            if (!x.Split() && !y.Split())
                continue;
            JoinTwo(x.lower, y.lower);
            JoinTwo(x.upper, y.upper);
            JoinTwo(x.lowerNearCut, y.upperNearCut);
            JoinTwo(x.upperNearCut, y.lowerNearCut);
            return;
        }
    }
    CompareTwo(a, b);
}

} // namespace

void JoinNearKeys(const std::vector<TCopyKey> &keys, const std::vector<quint32> &hues, TProgress *progress,
    const std::function<void(quint32, quint32)> &visit)
{
    TJoin(keys, progress, visit).JoinSelf(hues);
}

} // namespace tint
