#include "Ramp.h"

#include "base/Rounding.h"
#include "base/TintError.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tint {

namespace {

// This file's texts, written TRampText::tr("..."), where lupdate reads them with their context "TRamp".
struct TRampText
{
    Q_DECLARE_TR_FUNCTIONS(TRamp)
};

constexpr long double LightHue = 70; // degrees in OKLCH: the warm hue the light end turns toward
constexpr long double DarkHue = 265; // the cool hue the dark end turns toward
// Below this chroma a base is a grey: its hue is noise, and its ramp stays grey.
constexpr long double GreyChroma = 1e-6L;
// How far a snap looks from an ideal's rounded colour, in 5-bit levels of each channel.
constexpr int SnapReach = 2;
// The chroma left at either end, as a part of the base's, before the gamut lowers it further.
constexpr long double EndChroma = 0.25L;

constexpr long double Degrees = 180 / std::numbers::pi_v<long double>;

struct TLch
{
    long double L = 0;
    long double C = 0;
    long double h = 0; // degrees
};

TLch ToLch(const TOkLab &c)
{
    return {c.L, std::hypot(c.a, c.b), std::atan2(c.b, c.a) * Degrees};
}

TOkLab FromLch(const TLch &c)
{
    return {c.L, c.C * std::cos(c.h / Degrees), c.C * std::sin(c.h / Degrees)};
}

bool InGamut(const TOkLab &c)
{
    // The matrices are each other's inverse to about 1e-10; a grey of L 1 must count as white.
    return InSrgbGamut(c, 1e-9L);
}

// The colour with the highest chroma at most c.C, at the same lightness and hue, that lies in gamut.
TOkLab IntoGamut(TLch c)
{
    if (InGamut(FromLch(c)))
        return FromLch(c);
    long double inside = 0;
    long double outside = c.C;
    for (int i = 0; i < 48; ++i) {
        const long double mid = (inside + outside) / 2;
        (InGamut(FromLch({c.L, mid, c.h})) ? inside : outside) = mid;
    }
    return FromLch({c.L, inside, c.h});
}

// The signed turn from hue `from` toward hue `to` the short way round, by at most `most` degrees: a hue
// nearer than that stops on the target rather than passing it.
long double TurnToward(long double from, long double to, long double most)
{
    return std::clamp(std::remainder(to - from, 360.0L), -most, most);
}

// Chroma over the run from the base's step (u = 0) to an end (u = 1): flat at the peak, so that the
// steps next to the base keep nearly its chroma, and falling to a quarter of it at the end.
long double ChromaAt(long double peak, long double u)
{
    return peak * (1 - (1 - EndChroma) * u * u);
}

int BaseIndexOf(long double L, long double dark, long double light)
{
    const int nearest = RoundHalfEven((L - dark) / (light - dark) * (ColorsPerHue - 1));
    return std::clamp(nearest, 0, ColorsPerHue - 1);
}

// The best way found to reach a candidate: the steps up to it that do not rise, their distance to
// the ideals, and the candidate of the step before.
struct TPath
{
    bool reachable = false;
    int shared = 0;
    long double total = 0;
    int back = -1;
};

bool Better(const TPath &x, const TPath &y)
{
    if (x.reachable != y.reachable)
        return x.reachable;
    if (x.shared != y.shared)
        return x.shared < y.shared;
    return x.total < y.total;
}

// A candidate of one step.
struct TNode
{
    Color15 color = 0;
    long double L = 0;
    long double distance = 0; // to this step's ideal
    TPath path;
};

std::vector<TNode> NodesOf(const TOkLab &ideal, const std::vector<Color15> &candidates)
{
    std::vector<TNode> nodes;
    nodes.reserve(candidates.size());
    for (const Color15 c : candidates) {
        const TOkLab &lab = OkLabOf(c);
        nodes.push_back({c, lab.L, OkLabDistance(lab, ideal), {}});
    }
    std::sort(nodes.begin(), nodes.end(),
        [](const TNode &x, const TNode &y) { return x.L != y.L ? x.L < y.L : x.color < y.color; });
    return nodes;
}

// The path through node `at` of a step, one step on, `shared` more steps not rising.
TPath Through(const std::vector<TNode> &nodes, std::ptrdiff_t at, int shared)
{
    const TPath &path = nodes[std::size_t(at)].path;
    return {path.reachable, path.shared + shared, path.total, int(at)};
}

// Finds each node's best path from the step before: through the best of that step's nodes that are
// strictly darker (a prefix, as the nodes are sorted by lightness), or through one exactly as light at
// the cost of a shared step.
void Link(const std::vector<TNode> &before, std::vector<TNode> &nodes)
{
    // bestBelow[p] is the node with the best path among before[0..p).
    std::vector<int> bestBelow(before.size() + 1, -1);
    for (std::size_t p = 0; p < before.size(); ++p) {
        const int best = bestBelow[p];
        const bool better = best < 0 || Better(before[p].path, before[std::size_t(best)].path);
        bestBelow[p + 1] = better ? int(p) : best;
    }
    const auto byL = [](const TNode &n, long double L) { return n.L < L; };
    for (TNode &node : nodes) {
        const auto lower = std::lower_bound(before.begin(), before.end(), node.L, byL);
        const int strict = bestBelow[std::size_t(lower - before.begin())];
        TPath best = strict >= 0 ? Through(before, strict, 0) : TPath {};
        for (auto equal = lower; equal != before.end() && equal->L == node.L; ++equal) {
            const TPath sharing = Through(before, equal - before.begin(), 1);
            if (Better(sharing, best))
                best = sharing;
        }
        best.total += node.distance;
        node.path = best;
    }
}

std::vector<Color15> GridCandidates(const TOkLab &ideal, std::span<const TFixedColor> fixed)
{
    const RGB5 centre = SplitColor15(RoundToColor15(ideal));
    const auto range = [](int v) {
        return std::pair {std::max(0, v - SnapReach), std::min(31, v + SnapReach)};
    };
    const auto [r0, r1] = range(centre.r);
    const auto [g0, g1] = range(centre.g);
    const auto [b0, b1] = range(centre.b);
    std::vector<Color15> candidates;
    for (int r = r0; r <= r1; ++r) {
        for (int g = g0; g <= g1; ++g) {
            for (int b = b0; b <= b1; ++b)
                candidates.push_back(MakeColor15(r, g, b));
        }
    }
    for (const TFixedColor &f : fixed)
        candidates.push_back(f.color & 0x7fff);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

TOkLab Mix(const TOkLab &from, const TOkLab &to, long double t)
{
    // Written as a weighted sum so that both ends come out exactly.
    return {(1 - t) * from.L + t * to.L, (1 - t) * from.a + t * to.a, (1 - t) * from.b + t * to.b};
}

// A setting as the user gave it: the shortest digits that read back as this very number, so that a
// dark end of 1.0000001 is not shown as the 1 it would round to.
QString SettingText(long double value)
{
    std::array<char, 64> text {};
    const std::to_chars_result written = std::to_chars(text.data(), text.data() + text.size(), value);
    return QString::fromLatin1(text.data(), written.ptr - text.data());
}

} // namespace

void CheckRampSettings(const TRampSettings &settings)
{
    const auto inUnit = [](long double L) { return L >= 0 && L <= 1; };
    if (!inUnit(settings.dark))
        throw TintError(TRampText::tr("The dark end's lightness %1 is not within 0 to 1")
                            .arg(SettingText(settings.dark)));
    if (!inUnit(settings.light))
        throw TintError(TRampText::tr("The light end's lightness %1 is not within 0 to 1")
                            .arg(SettingText(settings.light)));
    if (settings.dark >= settings.light)
        throw TintError(TRampText::tr("The dark end's lightness %1 is not below the light end's %2")
                            .arg(SettingText(settings.dark))
                            .arg(SettingText(settings.light)));
    if (!(settings.shift >= 0 && settings.shift <= 180))
        throw TintError(TRampText::tr("The hue shift %1 is not within 0 to 180 degrees")
                            .arg(SettingText(settings.shift)));
}

TRampIdeal IdealRamp(Color15 base, const TRampSettings &settings)
{
    CheckRampSettings(settings);
    const TOkLab &lab = OkLabOf(base);
    const TLch lch = ToLch(lab);
    const bool grey = lch.C < GreyChroma;
    const long double dark = std::min(settings.dark, lab.L);
    const long double light = std::max(settings.light, lab.L);
    TRampIdeal ideal;
    const int k = ideal.baseIndex = BaseIndexOf(lab.L, dark, light);
    const long double lightTurn = TurnToward(lch.h, LightHue, settings.shift);
    const long double darkTurn = TurnToward(lch.h, DarkHue, settings.shift);
    for (int i = 0; i < ColorsPerHue; ++i) {
        const bool lighter = i > k;
        const long double span = lighter ? ColorsPerHue - 1 - k : k;
        const long double u = span > 0 ? std::abs(i - k) / span : 0;
        const long double L = dark + (light - dark) * i / (ColorsPerHue - 1);
        const long double C = grey ? 0 : ChromaAt(lch.C, u);
        const long double h = lch.h + u * (lighter ? lightTurn : darkTurn);
        ideal.points[std::size_t(i)] = IntoGamut({L, C, h});
    }
    ideal.points[std::size_t(k)] = lab;
    return ideal;
}

TOkLab WithLightness(const TOkLab &color, long double L)
{
    TLch lch = ToLch(color);
    lch.L = L;
    return IntoGamut(lch);
}

TSnappedColors SnapToCandidates(
    std::span<const TOkLab> ideals, std::span<const std::vector<Color15>> candidates)
{
    std::vector<std::vector<TNode>> steps;
    steps.reserve(ideals.size());
    for (std::size_t i = 0; i < ideals.size(); ++i) {
        steps.push_back(NodesOf(ideals[i], candidates[i]));
        if (i == 0) {
            for (TNode &node : steps.back())
                node.path = {true, 0, node.distance, -1};
        } else {
            Link(steps[i - 1], steps.back());
        }
    }
    TSnappedColors snapped;
    if (steps.empty())
        return snapped;
    const auto byPath = [](const TNode &x, const TNode &y) { return Better(x.path, y.path); };
    const auto last = std::min_element(steps.back().begin(), steps.back().end(), byPath);
    if (last == steps.back().end() || !last->path.reachable)
        throw TintError(TRampText::tr("No choice of colours keeps the lightness from falling"));
    snapped.totalDistance = last->path.total;
    snapped.sharedSteps = last->path.shared;
    snapped.colors.resize(steps.size());
    int at = int(last - steps.back().begin());
    for (std::size_t i = steps.size(); i-- > 0;) {
        const TNode &node = steps[i][std::size_t(at)];
        snapped.colors[i] = node.color;
        at = node.path.back;
    }
    return snapped;
}

TSnappedColors SnapRamp(std::span<const TOkLab> ideals, std::span<const TFixedColor> fixed)
{
    std::vector<std::vector<Color15>> candidates(ideals.size());
    for (std::size_t i = 0; i < ideals.size(); ++i)
        candidates[i] = GridCandidates(ideals[i], fixed);
    for (const TFixedColor &f : fixed)
        candidates[std::size_t(f.index)] = {Color15(f.color & 0x7fff)};
    return SnapToCandidates(ideals, candidates);
}

TRampResult MakeRamp(Color15 base, const TRampSettings &settings)
{
    const TRampIdeal ideal = IdealRamp(base, settings);
    const TFixedColor kept[] = {{ideal.baseIndex, base}};
    const TSnappedColors snapped = SnapRamp(ideal.points, kept);
    TRampResult ramp;
    ramp.ideal = ideal.points;
    std::copy(snapped.colors.begin(), snapped.colors.end(), ramp.colors.begin());
    ramp.baseIndex = ideal.baseIndex;
    ramp.totalDistance = snapped.totalDistance;
    ramp.sharedSteps = snapped.sharedSteps;
    return ramp;
}

void SpreadInLightness(std::span<Color15, ColorsPerHue> colors, int lo, int hi)
{
    // A run whose lightness falls is snapped from its light end, so that the snap always climbs.
    const bool falling = OkLabOf(colors[std::size_t(hi)]).L < OkLabOf(colors[std::size_t(lo)]).L;
    const auto run = colors.subspan(std::size_t(lo), std::size_t(hi - lo + 1));
    if (falling)
        std::reverse(run.begin(), run.end());
    const int last = hi - lo;
    const TOkLab &from = OkLabOf(run.front());
    const TOkLab &to = OkLabOf(run.back());
    std::vector<TOkLab> ideals;
    for (int k = 0; k <= last; ++k)
        ideals.push_back(Mix(from, to, (long double)(k) / last));
    const TFixedColor ends[] = {{0, run.front()}, {last, run.back()}};
    const std::vector<Color15> snapped = SnapRamp(ideals, ends).colors;
    std::copy(snapped.begin(), snapped.end(), run.begin());
    if (falling)
        std::reverse(run.begin(), run.end());
}

} // namespace tint
