// The ramp checks over a table, the fixes and finding hues by colour.

#include "TestFiles.h"

#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "analysis/RampFixes.h"
#include "colour/OkLab.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <thread>

using namespace tint;
using namespace tint::test;

namespace {

// A ramp that climbs one red level at each step and a blue level at every fourth, its green and its
// first blue set by the seed; no two of the first 32 are near-copies.
TRamp Ramp(int seed)
{
    TRamp ramp {};
    for (int i = 0; i < ColorsPerHue; ++i)
        ramp[std::size_t(i)] = MakeColor15(i, (seed * 7) % 32, (seed * 3) % 16 + i / 4);
    return ramp;
}

TRamp Flat(Color15 color)
{
    TRamp ramp {};
    ramp.fill(color);
    return ramp;
}

void Put(THueTable &table, qint64 hue, const TRamp &colors)
{
    for (int i = 0; i < ColorsPerHue; ++i)
        table.Entry(hue).Colors[i] = colors[std::size_t(i)];
}

TRamp Get(const THueTable &table, qint64 hue)
{
    TRamp colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = table.Entry(hue).Colors[i];
    return colors;
}

THueTable TableOfRamps(const std::vector<TRamp> &ramps)
{
    THueTable table = THueTable::Blank((qint64(ramps.size()) + 7) / 8);
    for (std::size_t h = 0; h < ramps.size(); ++h)
        Put(table, qint64(h), ramps[h]);
    return table;
}

std::vector<THueProblem> Check(const THueTable &table)
{
    THueChecker checker;
    checker.CheckAll(table);
    return checker.Problems();
}

using Kind = TProblemKind;

} // namespace

namespace tint {
void PrintTo(const THueProblem &p, std::ostream *out)
{
    *out << "{" << p.hue << " " << ProblemKindName(p.kind) << " " << p.first << "-" << p.last << " "
         << p.other << (p.exact ? " exact" : "") << " x" << p.count << " at " << p.distance << " in "
         << p.group << "}";
}
void PrintTo(const TCopyGroup &g, std::ostream *out)
{
    *out << "{" << (g.exact ? "exact " : "") << g.count << ":";
    for (const qint64 hue : g.firstHues)
        *out << " " << hue;
    *out << "}";
}
} // namespace tint

