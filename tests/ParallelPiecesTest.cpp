// Work spread over the cores gives one thread's answer: the piece runner itself, and the jobs that use
// it (Find Colour, Find Similar and the fixes) run on one thread and on several over tables of a few
// pieces, Cancel and a failing hue among them.

#include "base/ParallelPieces.h"
#include "TestFiles.h"
#include "analysis/HueSearch.h"
#include "analysis/RampFixes.h"
#include "colour/OkLab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <new>
#include <numeric>
#include <random>
#include <thread>

using namespace tint;
using namespace tint::test;

namespace {

// Besides one thread: two, a count the pieces do not divide into, more than this machine may have,
// and the machine's own.
const int ManyThreads[] = {2, 3, 8, 16, AllCores};

// Five search pieces and a short one, so that every piece boundary and the end of the table are met.
constexpr int SearchBlocks = 2685;

THueTable RandomColors(int blocks, quint32 seed)
{
    return TableOf(SoundHueFile(blocks, seed));
}

// Ramps that rise steadily, one channel a level a step and the others from a dark level of their own
// by 0 to 2 levels, hue 10's repeated a quarter, half and three quarters in and at the end: many hues hold
// the same colours, so the searches meet ties everywhere, across pieces too.
THueTable CrowdedRamps(int blocks, quint32 seed)
{
    THueTable table = THueTable::Blank(blocks);
    std::mt19937 engine(seed);
    for (qint64 h = 0; h < table.HueCount(); ++h) {
        const int climbing = int(engine() % 3);
        int level[3];
        for (int c = 0; c < 3; ++c)
            level[c] = c == climbing ? 0 : int(engine() % 12);
        for (int i = 0; i < ColorsPerHue; ++i) {
            for (int c = 0; i > 0 && c < 3; ++c)
                level[c] = c == climbing ? i : std::min(31, level[c] + int(engine() % 3));
            table.Entry(h).Colors[i] = MakeColor15(level[0], level[1], level[2]);
        }
    }
    const qint64 hues = table.HueCount();
    for (const qint64 copy : {hues / 4, hues / 2, hues * 3 / 4, hues - 1})
        std::memcpy(table.Entry(copy).Colors, table.Entry(10).Colors, sizeof table.Entry(10).Colors);
    return table;
}

struct TSearchTable
{
    const char *name;
    std::function<THueTable()> make;
};

const TSearchTable SearchTables[] = {
    {"random", [] { return RandomColors(SearchBlocks, 31); }},
    {"crowded", [] { return CrowdedRamps(SearchBlocks, 32); }},
};

// The hues worked on after Cancel is set: the pieces already running end, a few thousand hues a
// thread at the most, and no other piece starts.
qint64 HuesAfterCancel(const std::function<void(TProgress &)> &job, qint64 total)
{
    TProgress progress;
    std::atomic<qint64> doneAtCancel {-1};
    std::thread canceller([&] {
        while (progress.Done == 0)
            std::this_thread::yield();
        progress.Cancel = true;
        doneAtCancel = progress.Done.load();
    });
    EXPECT_THROW(job(progress), TintCancelled);
    canceller.join();
    EXPECT_LT(progress.Done, total) << "the job ran to its end";
    return progress.Done - doneAtCancel;
}

} // namespace

TEST(ParallelPieces, EveryItemIsWorkedOnceAndTheSlotsComeInPieceOrder)
{
    struct Case
    {
        qint64 count, pieceItems;
    };
    for (const Case c : {Case {0, 5}, Case {1, 5}, Case {5, 5}, Case {6, 5}, Case {1000, 7}, Case {64, 1}}) {
        for (const int threads : {1, 3, 16}) {
            std::vector<std::atomic<int>> worked(std::size_t(c.count));
            TProgress progress;
            StartProgress(&progress, c.count);
            const std::vector<qint64> firsts = PieceResults<qint64>(
                c.count, c.pieceItems, &progress, threads, [&](qint64 first, qint64 end) {
                    for (qint64 i = first; i < end; ++i)
                        ++worked[std::size_t(i)];
                    return first;
                });
            ASSERT_EQ(qint64(firsts.size()), PieceCount(c.count, c.pieceItems));
            for (std::size_t p = 0; p < firsts.size(); ++p)
                EXPECT_EQ(firsts[p], qint64(p) * c.pieceItems);
            for (const std::atomic<int> &w : worked)
                EXPECT_EQ(w, 1);
            EXPECT_EQ(progress.Done, c.count);
        }
    }
}

