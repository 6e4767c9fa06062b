// What a list of the problems asks of the checker so that it need hold none of them: a hue's count
// and n-th problem of some kinds, and which hues a recheck may have changed.

#include "PlantedRamps.h"

#include "analysis/HueChecker.h"
#include "huefile/HueTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace tint;
using namespace tint::test;

namespace {

void Put(THueTable &table, qint64 hue, const THueValue &value)
{
    for (int i = 0; i < ColorsPerHue; ++i)
        table.Entry(hue).Colors[i] = value.Colors[std::size_t(i)];
}

// The planted ramps, their exact and near copies, and hues of random colours.
THueValue MixedHue(std::mt19937 &random)
{
    static const std::vector<THueValue> planted = Ramps(true);
    THueValue hue = planted[random() % planted.size()];
    if (const auto sort = random() % 3; sort == 1) {
        hue.Colors[random() % ColorsPerHue] ^= 1;
    } else if (sort == 2) {
        for (Color15 &color : hue.Colors)
            color = Color15(random() & 0x7fff);
    }
    return hue;
}

std::map<qint64, std::vector<THueProblem>> ByHue(const THueChecker &checker)
{
    std::map<qint64, std::vector<THueProblem>> hues;
    checker.ForEachProblem([&](const THueProblem &p) { hues[p.hue].push_back(p); });
    return hues;
}

constexpr TProblemKinds SomeKinds[] = {AllProblemKinds, KindBit(TProblemKind::Collapsed),
    KindBit(TProblemKind::Reversed), KindBit(TProblemKind::Jump), KindBit(TProblemKind::NearCopy),
    KindBit(TProblemKind::Reversed) | KindBit(TProblemKind::NearCopy)};

// Each hue's count and n-th problem of kinds are its problems of those kinds in ForEachProblem's order.
void ExpectCountsAndProblems(const THueChecker &checker)
{
    const auto hues = ByHue(checker);
    for (const TProblemKinds kinds : SomeKinds) {
        for (qint64 hue = 0; hue < checker.CheckedHues(); ++hue) {
            std::vector<THueProblem> expected;
            if (const auto of = hues.find(hue); of != hues.end()) {
                for (const THueProblem &p : of->second) {
                    if ((kinds & KindBit(p.kind)) != 0)
                        expected.push_back(p);
                }
            }
            ASSERT_EQ(checker.ProblemCount(hue, kinds), int(expected.size())) << hue << " kinds " << kinds;
            for (std::size_t n = 0; n < expected.size(); ++n)
                ASSERT_EQ(checker.NthProblem(hue, int(n), kinds), expected[n]) << hue << " #" << n;
        }
    }
}

} // namespace

// After each edit, of one hue or a few, and after growths and shrinks, every hue whose problems
// changed is among those the recheck returns, sorted and once each; the counts and n-th problems of
// every hue agree with its problems.
TEST(HueCheckerRows, ARecheckNamesEveryHueWhoseProblemsChanged)
{
    std::mt19937 random(30);
    THueTable table = THueTable::Blank(200);
    for (qint64 hue = 0; hue < table.HueCount(); ++hue)
        Put(table, hue, MixedHue(random));
    THueChecker checker;
    checker.CheckAll(table);
    ExpectCountsAndProblems(checker);
    for (int edit = 0; edit < 60; ++edit) {
        const auto before = ByHue(checker);
        qint64 first = qint64(random() % quint32(table.HueCount()));
        qint64 last = std::min(table.HueCount() - 1, first + qint64(random() % 4));
        bool copied = false;
        if (const auto sort = random() % 8; sort == 0) {
            table.AppendBlocks(1);
            first = last = table.HueCount() - 1;
        } else if (sort == 1 && table.HueCount() > 800) {
            table.DropLastBlocks(1);
            first = table.HueCount();
            last = first - 1;
        } else if (sort == 2) {
            // A copy of another hue, which may have had none.
            table.Entry(first) = table.Entry(qint64(random() % quint32(table.HueCount())));
            last = first;
            copied = true;
        }
        for (qint64 hue = first; hue <= last && !copied; ++hue)
            Put(table, hue, MixedHue(random));
        const std::vector<qint64> changed = checker.Recheck(table, first, last);
        SCOPED_TRACE(testing::Message() << "edit " << edit << " of hues " << first << "-" << last);
        ASSERT_TRUE(std::is_sorted(changed.begin(), changed.end()));
        ASSERT_EQ(std::adjacent_find(changed.begin(), changed.end()), changed.end());
        const auto after = ByHue(checker);
        for (qint64 hue = 0; hue < table.HueCount(); ++hue) {
            const auto was = before.find(hue);
            const auto now = after.find(hue);
            const bool same = (was == before.end()) == (now == after.end())
                && (was == before.end() || was->second == now->second);
            if (!same) {
                EXPECT_TRUE(std::binary_search(changed.begin(), changed.end(), hue)) << "hue " << hue;
            }
        }
        EXPECT_TRUE(
            std::all_of(changed.begin(), changed.end(), [&](qint64 h) { return h < table.HueCount(); }));
        ExpectCountsAndProblems(checker);
    }
}