namespace {

// Simple ramps: each a straight line between two colours, drawn a level or two about a few anchors so
// that many lie close together.
std::vector<TRamp> SimpleRamps(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<std::array<int, 3>> anchors;
    for (int k = 0; k < 6; ++k)
        anchors.push_back({int(engine() % 28), int(engine() % 28), int(engine() % 28)});
    const auto end = [&] {
        std::array<int, 3> c = anchors[engine() % anchors.size()];
        for (int &level : c)
            level = std::min(31, level + int(engine() % 3));
        return c;
    };
    std::vector<TRamp> ramps;
    for (std::size_t h = 0; h < count; ++h) {
        const std::array<int, 3> from = end();
        const std::array<int, 3> to = end();
        TRamp ramp {};
        for (int i = 0; i < ColorsPerHue; ++i) {
            const auto at = [&](int c) {
                return from[std::size_t(c)]
                    + (to[std::size_t(c)] - from[std::size_t(c)]) * i / (ColorsPerHue - 1);
            };
            ramp[std::size_t(i)] = MakeColor15(at(0), at(1), at(2));
        }
        ramps.push_back(ramp);
    }
    return ramps;
}

// Variations of one ramp, each colour a level off here and there: so crowded that the hues near
// every cut of the near-copy search are many and cut again.
std::vector<TRamp> CrowdOfVariations(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    const TRamp base = Ramp(9);
    std::vector<TRamp> ramps;
    for (std::size_t h = 0; h < count; ++h) {
        TRamp ramp = base;
        for (int change = int(engine() % 12); change > 0; --change)
            ramp[engine() % 32] ^= Color15(1 << (5 * (engine() % 3) + engine() % 2));
        ramps.push_back(ramp);
    }
    return ramps;
}

// Random colours, with copies of some of them a level off in one colour: small groups.
std::vector<TRamp> RandomWithCopies(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<TRamp> random;
    for (std::size_t h = 0; h < count; ++h) {
        TRamp ramp {};
        if (h > 0 && engine() % 3 == 0) {
            ramp = random[engine() % random.size()];
            ramp[engine() % 32] ^= Color15(1 << (5 * (engine() % 3)));
        } else {
            for (Color15 &c : ramp)
                c = Color15(engine());
        }
        random.push_back(ramp);
    }
    return random;
}

// The largest OKLab distance of two ramps' colours index by index, as the float table gives it.
float FurthestApart(const TRamp &a, const TRamp &b)
{
    const TOkLabFloatTable &floats = OkLabFloatTable();
    float furthest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        furthest = std::max(furthest, OkLabSquaredDistance(floats[a[i] & 0x7fff], floats[b[i] & 0x7fff]));
    return std::sqrt(furthest);
}

// What comparing every pair finds: each hue's copies of each kind and the nearest of them, and the
// groups that the pairs join, found by walking from each hue through its pairs.
struct TEveryPair
{
    std::size_t pairs = 0;
    std::vector<THueProblem> problems;
    std::vector<TCopyGroup> groups;
};

TEveryPair CompareEveryPair(const std::vector<TRamp> &ramps)
{
    const std::size_t n = ramps.size();
    TEveryPair every;
    std::array<std::vector<THueProblem>, 2> copies; // near, exact
    std::array<std::vector<std::vector<std::size_t>>, 2> pairsOf;
    for (int r = 0; r < 2; ++r) {
        pairsOf[std::size_t(r)].resize(n);
        for (std::size_t h = 0; h < n; ++h)
            copies[std::size_t(r)].push_back({qint64(h), Kind::NearCopy, 0, -1, -1, r == 1});
    }
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            const TCopy copy = CopyOf(ramps[a], ramps[b]);
            if (copy == TCopy::None || IsFlat(ramps[a]) || IsFlat(ramps[b])) // flat hues are never flagged
                continue;
            ++every.pairs;
            const std::size_t r = copy == TCopy::Exact ? 1 : 0;
            const float distance = r == 1 ? 0 : FurthestApart(ramps[a], ramps[b]);
            for (const auto &[x, y] : {std::pair(a, b), std::pair(b, a)}) {
                THueProblem &p = copies[r][x];
                ++p.count;
                if (p.other < 0 || distance < p.distance) { // y comes in ascending order from a's side
                    p.other = qint64(y);
                    p.distance = distance;
                }
                pairsOf[r][x].push_back(y);
            }
        }
    }
    for (std::size_t r = 0; r < 2; ++r) {
        std::vector<bool> seen(n, false);
        for (std::size_t h = 0; h < n; ++h) {
            if (seen[h] || pairsOf[r][h].empty())
                continue;
            std::vector<std::size_t> members {h};
            seen[h] = true;
            for (std::size_t k = 0; k < members.size(); ++k) {
                for (const std::size_t other : pairsOf[r][members[k]]) {
                    if (!seen[other]) {
                        seen[other] = true;
                        members.push_back(other);
                    }
                }
            }
            std::sort(members.begin(), members.end());
            TCopyGroup group {r == 1, qint64(members.size()), {}};
            for (std::size_t k = 0; k < members.size() && k < std::size_t(GroupHuesShown); ++k)
                group.firstHues.push_back(qint64(members[k]));
            every.groups.push_back(group);
            for (const std::size_t m : members)
                copies[r][m].group = qint64(h);
        }
    }
    std::sort(every.groups.begin(), every.groups.end(), [](const TCopyGroup &x, const TCopyGroup &y) {
        return std::pair(x.firstHues[0], !x.exact) < std::pair(y.firstHues[0], !y.exact);
    });
    for (std::size_t h = 0; h < n; ++h) {
        for (const std::size_t r : {1, 0}) {
            if (copies[r][h].count != 0)
                every.problems.push_back(copies[r][h]);
        }
    }
    return every;
}

// Checks ramps as a table and expects exactly the copies, nearest ones and groups that comparing every
// pair finds.
void ExpectWhatComparingEveryPairFinds(const std::vector<TRamp> &ramps)
{
    const TEveryPair expected = CompareEveryPair(ramps);
    ASSERT_GT(expected.pairs, 100u);
    THueChecker checker;
    checker.CheckAll(TableOfRamps(ramps));
    std::vector<THueProblem> found = checker.Problems();
    std::erase_if(found, [](const THueProblem &p) { return p.kind != Kind::NearCopy; });
    // The first that differ, rather than thousands.
    const auto [f, e]
        = std::mismatch(found.begin(), found.end(), expected.problems.begin(), expected.problems.end());
    if (f != found.end() || e != expected.problems.end())
        ADD_FAILURE() << ::testing::PrintToString(f == found.end() ? THueProblem {} : *f) << " against "
                      << ::testing::PrintToString(e == expected.problems.end() ? THueProblem {} : *e);
    const std::vector<TCopyGroup> groups = checker.Groups();
    const auto [g, h]
        = std::mismatch(groups.begin(), groups.end(), expected.groups.begin(), expected.groups.end());
    if (g != groups.end() || h != expected.groups.end())
        ADD_FAILURE() << ::testing::PrintToString(g == groups.end() ? TCopyGroup {} : *g) << " against "
                      << ::testing::PrintToString(h == expected.groups.end() ? TCopyGroup {} : *h);
}

