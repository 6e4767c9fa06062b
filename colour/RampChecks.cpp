#include "RampChecks.h"

#include "OkLab.h"
#include "Ramp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace tint {

namespace {

using TLabs = std::array<const TOkLab *, ColorsPerHue>;

TLabs LabsOf(std::span<const Color15, ColorsPerHue> colors)
{
    TLabs labs {};
    for (int i = 0; i < ColorsPerHue; ++i)
        labs[std::size_t(i)] = &OkLabOf(colors[std::size_t(i)]);
    return labs;
}

bool SameColor(Color15 x, Color15 y)
{
    return ((x ^ y) & 0x7fff) == 0;
}

// Whether two colours both have chroma above JumpChroma and hues more than JumpTurnDegrees apart:
// the angle between (a, b) and (a', b') exceeds the turn where their dot product falls below
// cos(turn) times both chromas, compared squared so that no root or arc tangent is taken.
bool TurnsTooFar(const TOkLab &x, const TOkLab &y)
{
    const long double cx = x.a * x.a + x.b * x.b;
    const long double cy = y.a * y.a + y.b * y.b;
    const long double least = JumpChroma * JumpChroma;
    if (cx <= least || cy <= least)
        return false;
    // Worked out once: a cosine per step would cost more than the rest of the check.
    static const long double cosTurnSquared = [] {
        const long double cosTurn = std::cos(JumpTurnDegrees * std::numbers::pi_v<long double> / 180);
        return cosTurn * cosTurn;
    }();
    const long double dot = x.a * y.a + x.b * y.b;
    return dot <= 0 || dot * dot < cosTurnSquared * cx * cy;
}

// The checks look at the float table first, and settle by the exact one only where a float value
// lies this close to its threshold: the floats' rounding, below 1e-7, cannot turn a decision further
// from it.
constexpr float Undecided = 1e-5f;

enum class TQuick
{
    No,
    Yes,
    Unsure,
};

TQuick Compare(float value, float threshold, float doubt)
{
    if (value > threshold + doubt)
        return TQuick::Yes;
    return value < threshold - doubt ? TQuick::No : TQuick::Unsure;
}

// TurnsTooFar by the floats where they decide it.
TQuick QuickTurnsTooFar(const TOkLabF &x, const TOkLabF &y)
{
    const float least = float(JumpChroma * JumpChroma);
    const TQuick cx = Compare(x.a * x.a + x.b * x.b, least, Undecided);
    const TQuick cy = Compare(y.a * y.a + y.b * y.b, least, Undecided);
    if (cx == TQuick::No || cy == TQuick::No)
        return TQuick::No;
    if (cx == TQuick::Unsure || cy == TQuick::Unsure)
        return TQuick::Unsure;
    const float dot = x.a * y.a + x.b * y.b;
    if (dot < -Undecided)
        return TQuick::Yes;
    if (dot <= Undecided)
        return TQuick::Unsure;
    const float cosTurn = 0.5f; // cos 60 degrees
    const float bound = cosTurn * cosTurn * (x.a * x.a + x.b * x.b) * (y.a * y.a + y.b * y.b);
    // The products' doubt grows with them: the dot product's rounding, about 5e-8, twice over, and
    // a few floats' rounding of the chromas.
    return Compare(bound, dot * dot, 1e-6f * dot + 1e-5f * bound);
}

bool IsReversedStep(Color15 before, Color15 here, bool falling, const TOkLabF &x, const TOkLabF &y)
{
    const float rise = y.L - x.L;
    const TQuick quick = Compare(falling ? rise : -rise, float(ReversedLightness), Undecided);
    if (quick != TQuick::Unsure)
        return quick == TQuick::Yes;
    const long double sign = falling ? -1 : 1;
    return sign * (OkLabOf(here).L - OkLabOf(before).L) < -ReversedLightness;
}

bool IsJump(Color15 before, Color15 here, const TOkLabF &x, const TOkLabF &y)
{
    TQuick quick = Compare(OkLabSquaredDistance(x, y), float(JumpDistance * JumpDistance), Undecided);
    if (quick == TQuick::No)
        quick = QuickTurnsTooFar(x, y);
    if (quick != TQuick::Unsure)
        return quick == TQuick::Yes;
    const TOkLab &exactX = OkLabOf(before);
    const TOkLab &exactY = OkLabOf(here);
    return !OkLabWithin(exactX, exactY, JumpDistance) || TurnsTooFar(exactX, exactY);
}

// Whether two colours lie within the near-copy distance.
bool WithinNearCopy(Color15 x, Color15 y, const TOkLabFloatTable &floats)
{
    const float d = OkLabSquaredDistance(floats[x & 0x7fff], floats[y & 0x7fff]);
    const TQuick quick = Compare(d, float(NearCopyDistance * NearCopyDistance), Undecided);
    if (quick != TQuick::Unsure)
        return quick == TQuick::No;
    return OkLabWithin(OkLabOf(x), OkLabOf(y), NearCopyDistance);
}

bool Wants(TProblemKinds kinds, TProblemKind kind)
{
    return (kinds & KindBit(kind)) != 0;
}

// Whether the ramp's last colour is darker than its first. Rounding to the nearest float keeps two
// values' order or makes them equal, so the floats decide it wherever they differ.
bool Falls(std::span<const Color15, ColorsPerHue> colors, const TOkLabFloatTable &floats)
{
    const float first = floats[colors.front() & 0x7fff].L;
    const float last = floats[colors.back() & 0x7fff].L;
    if (first != last)
        return last < first;
    return OkLabOf(colors.back()).L < OkLabOf(colors.front()).L;
}

// Bit i for step i, from colour i - 1 to colour i.
using TSteps = quint32;

// Adds the runs of kind that steps make: each stretch of set bits from step s to step e is the run
// of colours s - 1..e.
void AddRuns(TStepRuns &runs, TProblemKind kind, TSteps steps)
{
    while (steps != 0) {
        const int first = std::countr_zero(steps);
        const int length = std::countr_one(steps >> first);
        runs.runs[std::size_t(runs.count++)] = {kind, first - 1, first + length - 1};
        steps &= length + first >= 32 ? 0 : ~TSteps(0) << (first + length);
    }
}

// A snap of ideals in the direction that their ends give: a falling run is snapped from its light end.
TRamp SnapInDirection(TIdealRamp ideals, std::span<const TFixedColor> fixed, bool falling)
{
    std::vector<TFixedColor> kept(fixed.begin(), fixed.end());
    if (falling) {
        std::reverse(ideals.begin(), ideals.end());
        for (TFixedColor &f : kept)
            f.index = ColorsPerHue - 1 - f.index;
    }
    const std::vector<Color15> snapped = SnapRamp(ideals, kept).colors;
    TRamp ramp {};
    std::copy(snapped.begin(), snapped.end(), ramp.begin());
    if (falling)
        std::reverse(ramp.begin(), ramp.end());
    return ramp;
}

TRamp CopyOfColors(std::span<const Color15, ColorsPerHue> colors)
{
    TRamp ramp {};
    std::copy(colors.begin(), colors.end(), ramp.begin());
    return ramp;
}

constexpr const char *KindNames[] = {"collapsed", "reversed", "jump", "near-copy"};

} // namespace

