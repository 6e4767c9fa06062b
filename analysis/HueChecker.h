#pragma once

#include "base/ParallelPieces.h"
#include "colour/RampChecks.h"
#include "huefile/HueTable.h"

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tint {

struct TProgress;

// One problem of a table as it is shown: a run of colours first..last of one hue; or, for a hue with
// near-copies (exact ones when they show the same colours), the nearest of them `other` at `distance`
// (the largest OKLab distance of their colours index by index; the lower hue among equals), how many
// it has in all, and its group, named by the group's first hue.
struct THueProblem
{
    qint64 hue = 0;
    TProblemKind kind = TProblemKind::Collapsed;
    int first = 0;
    int last = -1;
    qint64 other = -1;
    bool exact = false;
    qint64 count = 0;
    float distance = 0;
    qint64 group = -1;
    friend bool operator==(const THueProblem &, const THueProblem &) = default;
};

// The most problems a hue can have: runs of steps of each of the three kinds of step, a step at least
// apart (16 of its 31 steps), and the nearest copy of each relation.
constexpr int MostProblemsOfAHue = 3 * (ColorsPerHue / 2) + 2;

// A group of copies: the hues that near-copy pairs join, or hues that are all exact copies of each
// other; its size and its first hues, at most GroupHuesShown of them.
constexpr int GroupHuesShown = 10;
struct TCopyGroup
{
    bool exact = false;
    qint64 count = 0;
    std::vector<qint64> firstHues;
    friend bool operator==(const TCopyGroup &, const TCopyGroup &) = default;
};

// Whether a checker keeps what rechecks need (the grid of the hues' summaries), or only what it
// reports: a one-off check of a large table needs none of it.
enum class TRechecks
{
    Followed,
    None,
};

// Checks a whole table for the ramp problems, and keeps what it found so that after an edit only the
// hues it touched are checked again. What it keeps grows with the hues, never with the pairs of
// near-copies: per hue its step runs, packed, and for each hue that has near or exact copies the
// nearest, how many and its group. A whole check finds the near-copy pairs by a join of the hues'
// near-copy keys (CopyJoin.h), counts each into both hues and joins their groups, and keeps none. A
// recheck rebuilds the groups that the edited hues were in and those of their new copies: every pair
// that can have come or gone lies within them. For the rechecks, each hue sits in a grid by a summary
// of it (five of its colours, from end to end, in OKLab) over the summary's least crowded coordinates,
// whose cells are as wide as twice the near-copy distance, so an edited hue's near-copies are looked
// for only among the hues in the cells its summary reaches, never among all. The grid keeps each
// hue's cell and, in its buckets, the hue and one coordinate; the summaries themselves are made again
// from the table whenever two hues are compared, which costs less than the memory of keeping them.
class THueChecker
{
public:
    explicit THueChecker(TProblemKinds kinds = AllProblemKinds, TRechecks rechecks = TRechecks::Followed);

    // Checks every hue, spread over up to ThreadsFor(threads) threads: the answer is one thread's.
    // With progress, reports how far it has come and throws TintCancelled once progress->Cancel is
    // set, leaving the checker as it was.
    void CheckAll(const THueTable &table, TProgress *progress = nullptr, int threads = AllCores);
    // Checks hues first..last again after an edit, and their near-copies with them. A table that grew
    // or shrank since the last check is followed: hues past its end are forgotten. A checker made
    // with TRechecks::None checks the whole table again. Returns, sorted, the hues whose problems may
    // have changed: those checked again and every hue of the groups rebuilt, so that a list of the
    // problems can follow without looking at the others.
    std::vector<qint64> Recheck(const THueTable &table, qint64 first, qint64 last);
    // About how many hues Recheck(table, first, last) would check after an edit of table: those, the
    // groups they were in, and the groups their copies in table are in, which they join by the edit;
    // counted up to `enough`. A caller decides with it whether the recheck can run at once.
    qint64 RecheckSize(const THueTable &table, qint64 first, qint64 last, qint64 enough) const;

    // How many hues the last check or recheck saw.
    qint64 CheckedHues() const { return m_hues; }

    // Every problem, by hue, then kind (exact copies before near ones), then index; made one at a time,
    // so that a caller may write them out without holding them all.
    void ForEachProblem(const std::function<void(const THueProblem &)> &visit) const;
    // The same for hues [first, end) alone: a piece of a report, which threads may make side by side.
    void ForEachProblem(
        qint64 first, qint64 end, const std::function<void(const THueProblem &)> &visit) const;
    std::vector<THueProblem> Problems() const;
    // Whether hue has any problem, without making them: what painting asks of every row in view.
    bool HasProblems(qint64 hue) const;
    // The problems of hue.
    std::vector<THueProblem> ProblemsOf(qint64 hue) const;
    // How many problems of kinds hue has, and the n-th of them (from 0, in ForEachProblem's order),
    // without making the others: what a list that holds no problems asks for the rows it shows.
    int ProblemCount(qint64 hue, TProblemKinds kinds = AllProblemKinds) const;
    THueProblem NthProblem(qint64 hue, int n, TProblemKinds kinds = AllProblemKinds) const;
    // Every group by its first hue (an exact one before a near one of the same hue); one at a time,
    // as ForEachProblem.
    void ForEachGroup(const std::function<void(const TCopyGroup &)> &visit) const;
    std::vector<TCopyGroup> Groups() const;

private:
    static constexpr int SampledColors = 5; // colours 0, 8, 16, 24 and 31
    static constexpr int Dimensions = 3 * SampledColors;
    static constexpr int GridDimensions = 4;
    using TSummary = std::array<float, Dimensions>;
    // A hue in the grid's buckets, its summary's coordinate that a bucket's entries run by, and one
    // more that sets most of the hues met aside before the table is read.
    struct TEntry
    {
        quint32 hue = 0;
        float sortValue = 0;
        float filterValue = 0;
    };

    // What a hue knows of its copies of one relation (near or exact): the nearest and how many, its
    // group (by the group's first hue) and the next hue of the group. NoHue where there is none.
    static constexpr quint32 NoHue = 0xffffffffu;
    struct TCopies
    {
        quint32 nearest = NoHue;
        float distance = 0;
        quint32 count = 0;
        quint32 group = NoHue;
        quint32 next = NoHue;
    };
    // The copies of one relation, kept only for the hues that have any: in a real table hardly a hue
    // has an exact copy and most have no near one, where a TCopies for every hue would be 20 bytes a
    // hue for each relation, the largest part of what a checker holds. A relation of no copies holds
    // nothing; one of some, a slot a hue (4 bytes) and the copies of the hues that have them.
    class TRelation
    {
    public:
        // What hue knows of its copies: none, for a hue without a slot.
        const TCopies &operator[](quint32 hue) const
        {
            const quint32 slot = m_slotOf.empty() ? NoHue : m_slotOf[hue];
            return slot == NoHue ? m_none : m_slots[slot];
        }
        // hue's copies to change, in a slot given to it if it had none.
        TCopies &Slot(quint32 hue);
        // Forgets hue's copies and gives its slot back.
        void Clear(quint32 hue);
        // With every slot given back, as after an edit that broke the table's last copies, lets go
        // of the slots and their hues' numbers. Not in Clear: a recheck clears a group's hues and
        // gives most of them slots again at once.
        void LetGoIfEmpty();
        // Follows a table of `hues` hues: those past its end are forgotten.
        void Resize(qint64 hues);
        // Gives every hue its slot number and makes room for the copies of up to `most` hues at once,
        // so that the threads of a whole check, which note copies in turn, never allocate: a thread's
        // memory comes from an arena of its own, 64 MiB of address space each. The room for the
        // copies takes memory only as far as it is used.
        void Reserve(qint64 most);
        // Gives back the room that Reserve made and no hue took.
        void Fit();

    private:
        TCopies m_none; // what a hue without a slot knows
        qint64 m_hues = 0;
        std::vector<quint32> m_slotOf; // by hue, NoHue for none; empty while no hue has a slot
        std::vector<TCopies> m_slots;
        std::vector<quint32> m_free; // slots given back, for the next hue that needs one
    };
    // Where a hue's step runs lie in m_runs, each packed by PackRun. Packed itself, to 5 bytes where
    // alignment would make it 8: a million of them are 3 MB less, and x86 reads them unaligned at
    // no cost.
    struct [[gnu::packed]] TRunsAt
    {
        quint32 at = 0;
        quint8 count = 0;
    };
    static_assert(sizeof(TRunsAt) == 5);
    // A confirmed copy pair.
    struct TPair
    {
        quint32 a = 0;
        quint32 b = 0;
        bool exact = false;
        float distance = 0;
    };

    void CheckSteps(const THueTable &table, qint64 hue);
    void StoreRuns(qint64 hue, const std::vector<TStepProblem> &problems);
    void CompactRuns();
    static std::vector<qint64> HuesFromTo(qint64 first, qint64 last);
    void AppendProblemsOf(qint64 hue, const std::function<void(const THueProblem &)> &visit) const;
    static std::optional<TPair> PairOf(const THueTable &table, quint32 a, quint32 b);
    static void Note(TCopies &copies, quint32 other, float distance);
    static quint32 RootOf(TRelation &relation, quint32 hue);
    static void Join(TRelation &relation, quint32 a, quint32 b);
    // The groups' first hues and links from each hue's `group` standing for a parent of a union-find,
    // over hues in ascending order; a hue of no copies among them gives its slot back.
    static void SettleGroups(TRelation &relation, const std::vector<quint32> &hues);
    // Adds the members of hue's groups to hues, each group once by seen.
    void GatherGroupOf(qint64 hue, std::vector<quint32> &hues, std::unordered_set<quint64> &seen) const;
    // Finds the copies of each of hues again, and their groups, which must lie within hues.
    void RebuildCopies(const THueTable &table, std::vector<quint32> hues);
    // The step runs of every hue, by pieces over threads: each piece's runs are counted first, so
    // that each then writes them straight into its own stretch of m_runs.
    void CheckAllSteps(const THueTable &table, TProgress *progress, int threads);
    static TSummary SummaryOf(const TRamp &colors);
    // Whether hue is flat, and where a followed checker places it in the grid.
    void Summarise(const THueTable &table, qint64 hue);
    void PlaceInGrid(qint64 hue, const TSummary &summary);
    void ChooseGridDimensions(const THueTable &table);
    void BuildGrid(const THueTable &table, TProgress *progress, int threads);
    // Every near-copy pair of the table, through a join of the hues' near-copy keys, counted and joined.
    void FindAllCopies(const THueTable &table, TProgress *progress, int threads);
    // Adds hue's copies as the table is now, and their groups, to hues.
    void GatherGroupsNear(const THueTable &table, qint64 hue, std::vector<quint32> &hues,
        std::unordered_set<quint64> &seen) const;
    void Unindex(qint64 hue);
    void Index(qint64 hue);
    void Forget(qint64 hue);
    template<class F> void ForEachNear(const THueTable &table, qint64 hue, F &&visit) const;
    std::size_t BucketOf(quint32 cell) const;
    bool Wants(TProblemKind kind) const { return (m_kinds & KindBit(kind)) != 0; }

    TProblemKinds m_kinds;
    TRechecks m_rechecks;
    qint64 m_hues = 0;
    // Per hue: its step runs, and its copies near ([0]) and exact ([1]).
    std::vector<TRunsAt> m_runsAt;
    std::vector<quint16> m_runs;
    std::size_t m_staleRuns = 0; // runs in m_runs that no hue points at any more
    std::array<TRelation, 2> m_copies;
    // Per hue: whether it is in the grid (not flat), and its cell.
    std::vector<bool> m_indexed;
    std::vector<quint32> m_cells;
    // The summary coordinates that place a hue in the grid, the one a bucket's entries run by and the
    // one they keep besides: those that split the table's hues into the most cells at the last CheckAll.
    std::array<std::size_t, GridDimensions> m_gridDimensions {1, 7, 8, 11};
    std::size_t m_sortDimension = 10;
    std::size_t m_filterDimension = 4;
    // The grid as built by the last CheckAll: buckets of entries, by a hash of the cell.
    std::vector<quint32> m_bucketStart;
    std::vector<TEntry> m_entries;
    std::vector<bool> m_inBuckets; // whether a hue's entry in the buckets still stands for it
    // Hues summarised again since: by cell.
    std::unordered_map<quint32, std::vector<qint64>> m_moved;
};

} // namespace tint