// Whether checker, rechecked after edits, says what a whole check of table says: problems and groups.
::testing::AssertionResult AgreesWithAWholeCheck(const THueChecker &checker, const THueTable &table)
{
    THueChecker whole;
    whole.CheckAll(table);
    if (checker.Problems() != whole.Problems())
        return ::testing::AssertionFailure() << "the problems differ";
    if (checker.Groups() != whole.Groups())
        return ::testing::AssertionFailure() << "the groups differ";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(HueChecker, FindsEveryPlantedProblemAndNothingElse)
{
    TRamp collapsed = Ramp(2);
    collapsed[11] = collapsed[12] = collapsed[10];
    TRamp reversed = Ramp(3);
    std::swap(reversed[20], reversed[24]);
    TRamp stray = Ramp(4);
    stray[15] = MakeColor15(0, 0, 31);
    TRamp falling = Ramp(5);
    std::reverse(falling.begin(), falling.end());
    TRamp fallingBack = falling;
    std::swap(fallingBack[4], fallingBack[8]);
    TRamp near = Ramp(1);
    near[9] ^= 1; // one blue level
    TRamp bit15 = Ramp(1);
    for (Color15 &c : bit15)
        c |= 0x8000;
    const THueTable table = TableOfRamps({
        Flat(0), // 0: unused, never flagged
        Ramp(1), // 1
        collapsed, // 2
        reversed, // 3
        stray, // 4
        Flat(0), // 5: a flat copy of hue 0, never a near-copy
        Flat(MakeColor15(9, 9, 9)), // 6: a flat grey
        near, // 7: a near-copy of hue 1
        bit15, // 8: an exact copy of hue 1, as shown
        falling, // 9: a clean falling ramp
        fallingBack, // 10: a falling ramp that climbs at 5-8
    });
    // Hue 8 shows as hue 1 does, so hue 7 lies as near to each, and names the lower.
    const float off = FurthestApart(near, Ramp(1));
    const std::vector<THueProblem> expected = {
        {1, Kind::NearCopy, 0, -1, 8, true, 1, 0, 1},
        {1, Kind::NearCopy, 0, -1, 7, false, 1, off, 1},
        {2, Kind::Collapsed, 10, 12},
        {3, Kind::Reversed, 20, 21}, // the swapped colours each go against their next one
        {3, Kind::Reversed, 23, 24},
        {4, Kind::Reversed, 14, 15}, // the stray blue is darker than the colour before it
        {4, Kind::Jump, 14, 16},
        {7, Kind::NearCopy, 0, -1, 1, false, 2, off, 1},
        {8, Kind::NearCopy, 0, -1, 1, true, 1, 0, 1},
        {8, Kind::NearCopy, 0, -1, 7, false, 1, off, 1},
        {10, Kind::Reversed, 4, 5},
        {10, Kind::Reversed, 7, 8},
    };
    EXPECT_EQ(Check(table), expected);
}

// The step checks and the near-copy test look at rounded values first; on steps of every size, from
// none to far past the jump distance, they must decide as their definitions do in exact values.
TEST(HueChecker, StepsAndCopiesAreJudgedAsTheirDefinitionsSay)
{
    std::mt19937 engine {5};
    const auto level = [&](int from, int reach) {
        return std::clamp(from + int(engine() % unsigned(2 * reach + 1)) - reach, 0, 31);
    };
    const auto hueAngle
        = [](const TOkLab &c) { return std::atan2(c.b, c.a) * 180 / std::numbers::pi_v<long double>; };
    const auto chroma = [](const TOkLab &c) { return std::hypot(c.a, c.b); };
    for (int ramp = 0; ramp < 4000; ++ramp) {
        const int reach = 1 + ramp % 6;
        TRamp colors {};
        int r = int(engine() % 32), g = int(engine() % 32), b = int(engine() % 32);
        for (Color15 &c : colors)
            c = MakeColor15(r = level(r, reach), g = level(g, reach), b = level(b, reach));
        const std::vector<TStepProblem> found = RampProblems(colors, AllProblemKinds);
        const bool falling = OkLabOf(colors.back()).L < OkLabOf(colors.front()).L;
        for (int i = 1; i < ColorsPerHue; ++i) {
            const TOkLab &x = OkLabOf(colors[std::size_t(i - 1)]);
            const TOkLab &y = OkLabOf(colors[std::size_t(i)]);
            long double turn = std::abs(hueAngle(x) - hueAngle(y));
            turn = std::min(turn, 360 - turn);
            const bool expected[] = {colors[std::size_t(i - 1)] == colors[std::size_t(i)],
                (falling ? x.L - y.L : y.L - x.L) < -ReversedLightness,
                OkLabDistance(x, y) > JumpDistance
                    || (chroma(x) > JumpChroma && chroma(y) > JumpChroma && turn > JumpTurnDegrees)};
            for (const Kind kind : {Kind::Collapsed, Kind::Reversed, Kind::Jump}) {
                const bool flagged = std::any_of(found.begin(), found.end(),
                    [&](const TStepProblem &p) { return p.kind == kind && p.first < i && i <= p.last; });
                if (!IsFlat(colors)) {
                    EXPECT_EQ(flagged, expected[int(kind)])
                        << ProblemKindName(kind) << " ramp " << ramp << " step " << i;
                }
            }
        }
        TRamp other = colors;
        for (Color15 &c : other) {
            const auto [cr, cg, cb] = SplitColor15(c);
            c = MakeColor15(level(cr, 1), level(cg, 1), level(cb, 1));
        }
        bool near = true;
        for (int i = 0; i < ColorsPerHue; ++i)
            near = near
                && OkLabDistance(OkLabOf(colors[std::size_t(i)]), OkLabOf(other[std::size_t(i)]))
                    <= NearCopyDistance;
        EXPECT_EQ(CopyOf(colors, other),
            colors == other ? TCopy::Exact
                : near      ? TCopy::Near
                            : TCopy::None)
            << ramp;
    }
}

TEST(HueChecker, ACleanTableOrOneOfFlatHuesHasNoProblems)
{
    std::vector<TRamp> ramps;
    for (int seed = 0; seed < 32; ++seed)
        ramps.push_back(Ramp(seed));
    EXPECT_EQ(Check(TableOfRamps(ramps)), std::vector<THueProblem> {});
    EXPECT_EQ(Check(THueTable::Blank(4)), std::vector<THueProblem> {});
}

TEST(HueChecker, TheKindsChooseWhatIsFound)
{
    TRamp both = Ramp(2);
    both[11] = both[10];
    both[20] = MakeColor15(0, 31, 0);
    const THueTable table = TableOfRamps({both});
    THueChecker checker(KindBit(Kind::Jump));
    checker.CheckAll(table);
    EXPECT_EQ(checker.Problems(), (std::vector<THueProblem> {{0, Kind::Jump, 19, 21}}));
}

// Near-copies are found wherever they lie: the first and the last of 100,000 hues, and one in the
// middle that is an exact copy of the first.
TEST(HueChecker, FindsNearCopiesAtAnyDistance)
{
    THueTable table = THueTable::Blank(100000 / 8);
    TRamp last = Ramp(6);
    last[31] ^= 1 << 5; // one green level
    Put(table, 0, Ramp(6));
    Put(table, 50000, Ramp(6));
    Put(table, 99999, last);
    const float off = FurthestApart(Ramp(6), last);
    const std::vector<THueProblem> expected = {
        {0, Kind::NearCopy, 0, -1, 50000, true, 1, 0, 0},
        {0, Kind::NearCopy, 0, -1, 99999, false, 1, off, 0},
        {50000, Kind::NearCopy, 0, -1, 0, true, 1, 0, 0},
        {50000, Kind::NearCopy, 0, -1, 99999, false, 1, off, 0},
        {99999, Kind::NearCopy, 0, -1, 0, false, 2, off, 0},
    };
    THueChecker checker;
    checker.CheckAll(table);
    EXPECT_EQ(checker.Problems(), expected);
    EXPECT_EQ(
        checker.Groups(), (std::vector<TCopyGroup> {{true, 2, {0, 50000}}, {false, 3, {0, 50000, 99999}}}));
}

// Ramps that each climb from a dark colour of their own, most sharing it with many others, and copies
// of some of them a level or two off here and there: the grid finds every near-copy that comparing
// every pair finds, whichever coordinates it places the hues by.
TEST(HueChecker, FindsTheNearCopiesThatComparingEveryPairFinds)
{
    std::mt19937 engine(11);
    std::vector<TRamp> ramps;
    for (int h = 0; h < 1200; ++h) {
        if (h > 0 && engine() % 4 == 0) {
            TRamp copy = ramps[engine() % ramps.size()];
            for (int change = int(engine() % 4); change > 0; --change)
                copy[engine() % 32] ^= Color15(1 << (5 * (engine() % 3) + engine() % 2));
            ramps.push_back(copy);
            continue;
        }
        const int climbing = int(engine() % 3);
        std::array<int, 3> level {};
        for (int c = 0; c < 3; ++c)
            level[std::size_t(c)] = c == climbing ? 0 : int(engine() % 4);
        TRamp ramp {};
        for (int i = 0; i < ColorsPerHue; ++i) {
            for (int c = 0; i > 0 && c < 3; ++c) {
                int &l = level[std::size_t(c)];
                l = c == climbing ? i : std::min(31, l + int(engine() % 2));
            }
            ramp[std::size_t(i)] = MakeColor15(level[0], level[1], level[2]);
        }
        ramps.push_back(ramp);
    }
    ExpectWhatComparingEveryPairFinds(ramps);
}

// Variations of one ramp, each colour a level off here and there, so crowded that the hues near every
// cut of the search are many and cut again: still every near-copy is found, and only those.
TEST(HueChecker, FindsEveryNearCopyInACrowdOfVariations)
{
    ExpectWhatComparingEveryPairFinds(CrowdOfVariations(2500, 3));
}

// Simple ramps close together make groups of thousands; random colours, with copies of some of them a
// level off, make small ones: both as comparing every pair finds them.
TEST(HueChecker, FindsTheGroupsOfSimpleAndRandomRampsThatComparingEveryPairFinds)
{
    ExpectWhatComparingEveryPairFinds(SimpleRamps(3000, 7));
    ExpectWhatComparingEveryPairFinds(RandomWithCopies(3000, 13));
}

// After any run of edits, rechecking the edited hues gives what a check of the whole table gives:
// among eight groups of exact copies, edits of one hue at a time; among simple ramps close together,
// where edits take hues out of groups, split them and join them, of a few hues at a time.
TEST(HueChecker, ARecheckAgreesWithAWholeCheck)
{
    std::vector<TRamp> copies;
    for (int seed = 0; seed < 64; ++seed)
        copies.push_back(Ramp(seed % 8));
    const std::vector<TRamp> simple = SimpleRamps(400, 3);
    // An edit of the table, and the hues it touched.
    using TEdit = std::function<std::pair<qint64, qint64>(THueTable &, std::mt19937 &)>;
    const TEdit oneHue = [](THueTable &table, std::mt19937 &engine) {
        const qint64 hue = qint64(engine() % 64);
        TRamp colors = Get(table, hue);
        switch (engine() % 4) {
        case 0:
            colors[engine() % 32] = Color15(engine() & 0x7fff);
            break;
        case 1:
            colors = Ramp(int(engine() % 8));
            break;
        case 2:
            colors = Flat(0);
            break;
        default:
            colors[engine() % 32] ^= 1;
        }
        Put(table, hue, colors);
        return std::pair(hue, hue);
    };
    const TEdit fewHues = [&simple](THueTable &table, std::mt19937 &engine) {
        const qint64 first = qint64(engine() % 398);
        const qint64 last = first + qint64(engine() % 3);
        for (qint64 hue = first; hue <= last; ++hue) {
            TRamp colors = engine() % 2 ? simple[engine() % simple.size()] : Get(table, hue);
            colors[engine() % 32] = Color15(engine() & 0x7fff);
            Put(table, hue, colors);
        }
        return std::pair(first, last);
    };
    const struct
    {
        const char *name;
        const std::vector<TRamp> &ramps;
        const TEdit &edit;
        int edits;
    } cases[] = {
        {"groups of exact copies", copies, oneHue, 200},
        {"simple ramps close together", simple, fewHues, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        THueTable table = TableOfRamps(c.ramps);
        THueChecker checker;
        checker.CheckAll(table);
        std::mt19937 engine(5);
        for (int edit = 0; edit < c.edits; ++edit) {
            const auto [first, last] = c.edit(table, engine);
            checker.Recheck(table, first, last);
            ASSERT_TRUE(AgreesWithAWholeCheck(checker, table))
                << "edit " << edit << " of hues " << first << "-" << last;
        }
        for (const qint64 hue : {qint64(3), qint64(40)}) {
            std::vector<THueProblem> named;
            for (const THueProblem &p : checker.Problems()) {
                if (p.hue == hue)
                    named.push_back(p);
            }
            EXPECT_EQ(checker.ProblemsOf(hue), named);
        }
    }
}

// Near and exact copies are kept for the hues that have some: room for them is made when a first
// pair is found, given back and taken again as copies go and come, and let go when the last goes.
// On a table of no copies, one whose every hue is an exact copy of others, and one of exact and near
// copies, edits that make the first copies, break every one, and make, break and move them at random,
// with growths and shrinks, leave what a whole check of the table finds.
TEST(HueChecker, CopiesThatComeAndGoAreWhatAWholeCheckFinds)
{
    using TEdit = std::function<std::pair<qint64, qint64>(THueTable &, std::mt19937 &)>;
    const auto one = [](qint64 hue, std::function<TRamp(const THueTable &, std::mt19937 &)> colors) -> TEdit {
        return [=](THueTable &table, std::mt19937 &engine) {
            Put(table, hue, colors(table, engine));
            return std::pair(hue, hue);
        };
    };
    const auto copyOf = [](qint64 other) {
        return [=](const THueTable &table, std::mt19937 &) { return Get(table, other); };
    };
    const auto nearOf = [](qint64 other) {
        return [=](const THueTable &table, std::mt19937 &engine) {
            TRamp colors = Get(table, other);
            colors[engine() % 32] ^= 1;
            return colors;
        };
    };
    const auto apart = [](const THueTable &, std::mt19937 &engine) {
        TRamp colors {};
        for (Color15 &c : colors)
            c = Color15(engine() & 0x7fff);
        return colors;
    };
    const auto any = [](const THueTable &table, std::mt19937 &engine) {
        return qint64(engine() % quint32(table.HueCount()));
    };
    const std::vector<TEdit> atRandom = {
        [&](THueTable &table, std::mt19937 &engine) {
            return one(any(table, engine), copyOf(any(table, engine)))(table, engine);
        },
        [&](THueTable &table, std::mt19937 &engine) {
            return one(any(table, engine), nearOf(any(table, engine)))(table, engine);
        },
        [&](THueTable &table, std::mt19937 &engine) { return one(any(table, engine), apart)(table, engine); },
        [&](THueTable &table, std::mt19937 &engine) {
            return one(any(table, engine), [](const THueTable &, std::mt19937 &) { return Flat(0); })(
                table, engine);
        },
        [](THueTable &table, std::mt19937 &) {
            const qint64 was = table.HueCount();
            table.AppendBlocks(1);
            return std::pair(was, table.HueCount() - 1);
        },
        [](THueTable &table, std::mt19937 &) {
            if (table.HueCount() > 32)
                table.DropLastBlocks(1);
            return std::pair(table.HueCount(), table.HueCount() - 1);
        },
    };

    std::mt19937 colors(31);
    std::vector<TRamp> none;
    std::vector<TRamp> exact;
    std::vector<TRamp> both;
    for (int h = 0; h < 64; ++h) {
        none.push_back(apart(THueTable(), colors));
        exact.push_back(Ramp(h % 4));
        both.push_back(Ramp(h % 8));
        both.back()[7] ^= Color15(h % 2);
    }
    std::vector<TEdit> breakEvery;
    for (qint64 hue = 0; hue < 64; ++hue)
        breakEvery.push_back(one(hue, apart));
    const struct
    {
        const char *name;
        const std::vector<TRamp> &ramps;
        std::vector<TEdit> script; // before the edits at random
    } cases[] = {
        {"no copies", none,
            {one(3, copyOf(40)), one(3, apart), one(5, nearOf(50)), one(50, apart), one(7, copyOf(8)),
                one(9, copyOf(8)), one(8, nearOf(7))}},
        {"every hue an exact copy", exact, breakEvery},
        {"exact and near copies", both, breakEvery},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        THueTable table = TableOfRamps(c.ramps);
        THueChecker checker;
        checker.CheckAll(table);
        ASSERT_TRUE(AgreesWithAWholeCheck(checker, table));
        std::mt19937 engine(7);
        std::vector<TEdit> edits = c.script;
        for (int edit = 0; edit < 60; ++edit)
            edits.push_back(atRandom[engine() % atRandom.size()]);
        for (std::size_t edit = 0; edit < edits.size(); ++edit) {
            const auto [first, last] = edits[edit](table, engine);
            checker.Recheck(table, first, last);
            ASSERT_TRUE(AgreesWithAWholeCheck(checker, table))
                << "edit " << edit << " of hues " << first << "-" << last;
        }
    }
}

// What a checker for the dock keeps of a table of random colours, which have some 14 step runs a hue
// and no copies: less than 64 bytes a hue, the runs 29 of them. Near and exact copies kept for every
// hue would be 40 more.
TEST(HueChecker, AFollowedCheckerOfHuesWithoutCopiesKeepsLessThan64BytesAHue)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps counts of its own";
#endif
    constexpr std::size_t Hues = 100000;
    std::mt19937 engine(41);
    std::vector<TRamp> ramps(Hues);
    for (TRamp &ramp : ramps) {
        for (Color15 &c : ramp)
            c = Color15(engine() & 0x7fff);
    }
    const THueTable table = TableOfRamps(ramps);
    const auto held = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // The colour tables that a check makes once, for good, are made before.
    THueChecker().CheckAll(TableOfRamps({ramps.begin(), ramps.begin() + 1000}));
    const std::size_t before = held();
    THueChecker checker;
    checker.CheckAll(table);
    ASSERT_FALSE(checker.Problems().empty());
    EXPECT_LT(double(held() - before) / Hues, 64.0);
}

TEST(HueChecker, ARecheckFollowsATableThatGrowsOrShrinks)
{
    THueTable table = TableOfRamps({Ramp(1), Ramp(1)});
    THueChecker checker;
    checker.CheckAll(table);
    table.AppendBlocks(1);
    Put(table, 9, Ramp(1));
    checker.Recheck(table, 9, 9);
    EXPECT_EQ(checker.Problems(), Check(table));
    table.DropLastBlocks(1);
    checker.Recheck(table, 0, -1);
    EXPECT_EQ(checker.Problems(), Check(table));
}

namespace {

// Tables of a few pieces and many tasks of the near-copy join, each with groups of copies.
struct TThreadsTable
{
    const char *name;
    std::vector<TRamp> ramps;
};

std::vector<TThreadsTable> ThreadsTables()
{
    return {{"crowded", CrowdOfVariations(1200, 21)}, {"simple ramps", SimpleRamps(3000, 22)},
        {"random with copies", RandomWithCopies(4000, 23)}};
}

} // namespace

// Spread over two, three or eight threads, a whole check finds what one thread finds, nearest
// copies, counts and groups alike; and a followed checker's grid, built in pieces, serves rechecks
// that agree with a whole check.
TEST(HueChecker, AWholeCheckIsTheSameOnAnyNumberOfThreads)
{
    for (const TThreadsTable &t : ThreadsTables()) {
        SCOPED_TRACE(t.name);
        THueTable table = TableOfRamps(t.ramps);
        for (const TRechecks rechecks : {TRechecks::Followed, TRechecks::None}) {
            THueChecker one(AllProblemKinds, rechecks);
            one.CheckAll(table, nullptr, 1);
            const std::vector<THueProblem> problems = one.Problems();
            const std::vector<TCopyGroup> groups = one.Groups();
            ASSERT_GT(groups.size(), 1u);
            for (const int threads : {2, 3, 8}) {
                THueChecker many(AllProblemKinds, rechecks);
                many.CheckAll(table, nullptr, threads);
                EXPECT_TRUE(many.Problems() == problems) << threads << " threads";
                EXPECT_TRUE(many.Groups() == groups) << threads << " threads";
            }
        }
        THueChecker followed;
        followed.CheckAll(table, nullptr, 8);
        for (const qint64 hue : {qint64(0), qint64(1), table.HueCount() / 2, table.HueCount() - 1}) {
            TRamp colors = Get(table, hue == 0 ? table.HueCount() - 1 : hue - 1);
            colors[7] ^= 1;
            Put(table, hue, colors);
            followed.Recheck(table, hue, hue);
            ASSERT_TRUE(AgreesWithAWholeCheck(followed, table)) << "hue " << hue;
        }
    }
}

namespace {

// A table whose whole check takes about a tenth of a second on this machine's cores.
const THueTable &LargeTable()
{
    static const THueTable table = TableOfRamps(RandomWithCopies(120000, 25));
    return table;
}

} // namespace

// Cancel set early, half-way or late in a check over all the threads ends it within the pieces
// running, and leaves what the checker had found before. The late point leaves a fifth of the work,
// tens of milliseconds, so that the cancelling thread is sure to run before the check ends on a
// loaded machine.
TEST(HueChecker, ACancelledParallelCheckEndsAtOnceAndLeavesTheCheckerAsItWas)
{
    const THueTable &large = LargeTable();
    THueChecker checker;
    const THueTable small = TableOfRamps(SimpleRamps(500, 26));
    checker.CheckAll(small);
    const std::vector<THueProblem> problems = checker.Problems();
    const std::vector<TCopyGroup> groups = checker.Groups();
    for (const double at : {0.02, 0.5, 0.8}) {
        TProgress progress;
        std::chrono::steady_clock::time_point cancelled;
        std::thread canceller([&] {
            while (progress.Total == 0 || double(progress.Done) < at * double(progress.Total))
                std::this_thread::yield();
            cancelled = std::chrono::steady_clock::now();
            progress.Cancel = true;
        });
        EXPECT_THROW(checker.CheckAll(large, &progress, 8), TintCancelled) << at;
        const auto ended = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_LT(ended - cancelled, std::chrono::milliseconds(200)) << at;
        EXPECT_LT(progress.Done, progress.Total) << at;
        EXPECT_EQ(checker.CheckedHues(), small.HueCount());
        EXPECT_TRUE(checker.Problems() == problems) << at;
        EXPECT_TRUE(checker.Groups() == groups) << at;
    }
}

// Whatever the kinds and the threads, the progress is set once and reaches its end once, when the
// check ends: it never runs past it, nor stops short.
TEST(HueChecker, AParallelCheckReachesTheEndOfItsProgressOnce)
{
    const THueTable &large = LargeTable();
    for (const TProblemKinds kinds : {AllProblemKinds, KindBit(Kind::NearCopy), KindBit(Kind::Jump)}) {
        for (const TRechecks rechecks : {TRechecks::Followed, TRechecks::None}) {
            THueChecker checker(kinds, rechecks);
            TProgress progress;
            std::atomic<bool> ended {false};
            qint64 total = 0;
            bool past = false;
            std::thread watch([&] {
                while (!ended) {
                    const qint64 t = progress.Total;
                    const qint64 done = progress.Done;
                    if (t != 0 && total == 0)
                        total = t;
                    past = past || (t != total && total != 0) || done > t;
                }
            });
            checker.CheckAll(large, &progress, 8);
            ended = true;
            watch.join();
            EXPECT_FALSE(past) << "kinds " << kinds;
            EXPECT_EQ(progress.Total, total);
            EXPECT_EQ(progress.Done, progress.Total) << "kinds " << kinds;
        }
    }
}

namespace {

// Ramps of every shape the fixes must keep their promises on.
std::vector<TRamp> FixRamps()
{
    TRamp grey {};
    TRamp blackToWhite {};
    for (int i = 0; i < ColorsPerHue; ++i) {
        grey[std::size_t(i)] = MakeColor15(4 + i / 2, 4 + i / 2, 4 + i / 2);
        blackToWhite[std::size_t(i)] = MakeColor15(i, i, i);
    }
    TRamp rough = Ramp(3);
    std::swap(rough[5], rough[9]);
    rough[20] = rough[19];
    TRamp reversed = Ramp(9);
    std::reverse(reversed.begin(), reversed.end());
    std::swap(reversed[12], reversed[14]);
    return {grey, blackToWhite, rough, reversed, Ramp(12)};
}

long double L(Color15 c)
{
    return OkLabOf(c).L;
}

} // namespace

TEST(HueFixes, EvenLightnessRunsStrictlyOneWayWithTheEndsKept)
{
    for (const TRamp &ramp : FixRamps()) {
        const TRamp even = EvenLightness(ramp);
        EXPECT_EQ(even.front(), ramp.front());
        EXPECT_EQ(even.back(), ramp.back());
        const long double sign = L(ramp.back()) > L(ramp.front()) ? 1 : -1;
        for (int i = 1; i < ColorsPerHue; ++i)
            EXPECT_GT(sign * (L(even[std::size_t(i)]) - L(even[std::size_t(i - 1)])), 0) << "index " << i;
        EXPECT_TRUE(RampProblems(even, KindBit(Kind::Reversed)).empty());
    }
}

TEST(HueFixes, MatchLightnessTakesTheReferencesLightness)
{
    const std::vector<TRamp> ramps = FixRamps();
    for (const TRamp &reference : ramps) {
        for (const TRamp &ramp : ramps) {
            const TRamp matched = MatchLightness(ramp, reference);
            for (int i = 0; i < ColorsPerHue; ++i)
                EXPECT_NEAR(double(L(matched[std::size_t(i)])), double(L(reference[std::size_t(i)])), 0.06)
                    << "index " << i;
        }
    }
}

TEST(HueFixes, ReverseTwiceIsTheRampAsItWas)
{
    for (const TRamp &ramp : FixRamps()) {
        EXPECT_EQ(Reversed(ramp).front(), ramp.back());
        EXPECT_EQ(Reversed(Reversed(ramp)), ramp);
    }
}

TEST(HueFixes, FixHuesChangesOnlyTheChosenHuesColors)
{
    std::vector<TRamp> ramps = FixRamps();
    THueTable table = TableOfRamps(ramps);
    WriteName(table.Entry(3).Name, QStringLiteral("Kept"));
    const QByteArray before(table.Bytes(), table.ByteSize());
    EXPECT_EQ(FixHues(table, 2, 3, TRampFix::Reverse), 2);
    EXPECT_EQ(Get(table, 2), Reversed(ramps[2]));
    EXPECT_EQ(Get(table, 1), ramps[1]);
    EXPECT_EQ(ReadName(table.Entry(3).Name), QStringLiteral("Kept"));
    EXPECT_EQ(FixHues(table, 2, 3, TRampFix::Reverse), 2);
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), before);
    // A hue matched to itself among others is read as it was before any was written.
    FixHues(table, 0, 4, TRampFix::MatchLightness, 1);
    EXPECT_EQ(Get(table, 0), MatchLightness(ramps[0], ramps[1]));
    EXPECT_EQ(Get(table, 4), MatchLightness(ramps[4], ramps[1]));
}