// How many hues a recheck would check: the edited ones and every member of their groups, counted to
// the bound asked for.
TEST(HueCheckerRows, TheSizeOfARecheckCountsTheGroupsOfTheEditedHues)
{
    THueTable table = THueTable::Blank(8);
    const std::vector<THueValue> planted = Ramps(true);
    for (qint64 hue = 0; hue < 16; ++hue)
        Put(table, hue, planted[std::size_t(hue)]);
    for (qint64 hue = 16; hue < 40; ++hue)
        Put(table, hue, planted[7]); // a group of 25 exact copies with hue 7
    THueChecker checker;
    checker.CheckAll(table);
    const struct
    {
        qint64 first;
        qint64 last;
        qint64 enough;
        qint64 size;
    } cases[] = {
        {0, 0, 100, 1}, // no copies
        {3, 3, 100, 3}, // and its near-copy hue 12, itself counted twice
        {20, 20, 100, 26},
        {20, 30, 100, 36}, // the group once
        {20, 20, 10, 10},
        {0, 63, 10, 10},
        {50, 49, 100, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checker.RecheckSize(table, c.first, c.last, c.enough), c.size) << c.first << "-" << c.last;
}

// After an edit, before its recheck: the groups that the edited hues join by it count too, found
// among the others as the table is now, and each once; a hue past the end of a table that shrank
// counts by the groups it was in alone.
TEST(HueCheckerRows, TheSizeOfARecheckCountsTheGroupsTheEditedHuesJoin)
{
    const std::vector<THueValue> planted = Ramps(true);
    THueValue nearSeven = planted[7];
    nearSeven.Colors[5] ^= 1;
    const struct
    {
        const char *what;
        std::function<void(THueTable &)> edit;
        qint64 first;
        qint64 last;
        qint64 enough;
        qint64 size;
    } cases[] = {
        {"an exact copy of hue 7 and its 24", [&](THueTable &t) { Put(t, 0, planted[7]); }, 0, 0, 100, 26},
        {"a near-copy of them", [&](THueTable &t) { Put(t, 0, nearSeven); }, 0, 0, 100, 26},
        {"counted up to enough", [&](THueTable &t) { Put(t, 0, planted[7]); }, 0, 0, 10, 10},
        {"two hues into one group, counted once",
            [&](THueTable &t) {
                Put(t, 0, planted[7]);
                Put(t, 1, nearSeven);
            },
            0, 1, 100, 27},
        // Hue 3's group is hue 12 and itself.
        {"a copy of hue 3", [&](THueTable &t) { Put(t, 0, planted[3]); }, 0, 0, 100, 3},
        {"a copy of hue 2, which has none", [&](THueTable &t) { Put(t, 0, planted[2]); }, 0, 0, 100, 2},
        {"flat", [&](THueTable &t) { Put(t, 20, THueValue {}); }, 20, 20, 100, 26},
        {"a shrink past the group's half", [&](THueTable &t) { t.DropLastBlocks(5); }, 24, 63, 100, 65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        THueTable table = THueTable::Blank(8);
        for (qint64 hue = 0; hue < 16; ++hue)
            Put(table, hue, planted[std::size_t(hue)]);
        for (qint64 hue = 16; hue < 40; ++hue)
            Put(table, hue, planted[7]);
        THueChecker checker;
        checker.CheckAll(table);
        c.edit(table);
        EXPECT_EQ(checker.RecheckSize(table, c.first, c.last, c.enough), c.size);
    }
}
