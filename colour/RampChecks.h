#pragma once

#include "Color15bit.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace tint {

// The mistakes a check finds in a table of ramps, all judged on the display colours in OKLab.
enum class TProblemKind
{
    Collapsed, // neighbouring colours that are one colour, in a ramp that otherwise changes
    Reversed, // steps whose lightness goes against the ramp's direction
    Jump, // steps too far apart, or turning too far in hue: a stray colour
    NearCopy, // two hues whose colours are each close to the other's
};

// The kind's name in check's --kinds and JSON: "collapsed", "reversed", "jump", "near-copy"; and the
// kind a name stands for.
const char *ProblemKindName(TProblemKind kind);
std::optional<TProblemKind> ProblemKindOf(const QString &name);

// How far a step may go against the ramp's lightness before it counts as reversed.
constexpr long double ReversedLightness = 0.005L;
// Neighbours further apart than this are a jump.
constexpr long double JumpDistance = 0.15L;
// Neighbours that both have more chroma than JumpChroma and turn by more than JumpTurnDegrees of hue
// are a jump too; below that chroma a colour's hue is too weak to see.
constexpr long double JumpChroma = 0.04L;
constexpr long double JumpTurnDegrees = 60;
// Two hues whose colours at every index are at most this far apart are near-copies.
constexpr long double NearCopyDistance = 0.02L;

// A run of one kind of problem in one hue's steps: the colours first..last, where each step between
// neighbours of the run shows the problem.
struct TStepProblem
{
    TProblemKind kind = TProblemKind::Collapsed;
    int first = 0;
    int last = 0;
    friend bool operator==(const TStepProblem &, const TStepProblem &) = default;
};

// Whether all 32 colours show as one colour (bit 15 ignored): an unused or flat hue, which no check
// flags.
bool IsFlat(std::span<const Color15, ColorsPerHue> colors);

// Which kinds a check looks for: bit k for TProblemKind k.
using TProblemKinds = unsigned;
constexpr TProblemKinds KindBit(TProblemKind kind)
{
    return 1u << unsigned(kind);
}
constexpr TProblemKinds AllProblemKinds = 0xf;

// The collapsed, reversed and jump runs of one hue among kinds, by kind and then index; none for a
// flat hue. A ramp's direction is decided by its ends; with equal ends it counts as rising, as shading
// takes colour 0 for the darkest.
std::vector<TStepProblem> RampProblems(std::span<const Color15, ColorsPerHue> colors, TProblemKinds kinds);

// Which of a hue's steps show each kind among kinds, bit i for the step from colour i - 1 to colour
// i; none for a flat hue. What RampProblems judges, before it is made into runs: a whole check keeps
// these for the hues while it counts their runs, rather than judging each hue twice.
struct TStepFlags
{
    quint32 collapsed = 0;
    quint32 reversed = 0;
    quint32 jump = 0;
};
TStepFlags StepFlagsOf(std::span<const Color15, ColorsPerHue> colors, TProblemKinds kinds);

// The runs of RampProblems held in place, for the loops over millions of hues that would otherwise
// allocate for each. Two runs of one kind are parted by a step without it, so each kind has at most
// half the colours' count of them.
constexpr int MaxStepRuns = 3 * ColorsPerHue / 2;
struct TStepRuns
{
    std::array<TStepProblem, MaxStepRuns> runs {};
    int count = 0;
    const TStepProblem *begin() const { return runs.data(); }
    const TStepProblem *end() const { return runs.data() + count; }
};
// The runs that flags make, by kind and then index, and how many there are.
TStepRuns StepRunsOf(const TStepFlags &flags);
int StepRunCount(const TStepFlags &flags);

enum class TCopy
{
    None,
    Near, // every colour within NearCopyDistance of the other hue's at the same index
    Exact, // the same display colours
};
TCopy CopyOf(std::span<const Color15, ColorsPerHue> a, std::span<const Color15, ColorsPerHue> b);

// The sum of the 32 OKLab distances between two hues' colours index by index: how alike whole ramps
// look.
long double RampDistance(std::span<const Color15, ColorsPerHue> a, std::span<const Color15, ColorsPerHue> b);

// The fixes. Each gives the new colours, bit 15 clear wherever a colour was snapped.

// The stored colours nearest (least total OKLab distance) to the hue as it is whose lightness runs
// strictly in the ramp's direction wherever the 15-bit grid allows it, both ends kept. A hue whose
// ends are equally light has no direction and comes back unchanged.
TRamp EvenLightness(std::span<const Color15, ColorsPerHue> colors);

// Each colour takes the lightness of the reference's colour at the same index, keeping its own OKLCH
// hue and chroma (lowered where the gamut demands), and the result is snapped as the ramp maker snaps,
// in the reference's direction. Throws TintError when the reference's lightness runs both ways so far
// that no snap keeps to one direction.
TRamp MatchLightness(
    std::span<const Color15, ColorsPerHue> colors, std::span<const Color15, ColorsPerHue> reference);

// The colours in reverse order, every word as it was.
TRamp Reversed(std::span<const Color15, ColorsPerHue> colors);

} // namespace tint
