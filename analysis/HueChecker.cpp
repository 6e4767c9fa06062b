#include "HueChecker.h"

#include "CopyJoin.h"
#include "base/Progress.h"
#include "colour/OkLab.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>

namespace tint {

namespace {

// The hues of a piece of a whole check: a few tenths of a millisecond of work, so that Cancel is
// answered at once and a table of a few thousand hues is spread over the threads too. A multiple of
// 64, so that no two pieces write the same word of a std::vector<bool>.
constexpr qint64 ChunkHues = 2048;
static_assert(ChunkHues % 64 == 0);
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

// A cell's key as the grid keeps it: 32 bits of its hash are plenty to tell a table's cells apart.
template<std::size_t N> quint32 PackCell(const std::array<int, N> &cell)
{
    quint64 key = 0;
    for (const int c : cell)
        key = WithCoordinate(key, c);
    return quint32(key >> 32);
}

constexpr TProblemKinds StepKinds = AllProblemKinds & ~KindBit(TProblemKind::NearCopy);

// What a whole check's parts cost a hue, in units of its progress, as measured on one core over the
// million-hue tables of random bytes, simple ramps and crowded ramps: the near-copy keys (0.1-0.2 s),
// their join (0.7, 1.7 and 9.2 s), the grid (0.2-0.5 s) and each of the two passes over the steps
// (0.3-1.2 s). The join's cost differs most from table to table; its geometric mean keeps the bar
// from racing or stalling by more than about twice on any of them. The steps are now judged in the
// first of their passes alone, and the second, which writes their runs from the flags, costs about a
// tenth of the two.
constexpr qint64 KeysCost = 2;
constexpr qint64 JoinCost = 26;
constexpr qint64 GridCost = 4;
constexpr qint64 StepsPassCost = 8;
constexpr qint64 RunsWriteCost = 2;

// Runs work(first, end) over the hues [0, hues) in pieces on up to ThreadsFor(threads) threads,
// advancing progress by cost for each hue.
void RunOverHues(qint64 hues, TProgress *progress, qint64 cost, int threads,
    const std::function<void(qint64 first, qint64 end)> &work)
{
    RunPieces(hues, ChunkHues, nullptr, threads, [&](qint64, qint64 first, qint64 end) {
        CheckCancel(progress);
        work(first, end);
        Advance(progress, cost * (end - first));
    });
}

} // namespace

THueChecker::THueChecker(TProblemKinds kinds, TRechecks rechecks)
    : m_kinds(kinds)
    , m_rechecks(rechecks)
{ }

void THueChecker::CheckAll(const THueTable &table, TProgress *progress, int threads)
{
    THueChecker fresh(m_kinds, m_rechecks);
    const qint64 hues = fresh.m_hues = table.HueCount();
    const bool copies = Wants(TProblemKind::NearCopy);
    const bool followed = copies && m_rechecks == TRechecks::Followed;
    StartProgress(progress,
        hues * (2 * StepsPassCost + (copies ? KeysCost + JoinCost : 0) + (followed ? GridCost : 0)));
    // The copies first, while their keys are the only other large thing held; the steps once the
    // keys have gone.
    if (copies) {
        fresh.FindAllCopies(table, progress, threads);
        if (followed)
            fresh.BuildGrid(table, progress, threads);
    }
    fresh.CheckAllSteps(table, progress, threads);
    *this = std::move(fresh);
}

std::vector<qint64> THueChecker::Recheck(const THueTable &table, qint64 first, qint64 last)
{
    if (m_rechecks == TRechecks::None) {
        CheckAll(table);
        return HuesFromTo(0, m_hues - 1);
    }
    const qint64 hues = table.HueCount();
    const bool copies = Wants(TProblemKind::NearCopy);
    // The groups of the edited hues and of those past the new end: every pair that can have gone lies
    // within them.
    std::vector<quint32> regrouped;
    std::unordered_set<quint64> seen;
    if (copies) {
        for (qint64 hue = first; hue <= std::min(last, m_hues - 1); ++hue)
            GatherGroupOf(hue, regrouped, seen);
        for (qint64 hue = hues; hue < m_hues; ++hue)
            GatherGroupOf(hue, regrouped, seen);
    }
    // A table grown or shrunk: the hues past the old end are new, those past the new end gone.
    for (qint64 hue = hues; hue < m_hues; ++hue)
        Forget(hue);
    if (hues != m_hues) {
        first = std::min(first, m_hues);
        last = std::max(last, hues - 1);
        m_runsAt.resize(std::size_t(hues));
        if (copies) {
            for (TRelation &relation : m_copies)
                relation.Resize(hues);
        }
        m_indexed.resize(std::size_t(hues), false);
        m_cells.resize(std::size_t(hues));
        m_inBuckets.resize(std::size_t(hues), false);
        m_hues = hues;
    }
    last = std::min(last, hues - 1);
    for (qint64 hue = first; hue <= last; ++hue) {
        CheckSteps(table, hue);
        if (copies) {
            Unindex(hue);
            Summarise(table, hue);
            Index(hue);
        }
    }
    if (!copies)
        return HuesFromTo(first, last);
    // The new pairs join the groups of the edited hues' new copies in.
    for (qint64 hue = first; hue <= last; ++hue) {
        regrouped.push_back(quint32(hue));
        GatherGroupsNear(table, hue, regrouped, seen);
    }
    std::erase_if(regrouped, [hues](quint32 hue) { return hue >= hues; });
    std::sort(regrouped.begin(), regrouped.end());
    regrouped.erase(std::unique(regrouped.begin(), regrouped.end()), regrouped.end());
    RebuildCopies(table, regrouped);
    return {regrouped.begin(), regrouped.end()};
}

std::vector<qint64> THueChecker::HuesFromTo(qint64 first, qint64 last)
{
    std::vector<qint64> hues(std::size_t(std::max<qint64>(0, last - first + 1)));
    std::iota(hues.begin(), hues.end(), first);
    return hues;
}

qint64 THueChecker::RecheckSize(const THueTable &table, qint64 first, qint64 last, qint64 enough) const
{
    if (m_rechecks == TRechecks::None)
        return m_hues;
    qint64 size = std::max<qint64>(0, last - first + 1);
    if (!Wants(TProblemKind::NearCopy))
        return size;
    // Each group counted once, walked only until there are enough: a Clear of every hue asks too.
    std::unordered_set<quint64> seen;
    // Returns whether hue is in a group.
    const auto countGroupsOf = [&](quint32 hue) {
        bool grouped = false;
        for (std::size_t r = 0; r < m_copies.size(); ++r) {
            const TRelation &relation = m_copies[r];
            const quint32 root = relation[hue].group;
            grouped = grouped || root != NoHue;
            if (root == NoHue || !seen.insert((quint64(r) << 32) | root).second)
                continue;
            for (quint32 member = root; member != NoHue && size < enough; member = relation[member].next)
                ++size;
        }
        return grouped;
    };
    for (qint64 hue = first; hue <= std::min(last, m_hues - 1) && size < enough; ++hue)
        countGroupsOf(quint32(hue));
    // And the groups they join, which a hue made a copy of one of a large group brings in whole: their
    // copies found as the table is now, among the others in the grid, as the recheck finds them.
    for (qint64 hue = first; hue <= std::min(last, table.HueCount() - 1) && size < enough; ++hue) {
        if (IsFlat(ColorsOf(table, hue)))
            continue;
        ForEachNear(table, hue, [&](qint64 other) {
            if (size < enough && PairOf(table, quint32(hue), quint32(other)) && !countGroupsOf(quint32(other))
                && seen.insert((quint64(m_copies.size()) << 32) | quint64(other)).second)
                ++size;
        });
    }
    return std::min(size, enough);
}

void THueChecker::ForEachProblem(const std::function<void(const THueProblem &)> &visit) const
{
    for (qint64 hue = 0; hue < m_hues; ++hue)
        AppendProblemsOf(hue, visit);
}

void THueChecker::ForEachProblem(
    qint64 first, qint64 end, const std::function<void(const THueProblem &)> &visit) const
{
    for (qint64 hue = std::max<qint64>(first, 0); hue < std::min(end, m_hues); ++hue)
        AppendProblemsOf(hue, visit);
}

std::vector<THueProblem> THueChecker::Problems() const
{
    std::vector<THueProblem> problems;
    ForEachProblem([&](const THueProblem &p) { problems.push_back(p); });
    return problems;
}

bool THueChecker::HasProblems(qint64 hue) const
{
    const std::size_t h = std::size_t(hue);
    if (hue < 0 || hue >= m_hues)
        return false;
    if (m_runsAt[h].count != 0)
        return true;
    return std::any_of(m_copies.begin(), m_copies.end(),
        [h](const TRelation &relation) { return relation[quint32(h)].count != 0; });
}

std::vector<THueProblem> THueChecker::ProblemsOf(qint64 hue) const
{
    std::vector<THueProblem> problems;
    if (hue >= 0 && hue < m_hues)
        AppendProblemsOf(hue, [&](const THueProblem &p) { problems.push_back(p); });
    return problems;
}

void THueChecker::ForEachGroup(const std::function<void(const TCopyGroup &)> &visit) const
{
    if (!Wants(TProblemKind::NearCopy))
        return;
    for (quint32 hue = 0; hue < quint32(m_hues); ++hue) {
        for (const bool exact : {true, false}) {
            const TRelation &relation = m_copies[exact ? 1 : 0];
            if (relation[hue].group != hue)
                continue;
            // Walking each group whole to count it costs one step a hue over all the groups.
            TCopyGroup group {exact, 0, {}};
            for (quint32 member = hue; member != NoHue; member = relation[member].next) {
                if (++group.count <= GroupHuesShown)
                    group.firstHues.push_back(member);
            }
            visit(group);
        }
    }
}

std::vector<TCopyGroup> THueChecker::Groups() const
{
    std::vector<TCopyGroup> groups;
    ForEachGroup([&](const TCopyGroup &g) { groups.push_back(g); });
    return groups;
}

namespace {

// A step run in 16 bits: its kind, first and last colour.
quint16 PackRun(const TStepProblem &p)
{
    return quint16((unsigned(p.kind) << 10) | (unsigned(p.first) << 5) | unsigned(p.last));
}

TStepProblem UnpackRun(quint16 run)
{
    return {TProblemKind(run >> 10), (run >> 5) & 31, run & 31};
}

// Stale runs are dropped once they are this many and half of all.
constexpr std::size_t StaleRunsKept = 4096;

} // namespace

void THueChecker::AppendProblemsOf(qint64 hue, const std::function<void(const THueProblem &)> &visit) const
{
    const std::size_t h = std::size_t(hue);
    const TRunsAt &runs = m_runsAt[h];
    for (std::size_t k = runs.at; k < runs.at + runs.count; ++k) {
        const TStepProblem p = UnpackRun(m_runs[k]);
        visit({hue, p.kind, p.first, p.last});
    }
    for (const bool exact : {true, false}) {
        const TCopies &c = m_copies[exact ? 1 : 0][quint32(h)];
        if (c.count == 0)
            continue;
        visit({hue, TProblemKind::NearCopy, 0, -1, c.nearest, exact, c.count, c.distance, c.group});
    }
}

int THueChecker::ProblemCount(qint64 hue, TProblemKinds kinds) const
{
    if (hue < 0 || hue >= m_hues)
        return 0;
    const std::size_t h = std::size_t(hue);
    const TRunsAt &runs = m_runsAt[h];
    int count = 0;
    if ((kinds & StepKinds) == StepKinds) {
        count = runs.count;
    } else if ((kinds & StepKinds) != 0) {
        count = int(std::count_if(m_runs.begin() + runs.at, m_runs.begin() + runs.at + runs.count,
            [kinds](quint16 run) { return (kinds & KindBit(UnpackRun(run).kind)) != 0; }));
    }
    if ((kinds & KindBit(TProblemKind::NearCopy)) != 0) {
        for (const TRelation &relation : m_copies)
            count += relation[quint32(h)].count != 0 ? 1 : 0;
    }
    return count;
}

THueProblem THueChecker::NthProblem(qint64 hue, int n, TProblemKinds kinds) const
{
    if (hue < 0 || hue >= m_hues || n < 0)
        return {};
    const std::size_t h = std::size_t(hue);
    const TRunsAt &runs = m_runsAt[h];
    for (std::size_t k = runs.at; k < runs.at + runs.count; ++k) {
        const TStepProblem p = UnpackRun(m_runs[k]);
        if ((kinds & KindBit(p.kind)) != 0 && n-- == 0)
            return {hue, p.kind, p.first, p.last};
    }
    if ((kinds & KindBit(TProblemKind::NearCopy)) == 0)
        return {};
    // Exact copies before near ones, as AppendProblemsOf makes them.
    for (const bool exact : {true, false}) {
        const TCopies &c = m_copies[exact ? 1 : 0][quint32(h)];
        if (c.count == 0 || n-- != 0)
            continue;
        return {hue, TProblemKind::NearCopy, 0, -1, c.nearest, exact, c.count, c.distance, c.group};
    }
    return {};
}

void THueChecker::StoreRuns(qint64 hue, const std::vector<TStepProblem> &problems)
{
    TRunsAt &runs = m_runsAt[std::size_t(hue)];
    if (problems.size() > runs.count) {
        m_staleRuns += runs.count;
        runs.at = quint32(m_runs.size());
        m_runs.resize(m_runs.size() + problems.size());
    } else {
        m_staleRuns += runs.count - problems.size();
    }
    runs.count = quint8(problems.size());
    std::transform(problems.begin(), problems.end(), m_runs.begin() + runs.at, PackRun);
    if (m_staleRuns > StaleRunsKept && 2 * m_staleRuns > m_runs.size())
        CompactRuns();
}

void THueChecker::CompactRuns()
{
    std::vector<quint16> runs;
    runs.reserve(m_runs.size() - m_staleRuns);
    for (TRunsAt &at : m_runsAt) {
        const auto from = m_runs.begin() + at.at;
        at.at = quint32(runs.size());
        runs.insert(runs.end(), from, from + at.count);
    }
    m_runs = std::move(runs);
    m_staleRuns = 0;
}

void THueChecker::CheckSteps(const THueTable &table, qint64 hue)
{
    if ((m_kinds & StepKinds) == 0)
        return;
    StoreRuns(hue, RampProblems(ColorsOf(table, hue), m_kinds & StepKinds));
}

void THueChecker::CheckAllSteps(const THueTable &table, TProgress *progress, int threads)
{
    const qint64 hues = m_hues;
    m_runsAt.resize(std::size_t(hues));
    const TProblemKinds kinds = m_kinds & StepKinds;
    if (kinds == 0) {
        Advance(progress, 2 * StepsPassCost * hues);
        return;
    }
    // Each hue's steps are judged once and their flags kept (12 bytes a hue, while the near-copy keys,
    // four times as large, have gone) as its runs are counted; m_runs is then made once at its size and
    // each piece writes its hues' runs from their flags straight into their places.
    std::vector<TStepFlags> flags(static_cast<std::size_t>(hues));
    RunOverHues(hues, progress, 2 * StepsPassCost - RunsWriteCost, threads, [&](qint64 first, qint64 end) {
        for (qint64 hue = first; hue < end; ++hue) {
            const std::size_t h = std::size_t(hue);
            flags[h] = StepFlagsOf(ColorsOf(table, hue), kinds);
            m_runsAt[h].count = quint8(StepRunCount(flags[h]));
        }
    });
    quint32 at = 0;
    for (TRunsAt &runs : m_runsAt) {
        runs.at = at;
        at += runs.count;
    }
    m_runs.resize(at);
    RunOverHues(hues, progress, RunsWriteCost, threads, [&](qint64 first, qint64 end) {
        for (qint64 hue = first; hue < end; ++hue) {
            const TStepRuns problems = StepRunsOf(flags[std::size_t(hue)]);
            std::transform(
                problems.begin(), problems.end(), m_runs.begin() + m_runsAt[std::size_t(hue)].at, PackRun);
        }
    });
}

THueChecker::TSummary THueChecker::SummaryOf(const TRamp &colors)
{
    // Two near-copies' colours lie within the near-copy distance at every index, so in every
    // coordinate of the summary too.
    TSummary summary;
    for (int k = 0; k < SampledColors; ++k) {
        const TOkLab &lab = OkLabOf(colors[std::size_t(std::min(SampleStep * k, ColorsPerHue - 1))]);
        summary[std::size_t(3 * k)] = float(lab.L);
        summary[std::size_t(3 * k + 1)] = float(lab.a);
        summary[std::size_t(3 * k + 2)] = float(lab.b);
    }
    return summary;
}

void THueChecker::Summarise(const THueTable &table, qint64 hue)
{
    const TRamp colors = ColorsOf(table, hue);
    const std::size_t h = std::size_t(hue);
    m_indexed[h] = !IsFlat(colors);
    if (m_indexed[h] && !m_cells.empty())
        PlaceInGrid(hue, SummaryOf(colors));
}

void THueChecker::PlaceInGrid(qint64 hue, const TSummary &summary)
{
    std::array<int, GridDimensions> cell {};
    for (int d = 0; d < GridDimensions; ++d)
        cell[std::size_t(d)] = CellOf(summary[m_gridDimensions[std::size_t(d)]]);
    m_cells[std::size_t(hue)] = PackCell(cell);
}

void THueChecker::ChooseGridDimensions(const THueTable &table)
{
    // Greedily, the coordinate that most splits up the cells the ones chosen before make, judged on a
    // sample of the hues by the sum of the squares of the cells' counts: the candidates a hue meets.
    std::vector<TSummary> sample;
    const std::size_t stride = std::max<std::size_t>(1, std::size_t(m_hues) / SampledHues);
    for (std::size_t h = 0; h < std::size_t(m_hues); h += stride) {
        if (m_indexed[h])
            sample.push_back(SummaryOf(ColorsOf(table, qint64(h))));
    }
    std::vector<std::size_t> chosen;
    std::unordered_map<quint64, quint64> counts;
    while (chosen.size() < m_gridDimensions.size() + 2) {
        std::size_t best = 0;
        quint64 bestCrowding = std::numeric_limits<quint64>::max();
        for (std::size_t d = 0; d < std::size_t(Dimensions); ++d) {
            if (std::find(chosen.begin(), chosen.end(), d) != chosen.end())
                continue;
            counts.clear();
            quint64 crowding = 0;
            for (const TSummary &summary : sample) {
                quint64 key = 0;
                for (const std::size_t c : chosen)
                    key = WithCoordinate(key, CellOf(summary[c]));
                crowding += 2 * counts[WithCoordinate(key, CellOf(summary[d]))]++ + 1;
            }
            if (crowding < bestCrowding) {
                bestCrowding = crowding;
                best = d;
            }
        }
        chosen.push_back(best);
    }
    std::copy_n(chosen.begin(), m_gridDimensions.size(), m_gridDimensions.begin());
    m_sortDimension = chosen[m_gridDimensions.size()];
    m_filterDimension = chosen.back();
}

std::size_t THueChecker::BucketOf(quint32 cell) const
{
    const int bits = std::countr_zero(m_bucketStart.size() - 1);
    return std::size_t((cell * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

void THueChecker::BuildGrid(const THueTable &table, TProgress *progress, int threads)
{
    // A power of two of buckets, about two hues each: a bucket's hues run by one coordinate, so that a
    // look into one finds its near ones at once. Filled by counting, in hue order.
    std::size_t buckets = 2;
    while (buckets < std::size_t(m_hues) / 2)
        buckets *= 2;
    m_bucketStart.assign(buckets + 1, 0);
    m_inBuckets = m_indexed;
    m_cells.resize(std::size_t(m_hues));
    ChooseGridDimensions(table);
    RunOverHues(m_hues, progress, GridCost, threads, [&](qint64 first, qint64 end) {
        for (qint64 hue = first; hue < end; ++hue) {
            if (m_indexed[std::size_t(hue)])
                PlaceInGrid(hue, SummaryOf(ColorsOf(table, hue)));
        }
    });
    for (std::size_t h = 0; h < std::size_t(m_hues); ++h) {
        if (m_indexed[h])
            ++m_bucketStart[BucketOf(m_cells[h]) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_entries.resize(m_bucketStart.back());
    {
        std::vector<quint32> next(m_bucketStart.begin(), m_bucketStart.end() - 1);
        for (std::size_t h = 0; h < std::size_t(m_hues); ++h) {
            if (m_indexed[h])
                m_entries[next[BucketOf(m_cells[h])]++].hue = quint32(h);
        }
    }
    RunPieces(qint64(buckets), ChunkHues, nullptr, threads, [&](qint64, qint64 first, qint64 end) {
        for (std::size_t b = std::size_t(first); b < std::size_t(end); ++b) {
            const auto from = m_entries.begin() + m_bucketStart[b];
            const auto to = m_entries.begin() + m_bucketStart[b + 1];
            for (auto e = from; e != to; ++e) {
                const TSummary summary = SummaryOf(ColorsOf(table, e->hue));
                e->sortValue = summary[m_sortDimension];
                e->filterValue = summary[m_filterDimension];
            }
            std::sort(from, to, [](const TEntry &x, const TEntry &y) { return x.sortValue < y.sortValue; });
        }
    });
}

template<class F> void THueChecker::ForEachNear(const THueTable &table, qint64 hue, F &&visit) const
{
    const TSummary s = SummaryOf(ColorsOf(table, hue));
    const float reach = float(NearCopyDistance + SummarySlack);
    // As SummaryOf makes the other's summary, a colour at a time, so that most hues met are set
    // aside after one look into the OKLab table.
    const auto near = [&](qint64 other) {
        // Hues that a shrink dropped stand in the grid until the recheck that follows it.
        if (other >= table.HueCount())
            return false;
        const THueEntry &entry = table.Entry(other);
        for (int k = 0; k < SampledColors; ++k) {
            const TOkLab &lab = OkLabOf(entry.Colors[std::min(SampleStep * k, ColorsPerHue - 1)]);
            const float *at = s.data() + 3 * k;
            if (std::abs(float(lab.L) - at[0]) > reach || std::abs(float(lab.a) - at[1]) > reach
                || std::abs(float(lab.b) - at[2]) > reach)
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
    // Each key once: two cells of the same key would show the same hues twice.
    std::vector<quint32> keys;
    for (int k = 0; k < combinations; ++k) {
        std::array<int, GridDimensions> cell {};
        for (int d = 0, rest = k; d < GridDimensions; rest /= span[std::size_t(d)], ++d)
            cell[std::size_t(d)] = low[std::size_t(d)] + rest % span[std::size_t(d)];
        keys.push_back(PackCell(cell));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const quint32 key : keys) {
        if (!m_bucketStart.empty()) {
            const std::size_t b = BucketOf(key);
            const auto end = m_entries.begin() + m_bucketStart[b + 1];
            const float v = s[m_sortDimension];
            const float f = s[m_filterDimension];
            auto e = std::lower_bound(m_entries.begin() + m_bucketStart[b], end, v - reach,
                [](const TEntry &x, float v) { return x.sortValue < v; });
            for (; e != end && e->sortValue <= v + reach; ++e) {
                const TEntry &entry = *e;
                if (entry.hue != hue && std::abs(entry.filterValue - f) <= reach
                    && entry.hue < m_inBuckets.size() && m_inBuckets[entry.hue] && m_cells[entry.hue] == key
                    && near(qint64(entry.hue)))
                    visit(qint64(entry.hue));
            }
        }
        if (const auto moved = m_moved.empty() ? m_moved.end() : m_moved.find(key); moved != m_moved.end()) {
            for (const qint64 other : moved->second) {
                if (other != hue && near(other))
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

std::optional<THueChecker::TPair> THueChecker::PairOf(const THueTable &table, quint32 a, quint32 b)
{
    const TRamp x = ColorsOf(table, a);
    const TRamp y = ColorsOf(table, b);
    const TCopy copy = CopyOf(x, y);
    if (copy == TCopy::None)
        return std::nullopt;
    float furthest = 0;
    if (copy == TCopy::Near) {
        const TOkLabFloatTable &floats = OkLabFloatTable();
        for (std::size_t i = 0; i < x.size(); ++i)
            furthest = std::max(furthest, OkLabSquaredDistance(floats[x[i] & 0x7fff], floats[y[i] & 0x7fff]));
    }
    return TPair {a, b, copy == TCopy::Exact, std::sqrt(furthest)};
}

THueChecker::TCopies &THueChecker::TRelation::Slot(quint32 hue)
{
    if (m_slotOf.empty())
        m_slotOf.assign(std::size_t(m_hues), NoHue);
    quint32 &slot = m_slotOf[hue];
    if (slot != NoHue)
        return m_slots[slot];
    if (m_free.empty()) {
        slot = quint32(m_slots.size());
        return m_slots.emplace_back();
    }
    slot = m_free.back();
    m_free.pop_back();
    return m_slots[slot] = {};
}

void THueChecker::TRelation::Clear(quint32 hue)
{
    if (m_slotOf.empty() || m_slotOf[hue] == NoHue)
        return;
    m_free.push_back(std::exchange(m_slotOf[hue], NoHue));
}

void THueChecker::TRelation::LetGoIfEmpty()
{
    if (m_free.size() != m_slots.size())
        return;
    m_slotOf = std::vector<quint32>();
    m_slots = std::vector<TCopies>();
    m_free = std::vector<quint32>();
}

void THueChecker::TRelation::Reserve(qint64 most)
{
    m_slotOf.assign(std::size_t(m_hues), NoHue);
    m_slots.reserve(std::size_t(most));
}

void THueChecker::TRelation::Fit()
{
    LetGoIfEmpty();
    m_slots.shrink_to_fit();
}

void THueChecker::TRelation::Resize(qint64 hues)
{
    for (qint64 hue = hues; hue < qint64(m_slotOf.size()); ++hue)
        Clear(quint32(hue));
    if (!m_slotOf.empty())
        m_slotOf.resize(std::size_t(hues), NoHue);
    m_hues = hues;
    LetGoIfEmpty();
}

void THueChecker::Note(TCopies &copies, quint32 other, float distance)
{
    ++copies.count;
    if (copies.nearest == NoHue || distance < copies.distance
        || (distance == copies.distance && other < copies.nearest)) {
        copies.nearest = other;
        copies.distance = distance;
    }
}

// The union-find over the copies' `group`, NoHue standing for a root: each group's root is its first
// hue, so that it names the group the same whichever way it was found. A hue with a parent has a slot.
quint32 THueChecker::RootOf(TRelation &relation, quint32 hue)
{
    while (relation[hue].group != NoHue) {
        const quint32 parent = relation[hue].group;
        if (const quint32 grandparent = relation[parent].group; grandparent != NoHue)
            relation.Slot(hue).group = grandparent;
        hue = parent;
    }
    return hue;
}

void THueChecker::Join(TRelation &relation, quint32 a, quint32 b)
{
    const quint32 x = RootOf(relation, a);
    const quint32 y = RootOf(relation, b);
    if (x != y)
        relation.Slot(std::max(x, y)).group = std::min(x, y);
}

void THueChecker::SettleGroups(TRelation &relation, const std::vector<quint32> &hues)
{
    std::vector<quint32> roots;
    for (const quint32 hue : hues) {
        if (relation[hue].count != 0)
            roots.push_back(RootOf(relation, hue));
    }
    std::unordered_map<quint32, quint32> lastOf;
    std::size_t k = 0;
    for (const quint32 hue : hues) {
        if (relation[hue].count == 0) {
            relation.Clear(hue); // its copies gone, or a union's root that no pair of its own noted
            continue;
        }
        const quint32 root = roots[k++];
        relation.Slot(hue).group = root;
        if (const auto last = lastOf.find(root); last != lastOf.end())
            relation.Slot(std::exchange(last->second, hue)).next = hue;
        else
            lastOf.emplace(root, hue);
    }
    relation.LetGoIfEmpty();
}

void THueChecker::FindAllCopies(const THueTable &table, TProgress *progress, int threads)
{
    const qint64 hues = m_hues;
    for (TRelation &relation : m_copies)
        relation.Resize(hues);
    m_indexed.assign(std::size_t(hues), false);
    std::vector<TCopyKey> keys(static_cast<std::size_t>(hues));
    {
        const std::unique_ptr<const TKeyColors> bytes = MakeKeyColors();
        RunOverHues(hues, progress, KeysCost, threads, [&](qint64 first, qint64 end) {
            for (qint64 hue = first; hue < end; ++hue) {
                const std::size_t h = std::size_t(hue);
                if ((m_indexed[h] = !IsFlat(ColorsOf(table, hue))))
                    keys[h] = CopyKeyOf(table.Entry(hue), *bytes);
            }
        });
    }
    std::vector<quint32> joined;
    for (std::size_t h = 0; h < std::size_t(hues); ++h) {
        if (m_indexed[h])
            joined.push_back(quint32(h));
    }
    Advance(progress, JoinCost * (hues - qint64(joined.size())));
    for (TRelation &relation : m_copies)
        relation.Reserve(qint64(joined.size()));
    // Each pair counts in both hues and joins their groups; none is kept. The nearest (by distance,
    // then the lower hue), the counts and the groups' first hues come out the same in whatever order
    // the pairs are counted, so the threads' batches may come in any.
    std::mutex counting;
    JoinNearKeys(
        keys, std::move(joined), progress, JoinCost, threads, [&](std::span<const TKeyPair> candidates) {
            std::vector<TPair> pairs;
            for (const auto &[a, b] : candidates) {
                if (const std::optional<TPair> pair = PairOf(table, a, b))
                    pairs.push_back(*pair);
            }
            const std::lock_guard lock(counting);
            for (const TPair &pair : pairs) {
                TRelation &relation = m_copies[pair.exact ? 1 : 0];
                Note(relation.Slot(pair.a), pair.b, pair.distance);
                Note(relation.Slot(pair.b), pair.a, pair.distance);
                Join(relation, pair.a, pair.b);
            }
        });
    keys = {};
    for (TRelation &relation : m_copies) {
        std::vector<quint32> copied;
        for (quint32 hue = 0; hue < quint32(hues); ++hue) {
            if (relation[hue].count != 0)
                copied.push_back(hue);
        }
        SettleGroups(relation, copied);
        relation.Fit();
    }
}

void THueChecker::GatherGroupOf(
    qint64 hue, std::vector<quint32> &hues, std::unordered_set<quint64> &seen) const
{
    for (std::size_t r = 0; r < m_copies.size(); ++r) {
        const TRelation &relation = m_copies[r];
        const quint32 root = relation[quint32(hue)].group;
        if (root == NoHue || !seen.insert((quint64(r) << 32) | root).second)
            continue;
        for (quint32 member = root; member != NoHue; member = relation[member].next)
            hues.push_back(member);
    }
}

void THueChecker::GatherGroupsNear(
    const THueTable &table, qint64 hue, std::vector<quint32> &hues, std::unordered_set<quint64> &seen) const
{
    if (!m_indexed[std::size_t(hue)])
        return;
    ForEachNear(table, hue, [&](qint64 other) {
        if (PairOf(table, quint32(hue), quint32(other))) {
            hues.push_back(quint32(other));
            GatherGroupOf(other, hues, seen);
        }
    });
}

void THueChecker::RebuildCopies(const THueTable &table, std::vector<quint32> hues)
{
    std::sort(hues.begin(), hues.end());
    hues.erase(std::unique(hues.begin(), hues.end()), hues.end());
    for (TRelation &relation : m_copies) {
        for (const quint32 hue : hues)
            relation.Clear(hue);
    }
    // Every copy of these hues is among them: each finds its own and joins their groups.
    for (const quint32 hue : hues) {
        if (!m_indexed[hue])
            continue;
        ForEachNear(table, hue, [&](qint64 other) {
            if (const std::optional<TPair> pair = PairOf(table, hue, quint32(other))) {
                TRelation &relation = m_copies[pair->exact ? 1 : 0];
                Note(relation.Slot(hue), quint32(other), pair->distance);
                Join(relation, hue, quint32(other));
            }
        });
    }
    for (TRelation &relation : m_copies)
        SettleGroups(relation, hues);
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
    m_staleRuns += std::exchange(m_runsAt[std::size_t(hue)], {}).count;
    if (!Wants(TProblemKind::NearCopy))
        return;
    Unindex(hue);
    m_indexed[std::size_t(hue)] = false;
}

} // namespace tint
