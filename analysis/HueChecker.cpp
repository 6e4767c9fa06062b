#include "HueChecker.h"

#include "CopyJoin.h"
#include "base/Progress.h"
#include "colour/OkLab.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace tint {

namespace {

// Hues checked between two looks at the progress.
constexpr qint64 ChunkHues = 8192;
// The summaries are floats: their rounding, far below this, never keeps a near-copy out.
constexpr long double SummarySlack = 1e-4L;
// The grid's cells: as wide as twice the reach of a hue's near-copies, so that the range they can lie
// in covers at most two cells in each dimension.
constexpr long double CellSize = 2 * (NearCopyDistance + SummarySlack);
// The summary's colours lie this many indices apart, the last colour taking the place of the one past it.
constexpr int SampleStep = 8;
// About as many hues as the choice of the grid's coordinates looks at.
constexpr std::size_t SampledHues = 16384;

int CellOf(long double v)
{
    // Every OKLab coordinate of a display colour lies within -1..1.
    return int(std::floor((v + 1) / CellSize));
}

// A cell's key takes in one more of its coordinates. Two cells may share a key: the hues met in a
// cell are still compared in every coordinate of their summaries, so that only costs time.
quint64 WithCoordinate(quint64 key, int c)
{
    return key * 0x9E3779B97F4A7C15ull + quint64(quint16(c));
}

template<std::size_t N> quint64 PackCell(const std::array<int, N> &cell)
{
    quint64 key = 0;
    for (const int c : cell)
        key = WithCoordinate(key, c);
    return key;
}

constexpr TProblemKinds StepKinds = AllProblemKinds & ~KindBit(TProblemKind::NearCopy);

} // namespace

THueChecker::THueChecker(TProblemKinds kinds)
    : m_kinds(kinds)
{ }

void THueChecker::CheckAll(const THueTable &table, TProgress *progress)
{
    THueChecker fresh(m_kinds);
    const qint64 hues = fresh.m_hues = table.HueCount();
    const bool copies = Wants(TProblemKind::NearCopy);
    StartProgress(progress, copies ? 2 * hues : hues);
    if (copies) {
        fresh.m_indexed.assign(std::size_t(hues), false);
        fresh.m_summaries.resize(std::size_t(hues));
        fresh.m_cells.resize(std::size_t(hues));
    }
    for (qint64 done = 0; done < hues; done += ChunkHues) {
        CheckCancel(progress);
        const qint64 end = std::min(hues, done + ChunkHues);
        for (qint64 hue = done; hue < end; ++hue) {
            fresh.CheckSteps(table, hue);
            if (copies)
                fresh.Summarise(table, hue);
        }
        Advance(progress, end - done);
    }
    if (copies) {
        fresh.BuildGrid();
        fresh.FindAllCopies(table, progress);
    }
    *this = std::move(fresh);
}

void THueChecker::Recheck(const THueTable &table, qint64 first, qint64 last)
{
    const qint64 hues = table.HueCount();
    // A table grown or shrunk: the hues past the old end are new, those past the new end gone.
    for (qint64 hue = hues; hue < m_hues; ++hue)
        Forget(hue);
    if (hues != m_hues) {
        first = std::min(first, m_hues);
        last = std::max(last, hues - 1);
        m_indexed.resize(std::size_t(hues), false);
        m_summaries.resize(std::size_t(hues));
        m_cells.resize(std::size_t(hues));
        m_inBuckets.resize(std::size_t(hues), false);
        m_hues = hues;
    }
    last = std::min(last, hues - 1);
    const bool copies = Wants(TProblemKind::NearCopy);
    for (qint64 hue = first; hue <= last; ++hue) {
        CheckSteps(table, hue);
        if (copies) {
            ForgetCopies(hue);
            Unindex(hue);
            Summarise(table, hue);
            if (m_indexed[std::size_t(hue)])
                PlaceInGrid(hue);
            Index(hue);
        }
    }
    if (copies) {
        for (qint64 hue = first; hue <= last; ++hue)
            FindCopies(table, hue);
    }
}