const char *ProblemKindName(TProblemKind kind)
{
    return KindNames[std::size_t(kind)];
}

std::optional<TProblemKind> ProblemKindOf(const QString &name)
{
    for (std::size_t k = 0; k < std::size(KindNames); ++k) {
        if (name == QLatin1String(KindNames[k]))
            return TProblemKind(k);
    }
    return std::nullopt;
}

bool IsFlat(std::span<const Color15, ColorsPerHue> colors)
{
    return std::all_of(colors.begin(), colors.end(), [&](Color15 c) { return SameColor(c, colors[0]); });
}

std::vector<TStepProblem> RampProblems(std::span<const Color15, ColorsPerHue> colors, TProblemKinds kinds)
{
    const TStepRuns runs = StepRunsOf(StepFlagsOf(colors, kinds));
    return {runs.begin(), runs.end()};
}

TStepFlags StepFlagsOf(std::span<const Color15, ColorsPerHue> colors, TProblemKinds kinds)
{
    TStepFlags flags;
    if (IsFlat(colors))
        return flags;
    const TOkLabFloatTable &floats = OkLabFloatTable();
    const bool falling = Falls(colors, floats);
    const bool collapsedWanted = Wants(kinds, TProblemKind::Collapsed);
    const bool reversedWanted = Wants(kinds, TProblemKind::Reversed);
    const bool jumpWanted = Wants(kinds, TProblemKind::Jump);
    // Each colour's floats looked up once, for the steps on either side of it.
    const TOkLabF *before = &floats[colors[0] & 0x7fff];
    for (std::size_t i = 1; i < ColorsPerHue; ++i) {
        const TOkLabF *here = &floats[colors[i] & 0x7fff];
        const TSteps bit = TSteps(1) << i;
        if (collapsedWanted && SameColor(colors[i - 1], colors[i]))
            flags.collapsed |= bit;
        if (reversedWanted && IsReversedStep(colors[i - 1], colors[i], falling, *before, *here))
            flags.reversed |= bit;
        if (jumpWanted && IsJump(colors[i - 1], colors[i], *before, *here))
            flags.jump |= bit;
        before = here;
    }
    return flags;
}