namespace {

THueTable RandomTable(int blocks, quint32 seed)
{
    THueTable table = THueTable::Blank(blocks);
    std::mt19937 engine(seed);
    for (qint64 h = 0; h < table.HueCount(); ++h) {
        for (int i = 0; i < ColorsPerHue; ++i)
            table.Entry(h).Colors[i] = quint16(engine() & 0xffff);
    }
    // Two hues the same, so that ties are ordered too.
    std::memcpy(&table.Entry(7), &table.Entry(3), sizeof(THueEntry));
    return table;
}

} // namespace

// The order is set against sorting every hue by its nearest colour, found by trying all.
TEST(HueSearch, FindColorOrderIsTheBruteForceOrder)
{
    const THueTable table = RandomTable(25, 8);
    std::mt19937 engine(9);
    for (int trial = 0; trial < 20; ++trial) {
        const Color15 color = trial == 0 ? table.Entry(3).Colors[5] & 0x7fff : Color15(engine() & 0x7fff);
        std::vector<TColorMatch> all;
        for (qint64 h = 0; h < table.HueCount(); ++h) {
            TColorMatch best {h, -1, 1e9L};
            for (int i = 0; i < ColorsPerHue; ++i) {
                const long double d = OkLabDistance(OkLabOf(table.Entry(h).Colors[i]), OkLabOf(color));
                if (best.index < 0 || d < best.distance)
                    best = {h, i, d};
            }
            all.push_back(best);
        }
        std::stable_sort(all.begin(), all.end(),
            [](const TColorMatch &x, const TColorMatch &y) { return x.distance < y.distance; });
        for (const int top : {1, 5, 200, 300}) {
            const std::vector<TColorMatch> expected(all.begin(), all.begin() + std::min<int>(top, 200));
            EXPECT_EQ(FindColor(table, color, top), expected) << "trial " << trial << " top " << top;
        }
    }
}

TEST(HueSearch, FindSimilarOrderIsTheBruteForceOrder)
{
    const THueTable table = RandomTable(25, 10);
    for (const qint64 hue : {qint64(0), qint64(3), qint64(199)}) {
        std::vector<TSimilarHue> all;
        for (qint64 h = 0; h < table.HueCount(); ++h) {
            long double total = 0;
            for (int i = 0; i < ColorsPerHue; ++i)
                total
                    += OkLabDistance(OkLabOf(table.Entry(h).Colors[i]), OkLabOf(table.Entry(hue).Colors[i]));
            if (h != hue)
                all.push_back({h, total});
        }
        std::stable_sort(all.begin(), all.end(),
            [](const TSimilarHue &x, const TSimilarHue &y) { return x.distance < y.distance; });
        const std::vector<TSimilarHue> expected(all.begin(), all.begin() + 12);
        EXPECT_EQ(FindSimilar(table, hue, 12), expected) << "hue " << hue;
    }
}
