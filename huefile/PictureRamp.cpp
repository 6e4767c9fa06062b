/*
 * Makes a ramp from 32 colours sampled along a line in a picture, in one of two ways. Without
 * snapping, each sample is taken to its nearest 15-bit colour and put through the Stretch palette
 * fit. With snapping, the samples go to OkLab and SnapRamp, which climbs in lightness, so a
 * falling path is reversed before the snap and the result reversed back. RampFromSamples picks
 * between them by snapAlongPath.
 */
#include "PictureRamp.h"

#include "PaletteFit.h"
#include "PaletteFormats.h"
#include "colour/OkLab.h"
#include "colour/Ramp.h"
#include "colour/TintError.h"

#include <QCoreApplication>

#include <algorithm>

namespace tint {

namespace {

TRamp StretchedSamples(const TSampledColours &samples)
{
    std::array<Color15, ColorsPerHue> colours {};
    std::transform(samples.begin(), samples.end(), colours.begin(),
        [](QRgb sample) { return NearestColor15(qRed(sample), qGreen(sample), qBlue(sample)); });
    return FitPalette(TPaletteFit::Stretch, colours, TRamp {}).front().Colors;
}

// The snap climbs in lightness, so a path that ends darker than it starts is snapped from its end.
TRamp SnappedAlongPath(const TSampledColours &samples)
{
    std::array<TOkLab, ColorsPerHue> ideals {};
    std::transform(samples.begin(), samples.end(), ideals.begin(), DisplayToOkLab);
    // Only the two ends are compared: a path that rises and falls back to where it began counts as
    // climbing.
    const bool falling = ideals.back().L < ideals.front().L;
    if (falling)
        std::reverse(ideals.begin(), ideals.end());
    TSnappedColours snapped;
    try {
        snapped = SnapRamp(ideals, {});
    } catch (const TintError &) {
        throw TintError(QCoreApplication::translate("PictureRamp",
            "The colours along the line grow lighter and darker again, so no ramp snapped along them "
            "keeps its lightness from falling; draw the line without Shift to take them as they are"));
    }
    TRamp ramp {};
    std::copy(snapped.colours.begin(), snapped.colours.end(), ramp.begin());
    // Reversing back puts the ramp in the order of the line, from its start to its end.
    if (falling)
        std::reverse(ramp.begin(), ramp.end());
    return ramp;
}

} // namespace

TRamp RampFromSamples(const TSampledColours &samples, bool snapAlongPath)
{
    return snapAlongPath ? SnappedAlongPath(samples) : StretchedSamples(samples);
}

} // namespace tint
