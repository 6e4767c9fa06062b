#include "HueSearch.h"

#include "base/ParallelPieces.h"
#include "base/Progress.h"
#include "colour/OkLab.h"
#include "colour/RampChecks.h"
#include "huefile/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tint {

const std::array<quint8, 256> &Cp1252CaseFold()
{
    static const std::array<quint8, 256> fold = [] {
        std::array<quint8, 256> table {};
        for (int b = 0; b < 256; ++b)
            table[std::size_t(b)] = quint8(b);
        for (int b = 'A'; b <= 'Z'; ++b)
            table[std::size_t(b)] = quint8(b + 32);
        // Latin-1 capitals, but for the multiplication sign between them.
        for (int b = 0xC0; b <= 0xDE; ++b) {
            if (b != 0xD7)
                table[std::size_t(b)] = quint8(b + 32);
        }
        table[0x8A] = 0x9A; // S with caron
        table[0x8C] = 0x9C; // OE
        table[0x8E] = 0x9E; // Z with caron
        table[0x9F] = 0xFF; // Y with diaeresis
        return table;
    }();
    return fold;
}

THueFinder::THueFinder(const QString &text)
    : m_fold(Cp1252CaseFold())
{
    const QByteArray bytes = EncodeCp1252(text);
    // A character the code page cannot hold came back as '?': no name can hold the text.
    m_impossible = DecodeCp1252(bytes) != text || bytes.size() > NameLength;
    for (char b : bytes)
        m_needle += char(m_fold[quint8(b)]);
}