std::vector<THueProblem> THueChecker::Problems() const
{
    // Both maps run by hue: merged, each hue's step problems come before its near-copies.
    std::vector<THueProblem> problems;
    auto steps = m_steps.begin();
    const auto addStepsUpTo = [&](qint64 hue) {
        for (; steps != m_steps.end() && steps->first <= hue; ++steps) {
            for (const TStepProblem &p : steps->second)
                problems.push_back({steps->first, p.kind, p.first, p.last});
        }
    };
    for (const auto &[pair, exact] : m_copies) {
        if (pair.first > pair.second)
            continue;
        addStepsUpTo(pair.first);
        problems.push_back({pair.first, TProblemKind::NearCopy, 0, -1, pair.second, exact});
    }
    addStepsUpTo(std::numeric_limits<qint64>::max());
    return problems;
}

bool THueChecker::HasProblems(qint64 hue) const
{
    const auto copy = m_copies.lower_bound({hue, -1});
    return m_steps.contains(hue) || (copy != m_copies.end() && copy->first.first == hue);
}

std::vector<THueProblem> THueChecker::ProblemsOf(qint64 hue) const
{
    std::vector<THueProblem> problems;
    if (const auto steps = m_steps.find(hue); steps != m_steps.end()) {
        for (const TStepProblem &p : steps->second)
            problems.push_back({hue, p.kind, p.first, p.last});
    }
    for (auto copy = m_copies.lower_bound({hue, -1}); copy != m_copies.end() && copy->first.first == hue;
         ++copy) {
        const auto [a, b] = std::minmax(hue, copy->first.second);
        problems.push_back({a, TProblemKind::NearCopy, 0, -1, b, copy->second});
    }
    return problems;
}

void THueChecker::CheckSteps(const THueTable &table, qint64 hue)
{
    if ((m_kinds & StepKinds) == 0)
        return;
    std::vector<TStepProblem> problems = RampProblems(ColorsOf(table, hue), m_kinds & StepKinds);
    if (problems.empty())
        m_steps.erase(hue);
    else
        m_steps[hue] = std::move(problems);
}

void THueChecker::Summarise(const THueTable &table, qint64 hue)
{
    const TRamp colors = ColorsOf(table, hue);
    const std::size_t h = std::size_t(hue);
    m_indexed[h] = !IsFlat(colors);
    if (!m_indexed[h])
        return;
    // Two near-copies' colours lie within the near-copy distance at every index, so in every
    // coordinate of the summary too.
    TSummary &summary = m_summaries[h];
    for (int k = 0; k < SampledColors; ++k) {
        const TOkLab &lab = OkLabOf(colors[std::size_t(std::min(SampleStep * k, ColorsPerHue - 1))]);
        summary[std::size_t(3 * k)] = float(lab.L);
        summary[std::size_t(3 * k + 1)] = float(lab.a);
        summary[std::size_t(3 * k + 2)] = float(lab.b);
    }
}

void THueChecker::PlaceInGrid(qint64 hue)
{
    const std::size_t h = std::size_t(hue);
    std::array<int, GridDimensions> cell {};
    for (int d = 0; d < GridDimensions; ++d)
        cell[std::size_t(d)] = CellOf(m_summaries[h][m_gridDimensions[std::size_t(d)]]);
    m_cells[h] = PackCell(cell);
}

void THueChecker::ChooseGridDimensions()
{
    // Greedily, the coordinate that most splits up the cells the ones chosen before make, judged on a
    // sample of the hues by the sum of the squares of the cells' counts: the candidates a hue meets.
    std::vector<std::size_t> sample;
    const std::size_t stride = std::max<std::size_t>(1, std::size_t(m_hues) / SampledHues);
    for (std::size_t h = 0; h < std::size_t(m_hues); h += stride) {
        if (m_indexed[h])
            sample.push_back(h);
    }
    std::vector<std::size_t> chosen;
    std::unordered_map<quint64, quint64> counts;
    while (chosen.size() < m_gridDimensions.size() + 1) {
        std::size_t best = 0;
        quint64 bestCrowding = std::numeric_limits<quint64>::max();
        for (std::size_t d = 0; d < std::size_t(Dimensions); ++d) {
            if (std::find(chosen.begin(), chosen.end(), d) != chosen.end())
                continue;
            counts.clear();
            quint64 crowding = 0;
            for (const std::size_t h : sample) {
                quint64 key = 0;
                for (const std::size_t c : chosen)
                    key = WithCoordinate(key, CellOf(m_summaries[h][c]));
                crowding += 2 * counts[WithCoordinate(key, CellOf(m_summaries[h][d]))]++ + 1;
            }
            if (crowding < bestCrowding) {
                bestCrowding = crowding;
                best = d;
            }
        }
        chosen.push_back(best);
    }
    std::copy_n(chosen.begin(), m_gridDimensions.size(), m_gridDimensions.begin());
    m_sortDimension = chosen.back();
}