TStepRuns StepRunsOf(const TStepFlags &flags)
{
    TStepRuns runs;
    AddRuns(runs, TProblemKind::Collapsed, flags.collapsed);
    AddRuns(runs, TProblemKind::Reversed, flags.reversed);
    AddRuns(runs, TProblemKind::Jump, flags.jump);
    return runs;
}

int StepRunCount(const TStepFlags &flags)
{
    // A run starts at each set bit whose step before is clear.
    const auto starts = [](TSteps steps) { return std::popcount(steps & ~(steps << 1)); };
    return starts(flags.collapsed) + starts(flags.reversed) + starts(flags.jump);
}

TCopy CopyOf(std::span<const Color15, ColorsPerHue> a, std::span<const Color15, ColorsPerHue> b)
{
    // Colours far apart in the ramp first, so that two hues which part anywhere are told apart soon.
    static constexpr std::array<quint8, ColorsPerHue> order = {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6,
        22, 14, 30, 1, 17, 9, 25, 5, 21, 13, 29, 3, 19, 11, 27, 7, 23, 15, 31};
    const TOkLabFloatTable &floats = OkLabFloatTable();
    bool exact = true;
    for (const std::size_t i : order) {
        const Color15 x = a[i];
        const Color15 y = b[i];
        if (SameColor(x, y))
            continue;
        exact = false;
        if (!WithinNearCopy(x, y, floats))
            return TCopy::None;
    }
    return exact ? TCopy::Exact : TCopy::Near;
}

long double RampDistance(std::span<const Color15, ColorsPerHue> a, std::span<const Color15, ColorsPerHue> b)
{
    long double total = 0;
    for (int i = 0; i < ColorsPerHue; ++i)
        total += OkLabDistance(OkLabOf(a[std::size_t(i)]), OkLabOf(b[std::size_t(i)]));
    return total;
}

TRamp EvenLightness(std::span<const Color15, ColorsPerHue> colors)
{
    const TLabs labs = LabsOf(colors);
    if (labs.front()->L == labs.back()->L)
        return CopyOfColors(colors);
    TIdealRamp ideals {};
    std::transform(labs.begin(), labs.end(), ideals.begin(), [](const TOkLab *lab) { return *lab; });
    const TFixedColor ends[] = {{0, colors.front()}, {ColorsPerHue - 1, colors.back()}};
    return SnapInDirection(ideals, ends, labs.back()->L < labs.front()->L);
}

TRamp MatchLightness(
    std::span<const Color15, ColorsPerHue> colors, std::span<const Color15, ColorsPerHue> reference)
{
    TIdealRamp ideals {};
    for (int i = 0; i < ColorsPerHue; ++i)
        ideals[std::size_t(i)]
            = WithLightness(OkLabOf(colors[std::size_t(i)]), OkLabOf(reference[std::size_t(i)]).L);
    return SnapInDirection(ideals, {}, ideals.back().L < ideals.front().L);
}

TRamp Reversed(std::span<const Color15, ColorsPerHue> colors)
{
    TRamp ramp = CopyOfColors(colors);
    std::reverse(ramp.begin(), ramp.end());
    return ramp;
}

} // namespace tint