bool THueFinder::Matches(const char *field) const
{
    if (m_impossible)
        return false;
    const qsizetype length = NameBytes(field).size();
    const qsizetype n = m_needle.size();
    const char *needle = m_needle.constData();
    for (qsizetype start = 0; start + n <= length; ++start) {
        qsizetype i = 0;
        while (i < n && char(m_fold[quint8(field[start + i])]) == needle[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

qint64 THueFinder::Next(const THueTable &table, qint64 from, bool forward) const
{
    const qint64 count = table.HueCount();
    if (count == 0 || m_impossible)
        return -1;
    const qint64 step = forward ? 1 : count - 1;
    qint64 hue = ((from % count) + count) % count;
    for (qint64 seen = 0; seen < count; ++seen, hue = (hue + step) % count) {
        if (Matches(table.Entry(hue).Name))
            return hue;
    }
    return -1;
}

namespace {

// Hues of one piece of a search: near a millisecond's work, so that Cancel is answered within a
// frame however many threads search.
constexpr qint64 SearchPieceHues = 4096;

// Keeps the `top` best items seen in a heap whose root is the worst of them.
template<class T, class Better> void KeepBest(std::vector<T> &best, const T &item, int top, Better better)
{
    if (int(best.size()) < top) {
        best.push_back(item);
        std::push_heap(best.begin(), best.end(), better);
    } else if (top > 0 && better(item, best.front())) {
        std::pop_heap(best.begin(), best.end(), better);
        best.back() = item;
        std::push_heap(best.begin(), best.end(), better);
    }
}

// Nearer first, a tie to the lower hue: an order without ties (no hue is found twice), so the `top`
// best of the whole table are the `top` best of the pieces' bests, however the pieces fall.
template<class T> bool NearerFirst(const T &x, const T &y)
{
    return x.distance != y.distance ? x.distance < y.distance : x.hue < y.hue;
}

// The `top` best of what measure(hue, worst) gives for hues first..end-1, in a heap. worst is the
// distance a hue must beat once `top` are kept (infinity before), so that measure can pass over a hue
// that a quick look shows to be further.
template<class T, class Measure>
std::vector<T> BestOfPiece(qint64 first, qint64 end, int top, const Measure &measure)
{
    std::vector<T> best;
    for (qint64 hue = first; hue < end; ++hue) {
        const long double worst
            = int(best.size()) < top ? std::numeric_limits<long double>::infinity() : best.front().distance;
        if (const std::optional<T> item = measure(hue, worst))
            KeepBest(best, *item, top, NearerFirst<T>);
    }
    return best;
}

// The `top` best of what measure gives for every hue (std::nullopt leaves a hue out), nearest first:
// each piece of hues keeps its own best, on as many threads as `threads` asks for, and the pieces'
// bests are merged.
template<class T, class Measure>
std::vector<T> BestHues(
    const THueTable &table, int top, TProgress *progress, int threads, const Measure &measure)
{
    const qint64 hues = table.HueCount();
    StartProgress(progress, hues);
    const std::vector<std::vector<T>> pieces = PieceResults<std::vector<T>>(hues, SearchPieceHues, progress,
        threads, [&](qint64 first, qint64 end) { return BestOfPiece<T>(first, end, top, measure); });
    std::vector<T> best;
    for (const std::vector<T> &piece : pieces) {
        for (const T &item : piece)
            KeepBest(best, item, top, NearerFirst<T>);
    }
    std::sort_heap(best.begin(), best.end(), NearerFirst<T>);
    return best;
}

// How far the float table's distances may lie from the exact ones: each coordinate's rounding is
// below 1e-7, and a distance sums a few of them.
constexpr float FloatDistanceDoubt = 1e-5f;

float FloatDistance(const TOkLabF &x, const TOkLabF &y)
{
    return std::sqrt(OkLabSquaredDistance(x, y));
}

// Whether a float distance can still be as near as worst: hues after the kept ones lose ties, so only
// a distance that may be below it counts.
bool MayBeat(float distance, float doubt, long double worst)
{
    return (long double)(distance)-doubt < worst;
}

} // namespace

std::vector<TColorMatch> FindColor(
    const THueTable &table, Color15 color, int top, TProgress *progress, int threads)
{
    const TOkLab &target = OkLabOf(color);
    const TOkLabFloatTable &floats = OkLabFloatTable();
    const TOkLabF &quickTarget = floats[color & 0x7fff];
    return BestHues<TColorMatch>(
        table, top, progress, threads, [&](qint64 hue, long double worst) -> std::optional<TColorMatch> {
            const THueEntry &entry = table.Entry(hue);
            float nearest = std::numeric_limits<float>::infinity();
            for (int i = 0; i < ColorsPerHue; ++i)
                nearest = std::min(nearest, FloatDistance(floats[entry.Colors[i] & 0x7fff], quickTarget));
            if (!MayBeat(nearest, FloatDistanceDoubt, worst))
                return std::nullopt;
            TColorMatch match {hue, 0, std::numeric_limits<long double>::infinity()};
            for (int i = 0; i < ColorsPerHue; ++i) {
                const long double d = OkLabDistance(OkLabOf(entry.Colors[i]), target);
                if (d < match.distance)
                    match = {hue, i, d};
            }
            return match;
        });
}

std::vector<TSimilarHue> FindSimilar(
    const THueTable &table, qint64 hue, int top, TProgress *progress, int threads)
{
    const TRamp colors = ColorsOf(table, hue);
    const TOkLabFloatTable &floats = OkLabFloatTable();
    return BestHues<TSimilarHue>(
        table, top, progress, threads, [&](qint64 other, long double worst) -> std::optional<TSimilarHue> {
            if (other == hue)
                return std::nullopt;
            const THueEntry &entry = table.Entry(other);
            float quick = 0;
            for (int i = 0; i < ColorsPerHue; ++i)
                quick += FloatDistance(
                    floats[entry.Colors[i] & 0x7fff], floats[colors[std::size_t(i)] & 0x7fff]);
            if (!MayBeat(quick, ColorsPerHue * FloatDistanceDoubt, worst))
                return std::nullopt;
            return TSimilarHue {other, RampDistance(colors, ColorsOf(table, other))};
        });
}
} // namespace tint
