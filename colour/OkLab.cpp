#include "OkLab.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tint {

namespace {

// The sRGB transfer curve, from the encoded value to linear light and back.
long double ToLinear(long double c)
{
    return c <= 0.04045L ? c / 12.92L : std::pow((c + 0.055L) / 1.055L, 2.4L);
}

long double ToEncoded(long double c)
{
    return c <= 0.0031308L ? 12.92L * c : 1.055L * std::pow(c, 1 / 2.4L) - 0.055L;
}

// The nearest 5-bit channel of an sRGB value: clamped and rounded to 8 bits, then as a palette
// import takes it.
int Channel5(long double c)
{
    const int v = RoundHalfEven(std::clamp(c, 0.0L, 1.0L) * 255);
    return Channel5Of8(v);
}

// Linear light to OKLab by the published matrices of the OKLab definition: linear sRGB to cone
// responses, a cube root, and the responses to L, a and b.
TOkLab LinearToOkLab(long double r, long double g, long double b)
{
    const long double l = std::cbrt(0.4122214708L * r + 0.5363325363L * g + 0.0514459929L * b);
    const long double m = std::cbrt(0.2119034982L * r + 0.6806995451L * g + 0.1073969566L * b);
    const long double s = std::cbrt(0.0883024619L * r + 0.2817188376L * g + 0.6299787005L * b);
    return {0.2104542553L * l + 0.7936177850L * m - 0.0040720468L * s,
        1.9779984951L * l - 2.4285922050L * m + 0.4505937099L * s,
        0.0259040371L * l + 0.7827717662L * m - 0.8086757660L * s};
}

// The inverse matrices and the cube, to linear light.
TSrgb OkLabToLinear(const TOkLab &color)
{
    const long double l0 = color.L + 0.3963377774L * color.a + 0.2158037573L * color.b;
    const long double m0 = color.L - 0.1055613458L * color.a - 0.0638541728L * color.b;
    const long double s0 = color.L - 0.0894841775L * color.a - 1.2914855480L * color.b;
    const long double l = l0 * l0 * l0;
    const long double m = m0 * m0 * m0;
    const long double s = s0 * s0 * s0;
    return {4.0767416621L * l - 3.3077115913L * m + 0.2309699292L * s,
        -1.2684380046L * l + 2.6097574011L * m - 0.3413193965L * s,
        -0.0041960863L * l - 0.7034186147L * m + 1.7076147010L * s};
}

using TColor15Table = std::array<TOkLab, 0x8000>;

// The 32 display levels of a 5-bit channel go to linear light once each, not once for each colour.
std::unique_ptr<const TColor15Table> MakeColor15Table()
{
    std::array<long double, 32> linear {};
    for (int v = 0; v < 32; ++v)
        linear[std::size_t(v)] = ToLinear(8 * v / 255.0L);
    auto table = std::make_unique<TColor15Table>();
    for (int word = 0; word < 0x8000; ++word) {
        const RGB5 c = SplitColor15(Color15(word));
        (*table)[std::size_t(word)] = LinearToOkLab(linear[c.r], linear[c.g], linear[c.b]);
    }
    return table;
}

} // namespace

TOkLab SrgbToOkLab(const TSrgb &color)
{
    return LinearToOkLab(ToLinear(color.r), ToLinear(color.g), ToLinear(color.b));
}

TSrgb OkLabToSrgb(const TOkLab &color)
{
    const TSrgb linear = OkLabToLinear(color);
    return {ToEncoded(linear.r), ToEncoded(linear.g), ToEncoded(linear.b)};
}

bool InSrgbGamut(const TOkLab &color, long double slack)
{
    // Linear light is inside 0..1 exactly where the encoded value is, and needs no power.
    const TSrgb c = OkLabToLinear(color);
    return std::min({c.r, c.g, c.b}) >= -slack && std::max({c.r, c.g, c.b}) <= 1 + slack;
}

TOkLab DisplayToOkLab(QRgb display)
{
    return SrgbToOkLab({qRed(display) / 255.0L, qGreen(display) / 255.0L, qBlue(display) / 255.0L});
}

const TOkLab &OkLabOf(Color15 color)
{
    // Made by the first caller; the initialisation of a static is thread-safe.
    static const std::unique_ptr<const TColor15Table> table = MakeColor15Table();
    return (*table)[color & 0x7fff];
}

const TOkLabFloatTable &OkLabFloatTable()
{
    static const std::unique_ptr<const TOkLabFloatTable> table = [] {
        auto floats = std::make_unique<TOkLabFloatTable>();
        for (std::size_t c = 0; c < floats->size(); ++c) {
            const TOkLab &lab = OkLabOf(Color15(c));
            (*floats)[c] = {float(lab.L), float(lab.a), float(lab.b)};
        }
        return floats;
    }();
    return *table;
}

namespace {

long double SquaredDistance(const TOkLab &x, const TOkLab &y)
{
    const long double dL = x.L - y.L;
    const long double da = x.a - y.a;
    const long double db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

} // namespace

long double OkLabDistance(const TOkLab &x, const TOkLab &y)
{
    return std::sqrt(SquaredDistance(x, y));
}

bool OkLabWithin(const TOkLab &x, const TOkLab &y, long double distance)
{
    return SquaredDistance(x, y) <= distance * distance;
}

Color15 RoundToColor15(const TOkLab &color)
{
    const TSrgb c = OkLabToSrgb(color);
    return MakeColor15(Channel5(c.r), Channel5(c.g), Channel5(c.b));
}

std::array<long double, ColorsPerHue> HueLightness(std::span<const Color15, ColorsPerHue> colors)
{
    std::array<long double, ColorsPerHue> lightness {};
    std::transform(colors.begin(), colors.end(), lightness.begin(), [](Color15 c) { return OkLabOf(c).L; });
    return lightness;
}

namespace {

TLightnessRun RunOf(const std::array<long double, ColorsPerHue> &lightness)
{
    const long double first = lightness.front();
    const long double last = lightness.back();
    if (last > first)
        return TLightnessRun::Rising;
    if (last < first)
        return TLightnessRun::Falling;
    const bool flat
        = std::all_of(lightness.begin(), lightness.end(), [first](long double l) { return l == first; });
    return flat ? TLightnessRun::Flat : TLightnessRun::EndsEqual;
}

} // namespace

TLightnessTrend LightnessTrend(std::span<const Color15, ColorsPerHue> colors)
{
    const auto lightness = HueLightness(colors);
    TLightnessTrend trend;
    trend.run = RunOf(lightness);
    // A falling ramp goes against itself where it gets lighter; any other where it gets darker.
    const long double sign = trend.run == TLightnessRun::Falling ? -1 : 1;
    for (int i = 1; i < ColorsPerHue; ++i) {
        if (sign * (lightness[std::size_t(i)] - lightness[std::size_t(i - 1)]) < 0)
            trend.reversals.push_back(i);
    }
    return trend;
}

} // namespace tint