std::size_t THueChecker::BucketOf(quint64 cell) const
{
    const int bits = std::countr_zero(m_bucketStart.size() - 1);
    return std::size_t((cell * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

void THueChecker::BuildGrid()
{
    // Buckets at least twice as many as hues, a power of two; filled by counting, in hue order.
    std::size_t buckets = 2;
    while (buckets < std::size_t(2 * m_hues))
        buckets *= 2;
    m_bucketStart.assign(buckets + 1, 0);
    m_inBuckets = m_indexed;
    ChooseGridDimensions();
    for (std::size_t h = 0; h < std::size_t(m_hues); ++h) {
        if (m_indexed[h])
            PlaceInGrid(qint64(h));
    }
    std::vector<std::size_t> bucketOf(static_cast<std::size_t>(m_hues));
    for (std::size_t h = 0; h < std::size_t(m_hues); ++h) {
        if (m_indexed[h])
            ++m_bucketStart[(bucketOf[h] = BucketOf(m_cells[h])) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_entries.resize(m_bucketStart.back());
    std::vector<quint32> next(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (std::size_t h = 0; h < std::size_t(m_hues); ++h) {
        if (m_indexed[h])
            m_entries[next[bucketOf[h]]++] = {quint32(h), m_summaries[h]};
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        std::sort(m_entries.begin() + m_bucketStart[b], m_entries.begin() + m_bucketStart[b + 1],
            [sort = m_sortDimension](
                const TEntry &x, const TEntry &y) { return x.summary[sort] < y.summary[sort]; });
    }
}

template<class F> void THueChecker::ForEachNear(qint64 hue, F &&visit) const
{
    const TSummary &s = m_summaries[std::size_t(hue)];
    const float reach = float(NearCopyDistance + SummarySlack);
    const auto near = [&](const TSummary &other) {
        for (int d = 0; d < Dimensions; ++d) {
            if (std::abs(other[std::size_t(d)] - s[std::size_t(d)]) > reach)
                return false;
        }
        return true;
    };
    std::array<int, GridDimensions> low {};
    std::array<int, GridDimensions> span {};
    for (int d = 0; d < GridDimensions; ++d) {
        const float v = s[m_gridDimensions[std::size_t(d)]];
        low[std::size_t(d)] = CellOf(v - reach);
        span[std::size_t(d)] = CellOf(v + reach) - low[std::size_t(d)] + 1;
    }
    int combinations = 1;
    for (const int s : span)
        combinations *= s;
    for (int k = 0; k < combinations; ++k) {
        std::array<int, GridDimensions> cell {};
        for (int d = 0, rest = k; d < GridDimensions; rest /= span[std::size_t(d)], ++d)
            cell[std::size_t(d)] = low[std::size_t(d)] + rest % span[std::size_t(d)];
        const quint64 key = PackCell(cell);
        if (!m_bucketStart.empty()) {
            const std::size_t b = BucketOf(key);
            const auto end = m_entries.begin() + m_bucketStart[b + 1];
            const std::size_t sort = m_sortDimension;
            auto e = std::lower_bound(m_entries.begin() + m_bucketStart[b], end, s[sort] - reach,
                [sort](const TEntry &x, float v) { return x.summary[sort] < v; });
            for (; e != end && e->summary[sort] <= s[sort] + reach; ++e) {
                const TEntry &entry = *e;
                if (entry.hue != hue && entry.hue < m_inBuckets.size() && m_inBuckets[entry.hue]
                    && m_cells[entry.hue] == key && near(entry.summary))
                    visit(qint64(entry.hue));
            }
        }
        if (const auto moved = m_moved.empty() ? m_moved.end() : m_moved.find(key); moved != m_moved.end()) {
            for (const qint64 other : moved->second) {
                if (other != hue && near(m_summaries[std::size_t(other)]))
                    visit(other);
            }
        }
    }
}

namespace {

// Each 15-bit colour's three bytes of a near-copy key.
using TKeyColors = std::array<std::array<quint8, 3>, 32768>;

std::unique_ptr<TKeyColors> MakeKeyColors()
{
    auto bytes = std::make_unique<TKeyColors>();
    const TOkLabFloatTable &floats = OkLabFloatTable();
    const auto scaled = [](float v) { return quint8(std::lrint(v * CopyKeyScale)); };
    for (std::size_t c = 0; c < floats.size(); ++c) {
        // a and b lie within -0.5..0.5 for every display colour.
        (*bytes)[c] = {scaled(floats[c].L), scaled(floats[c].a + 0.5f), scaled(floats[c].b + 0.5f)};
    }
    return bytes;
}

TCopyKey CopyKeyOf(const THueEntry &entry, const TKeyColors &bytes)
{
    static constexpr std::array<int, CopyKeyBytes / 3> indices
        = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 31};
    TCopyKey key {};
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const auto &color = bytes[entry.Colors[indices[k]] & 0x7fff];
        std::copy(color.begin(), color.end(), key.begin() + std::ptrdiff_t(3 * k));
    }
    return key;
}

} // namespace

void THueChecker::FindAllCopies(const THueTable &table, TProgress *progress)
{
    const std::unique_ptr<const TKeyColors> bytes = MakeKeyColors();
    std::vector<TCopyKey> keys(static_cast<std::size_t>(m_hues));
    std::vector<quint32> hues;
    for (std::size_t h = 0; h < std::size_t(m_hues); ++h) {
        if (m_indexed[h]) {
            keys[h] = CopyKeyOf(table.Entry(qint64(h)), *bytes);
            hues.push_back(quint32(h));
        }
    }
    Advance(progress, m_hues - qint64(hues.size()));
    JoinNearKeys(keys, hues, progress, [&](quint32 a, quint32 b) {
        const TCopy copy = CopyOf(ColorsOf(table, a), ColorsOf(table, b));
        if (copy != TCopy::None) {
            m_copies[{a, b}] = copy == TCopy::Exact;
            m_copies[{b, a}] = copy == TCopy::Exact;
        }
    });
}

void THueChecker::FindCopies(const THueTable &table, qint64 hue)
{
    if (!m_indexed[std::size_t(hue)])
        return;
    const TRamp colors = ColorsOf(table, hue);
    ForEachNear(hue, [&](qint64 other) {
        const TCopy copy = CopyOf(colors, ColorsOf(table, other));
        if (copy == TCopy::None)
            return;
        m_copies[{hue, other}] = copy == TCopy::Exact;
        m_copies[{other, hue}] = copy == TCopy::Exact;
    });
}

void THueChecker::ForgetCopies(qint64 hue)
{
    const auto from = m_copies.lower_bound({hue, -1});
    auto to = from;
    for (; to != m_copies.end() && to->first.first == hue; ++to)
        m_copies.erase({to->first.second, hue});
    m_copies.erase(from, to);
}

void THueChecker::Unindex(qint64 hue)
{
    const std::size_t h = std::size_t(hue);
    if (h < m_inBuckets.size() && m_inBuckets[h]) {
        m_inBuckets[h] = false;
        return;
    }
    if (!m_indexed[h])
        return;
    const auto moved = m_moved.find(m_cells[h]);
    if (moved == m_moved.end())
        return;
    std::erase(moved->second, hue);
    if (moved->second.empty())
        m_moved.erase(moved);
}

void THueChecker::Index(qint64 hue)
{
    if (m_indexed[std::size_t(hue)])
        m_moved[m_cells[std::size_t(hue)]].push_back(hue);
}

void THueChecker::Forget(qint64 hue)
{
    m_steps.erase(hue);
    if (!Wants(TProblemKind::NearCopy))
        return;
    ForgetCopies(hue);
    Unindex(hue);
    m_indexed[std::size_t(hue)] = false;
}

} // namespace tint
