/*
 * Turns 32 colours sampled along a drawn line into a ramp of 15-bit colours in one of two ways.
 * Either each sample is quantised and the 32 go through the palette fit's stretch, of whose
 * results the first is taken, or the samples' OKLab colours are snapped by the ramp maker. A line
 * that ends darker than it starts is reversed before the snap and the result reversed back, so the
 * ramp keeps the line's order.
 */
#include "PictureRamp.h"

#include "PaletteFit.h"
#include "PaletteFormats.h"
#include "base/TintError.h"
#include "colour/OkLab.h"
#include "colour/Ramp.h"

#include <QCoreApplication>

#include <algorithm>

namespace tint {

namespace {

TRamp StretchedSamples(const TSampledColors &samples)
{
    std::array<Color15, ColorsPerHue> colors {};
    std::transform(samples.begin(), samples.end(), colors.begin(),
        [](QRgb sample) { return NearestColor15(qRed(sample), qGreen(sample), qBlue(sample)); });
    return FitPalette(TPaletteFit::Stretch, colors, TRamp {}).front().Colors;
}

// The snap climbs in lightness, so a path that ends darker than it starts is snapped from its end.
TRamp SnappedAlongPath(const TSampledColors &samples)
{
    std::array<TOkLab, ColorsPerHue> ideals {};
    std::transform(samples.begin(), samples.end(), ideals.begin(), DisplayToOkLab);
    // Only the two ends decide the direction; a line whose middle dips below both still counts as
    // rising.
    const bool falling = ideals.back().L < ideals.front().L;
    if (falling)
        std::reverse(ideals.begin(), ideals.end());
    TSnappedColors snapped;
    try {
        snapped = SnapRamp(ideals, {});
    } catch (const TintError &) {
        // The snap's own message is replaced by one that says what about the line made it fail.
        throw TintError(QCoreApplication::translate("PictureRamp",
            "The colours along the line grow lighter and darker again, so no ramp snapped along them "
            "keeps its lightness from falling; draw the line without Shift to take them as they are"));
    }
    TRamp ramp {};
    std::copy(snapped.colors.begin(), snapped.colors.end(), ramp.begin());
    if (falling)
        std::reverse(ramp.begin(), ramp.end());
    return ramp;
}

} // namespace

TRamp RampFromSamples(const TSampledColors &samples, bool snapAlongPath)
{
    return snapAlongPath ? SnappedAlongPath(samples) : StretchedSamples(samples);
}

} // namespace tint
