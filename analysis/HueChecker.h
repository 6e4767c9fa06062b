#pragma once

#include "colour/RampChecks.h"
#include "huefile/HueTable.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tint {

struct TProgress;

// One problem of a table: a run of colours first..last of one hue, or for a near-copy the pair of
// hue and other (hue < other), exact when both show the same colours.
struct THueProblem
{
    qint64 hue = 0;
    TProblemKind kind = TProblemKind::Collapsed;
    int first = 0;
    int last = -1;
    qint64 other = -1;
    bool exact = false;
    friend bool operator==(const THueProblem &, const THueProblem &) = default;
};

// Checks a whole table for the ramp problems, and keeps what it found so that after an edit only the
// hues it touched are checked again. A whole check finds the near-copies by a join of the hues'
// near-copy keys (CopyJoin.h). For the rechecks, a summary of each hue (five of its colours,
// from end to end, in OKLab) sits in a grid over the summary's least crowded coordinates, whose cells
// are as wide as twice the near-copy distance, so an edited hue's near-copies are looked for only
// among the hues in the cells its summary reaches, never among all.
class THueChecker
{
public:
    explicit THueChecker(TProblemKinds kinds = AllProblemKinds);

    // Checks every hue. With progress, reports how far it has come and throws TintCancelled once
    // progress->Cancel is set, leaving the checker as it was.
    void CheckAll(const THueTable &table, TProgress *progress = nullptr);
    // Checks hues first..last again after an edit, and their near-copies with them. A table that grew
    // or shrank since the last check is followed: hues past its end are forgotten.
    void Recheck(const THueTable &table, qint64 first, qint64 last);

    // How many hues the last check or recheck saw.
    qint64 CheckedHues() const { return m_hues; }

    // Every problem, by hue, then kind (a near-copy under its lower hue), then index.
    std::vector<THueProblem> Problems() const;
    // Whether any problem names hue, without gathering them: what painting asks of every row in view.
    bool HasProblems(qint64 hue) const;
    // The problems that name hue, as either side of a near-copy too.
    std::vector<THueProblem> ProblemsOf(qint64 hue) const;

private:
    static constexpr int SampledColors = 5; // colours 0, 8, 16, 24 and 31
    static constexpr int Dimensions = 3 * SampledColors;
    static constexpr int GridDimensions = 4;
    using TSummary = std::array<float, Dimensions>;
    // A hue in the grid.
    struct TEntry
    {
        quint32 hue = 0;
        TSummary summary {};
    };

    void CheckSteps(const THueTable &table, qint64 hue);
    void Summarise(const THueTable &table, qint64 hue);
    void PlaceInGrid(qint64 hue);
    void ChooseGridDimensions();
    void BuildGrid();
    // Every near-copy pair of the table, through a join of the hues' near-copy keys.
    void FindAllCopies(const THueTable &table, TProgress *progress);
    void FindCopies(const THueTable &table, qint64 hue);
    void ForgetCopies(qint64 hue);
    void Unindex(qint64 hue);
    void Index(qint64 hue);
    void Forget(qint64 hue);
    template<class F> void ForEachNear(qint64 hue, F &&visit) const;
    std::size_t BucketOf(quint64 cell) const;
    bool Wants(TProblemKind kind) const { return (m_kinds & KindBit(kind)) != 0; }

    TProblemKinds m_kinds;
    qint64 m_hues = 0;
    std::map<qint64, std::vector<TStepProblem>> m_steps; // the hues with step problems
    std::map<std::pair<qint64, qint64>, bool> m_copies; // each pair both ways round, and whether exact
    // Per hue: whether it is in the grid (not flat), its summary and its cell.
    std::vector<bool> m_indexed;
    std::vector<TSummary> m_summaries;
    std::vector<quint64> m_cells;
    // The summary coordinates that place a hue in the grid, and the one a bucket's entries run by:
    // those that split the table's hues into the most cells at the last CheckAll.
    std::array<std::size_t, GridDimensions> m_gridDimensions {1, 7, 8, 11};
    std::size_t m_sortDimension = 10;
    // The grid as built by the last CheckAll: buckets of entries, by a hash of the cell.
    std::vector<quint32> m_bucketStart;
    std::vector<TEntry> m_entries;
    std::vector<bool> m_inBuckets; // whether a hue's entry in the buckets still stands for it
    // Hues summarised again since: by cell.
    std::unordered_map<quint64, std::vector<qint64>> m_moved;
};

} // namespace tint