TEST(ParallelPieces, TheFirstPieceInOrderThatThrowsIsRethrown)
{
    // Piece 3 fails last in time, pieces 5 and 9 at once: the caller gets piece 3's error, as one
    // thread would; a std::bad_alloc comes through as itself, for the command to name its work.
    const auto run = [](int threads, bool memory) {
        RunPieces(40, 10, nullptr, threads, [&](qint64 index, qint64, qint64) {
            if (index == 3) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (memory)
                    throw std::bad_alloc();
                throw TintError(QStringLiteral("piece 3"));
            }
            if (index == 5 || index == 9)
                throw TintError(QStringLiteral("piece %1").arg(index));
        });
    };
    for (const int threads : {1, 4, 16}) {
        EXPECT_EQ(ThrownMessage([&] { run(threads, false); }), QStringLiteral("piece 3")) << threads;
        EXPECT_THROW(run(threads, true), std::bad_alloc) << threads;
    }
}

TEST(ParallelPieces, NoPieceStartsOnceCancelled)
{
    TProgress progress;
    progress.Cancel = true;
    std::atomic<int> started {0};
    EXPECT_THROW(RunPieces(100, 1, &progress, 8, [&](qint64, qint64, qint64) { ++started; }), TintCancelled);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(progress.Done, 0);
}

// Tasks that spawn halves of their range until each holds one item: every item is worked once on
// any number of threads, each task on a slot of its own thread; a task that throws ends the run with
// its exception, and Cancel before the run lets no task start.
TEST(ParallelPieces, EveryTaskOfAPoolRunsOnceAndAFailureEndsTheRun)
{
    constexpr int Items = 5000;
    for (const int threads : {1, 3, 16}) {
        TTaskPool pool(threads, nullptr);
        std::vector<std::atomic<int>> worked(Items);
        std::vector<std::atomic<int>> bySlot(std::size_t(pool.Slots()));
        std::function<void(int, int, int)> halve = [&](int first, int end, int slot) {
            ++bySlot[std::size_t(slot)];
            if (end - first == 1) {
                ++worked[std::size_t(first)];
                return;
            }
            const int middle = (first + end) / 2;
            pool.Spawn([&, first, middle](int s) { halve(first, middle, s); });
            pool.Spawn([&, middle, end](int s) { halve(middle, end, s); });
        };
        pool.Spawn([&](int slot) { halve(0, Items, slot); });
        pool.Run();
        for (const std::atomic<int> &w : worked)
            EXPECT_EQ(w, 1) << threads;
        EXPECT_EQ(std::accumulate(bySlot.begin(), bySlot.end(), 0), 2 * Items - 1) << threads;

        TTaskPool failing(threads, nullptr);
        std::atomic<int> started {0};
        for (int task = 0; task < 100; ++task) {
            failing.Spawn([&, task](int) {
                ++started;
                if (task == 50)
                    throw TintError(QStringLiteral("task 50"));
                if (task < 50) // taken after it, last first: long enough that most are never taken
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        }
        EXPECT_EQ(ThrownMessage([&] { failing.Run(); }), QStringLiteral("task 50")) << threads;
        EXPECT_LT(started, 100) << threads;
    }
    TProgress progress;
    progress.Cancel = true;
    TTaskPool cancelled(4, &progress);
    std::atomic<int> started {0};
    cancelled.Spawn([&](int) { ++started; });
    EXPECT_THROW(cancelled.Run(), TintCancelled);
    EXPECT_EQ(started, 0);
}

TEST(ParallelPieces, FindColorIsTheSameOnAnyNumberOfThreads)
{
    for (const TSearchTable &t : SearchTables) {
        const THueTable table = t.make();
        // A colour of hue 10, which its copies in other pieces hold too, and colours no hue may hold.
        for (const Color15 color :
            {Color15(table.Entry(10).Colors[7] & 0x7fff), Color15(0x7fff), Color15(0x2d6a)}) {
            for (const int top : {1, 10, 300}) {
                const std::vector<TColorMatch> one = FindColor(table, color, top, nullptr, 1);
                ASSERT_EQ(int(one.size()), top);
                for (const int threads : ManyThreads)
                    EXPECT_EQ(FindColor(table, color, top, nullptr, threads), one)
                        << t.name << " colour " << color << " top " << top << " threads " << threads;
            }
        }
    }
}

// The one-thread answer is the right one: every hue's nearest colour, sorted with ties to the lower hue.
TEST(ParallelPieces, FindColorOverManyPiecesIsTheBruteForceOrder)
{
    const THueTable table = CrowdedRamps(SearchBlocks, 33);
    const Color15 color = table.Entry(10).Colors[20] & 0x7fff;
    const auto distance = [&](Color15 c) { return OkLabDistance(OkLabOf(c), OkLabOf(color)); };
    std::vector<TColorMatch> all;
    for (qint64 h = 0; h < table.HueCount(); ++h) {
        const TRamp colors = ColorsOf(table, h);
        const auto nearest = std::min_element(
            colors.begin(), colors.end(), [&](Color15 x, Color15 y) { return distance(x) < distance(y); });
        const int index = int(nearest - colors.begin());
        all.push_back({h, index, distance(*nearest)});
    }
    std::stable_sort(all.begin(), all.end(),
        [](const TColorMatch &x, const TColorMatch &y) { return x.distance < y.distance; });
    all.resize(500);
    EXPECT_EQ(FindColor(table, color, 500), all);
}

TEST(ParallelPieces, FindSimilarIsTheSameOnAnyNumberOfThreads)
{
    for (const TSearchTable &t : SearchTables) {
        const THueTable table = t.make();
        for (const qint64 hue : {qint64(0), qint64(10), table.HueCount() / 2, table.HueCount() - 1}) {
            for (const int top : {1, 12, 300}) {
                const std::vector<TSimilarHue> one = FindSimilar(table, hue, top, nullptr, 1);
                ASSERT_EQ(int(one.size()), top);
                for (const int threads : ManyThreads)
                    EXPECT_EQ(FindSimilar(table, hue, top, nullptr, threads), one)
                        << t.name << " hue " << hue << " top " << top << " threads " << threads;
            }
        }
    }
}

TEST(ParallelPieces, EachFixIsTheSameOnAnyNumberOfThreads)
{
    // Each hue is snapped as the ramp maker snaps (near half a millisecond), so a dozen pieces.
    const THueTable crowded = CrowdedRamps(25, 34);
    THueTable random = RandomColors(25, 35);
    // The lightness MatchLightness takes must be one a ramp can take: a crowded ramp's.
    random.Entry(10) = crowded.Entry(10);
    struct Case
    {
        TRampFix fix;
        qint64 reference;
    };
    for (const THueTable *table : {&crowded, static_cast<const THueTable *>(&random)}) {
        for (const Case c : {Case {TRampFix::EvenLightness, -1}, Case {TRampFix::MatchLightness, 10},
                 Case {TRampFix::Reverse, -1}}) {
            const qint64 last = table->HueCount() - 1;
            const TFixedHues one = WorkOutFix(*table, 3, last, c.fix, c.reference, nullptr, 1);
            ASSERT_EQ(qint64(one.fields.size()), last - 2);
            for (qint64 hue = 3; hue <= last; ++hue) {
                const TRamp fixed = FixedColors(*table, hue, c.fix, c.reference);
                ASSERT_TRUE(std::equal(fixed.begin(), fixed.end(), one.fields[std::size_t(hue - 3)].Colors));
            }
            for (const int threads : ManyThreads) {
                const TFixedHues many = WorkOutFix(*table, 3, last, c.fix, c.reference, nullptr, threads);
                EXPECT_EQ(many.changed, one.changed) << int(c.fix) << " threads " << threads;
                EXPECT_EQ(0,
                    std::memcmp(
                        many.fields.data(), one.fields.data(), one.fields.size() * sizeof(THueFields)))
                    << int(c.fix) << " threads " << threads;
            }
        }
    }
}

TEST(ParallelPieces, OfHuesThatCannotBeFixedTheFirstIsNamed)
{
    // Hue 0 rises grey level by level and falls back at its last colour: some colours can take its
    // lightness, some cannot. Hue 403 is the first that cannot, 600 and 790 later ones in other pieces.
    THueTable table = THueTable::Blank(100);
    for (int i = 0; i < ColorsPerHue; ++i)
        table.Entry(0).Colors[i] = MakeColor15(i, i, i);
    table.Entry(0).Colors[ColorsPerHue - 1] = MakeColor15(28, 28, 28);
    const auto fails = [&](qint64 hue) {
        return !ThrownMessage([&] { FixedColors(table, hue, TRampFix::MatchLightness, 0); }).isEmpty();
    };
    std::mt19937 engine(36);
    std::vector<THueEntry> good, bad;
    for (qint64 h = 1; good.size() < 8 || bad.empty(); h = h % (table.HueCount() - 1) + 1) {
        for (int i = 0; i < ColorsPerHue; ++i)
            table.Entry(h).Colors[i] = quint16(engine() & 0x7fff);
        (fails(h) ? bad : good).push_back(table.Entry(h));
    }
    for (qint64 h = 1; h < table.HueCount(); ++h)
        table.Entry(h) = h == 403 || h == 600 || h == 790 ? bad[0] : good[std::size_t(h) % good.size()];
    const QString first = ThrownMessage([&] { FixedColors(table, 403, TRampFix::MatchLightness, 0); });
    ASSERT_TRUE(first.startsWith(QStringLiteral("Hue 403 cannot take the lightness of hue 0: ")))
        << first.toStdString();
    for (const int threads : {1, 2, 3, 8, 16, AllCores}) {
        EXPECT_EQ(ThrownMessage([&] {
            WorkOutFix(table, 1, table.HueCount() - 1, TRampFix::MatchLightness, 0, nullptr, threads);
        }),
            first)
            << "threads " << threads;
    }
}

TEST(ParallelPieces, CancelStopsEachJobWithinThePiecesRunning)
{
    // Hues all alike, so that no quick look passes over one: each search works out every distance
    // exactly, long enough for Cancel to come in the middle, on two threads that leave this one a core.
    const THueTable alike = THueTable::Blank(32768);
    const qint64 hues = alike.HueCount();
    const qint64 searchBound = 2 * 4096;
    EXPECT_LE(HuesAfterCancel([&](TProgress &p) { FindColor(alike, 0, 10, &p, 2); }, hues), searchBound);
    EXPECT_LE(HuesAfterCancel([&](TProgress &p) { FindSimilar(alike, 5, 10, &p, 2); }, hues), searchBound);
    // A fix snaps each hue for about a millisecond, in pieces of a few dozen hues, on every core.
    const THueTable table = RandomColors(2000, 37);
    const QByteArray before(table.Bytes(), table.ByteSize());
    const qint64 fixBound = qint64(ThreadsFor(AllCores)) * 64;
    EXPECT_LE(HuesAfterCancel(
                  [&](TProgress &p) {
                      WorkOutFix(table, 0, table.HueCount() - 1, TRampFix::EvenLightness, -1, &p);
                  },
                  table.HueCount()),
        fixBound);
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), before);
}
