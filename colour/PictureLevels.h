#pragma once

#include "Color15bit.h"
#include "ShadeFields.h"

#include <QImage>
#include <QPointF>

#include <array>

namespace tint {

// A hue's colours as the display shows them, level by level: what a shade field is painted with.
using TShadePalette = std::array<QRgb, ShadeLevels>;
TShadePalette ShadePalette(const TRamp &colors);

// A pixel of a picture with this alpha or more is shown in the hue's colour of its grey level; one
// with less shows the background. The colours of a hue are opaque, so a partly transparent pixel is
// taken as wholly one or the other, and every pixel shown is a colour of the hue or the background.
constexpr int ShownAlpha = 128;

// The shade levels of a picture, made once when it is loaded: each pixel's luminance on 0..255
// (qGray) div 8, so that a picture of the 32 greys 0, 8, ..., 248 shows the hue's colours one to
// one. Pixels below ShownAlpha hold -1.
TShadeField PictureField(const QImage &picture);

// Whether any shown pixel of the picture has red, green and blue not all equal: such a picture is
// shown as its grey levels only.
bool PictureHasColor(const QImage &picture);

// Paints field into image with its top left at `at`, each level in its colour of the palette and
// every -1 as transparent: a single lookup per pixel, the one way the preview and the command line
// colour a field. The image must be 32-bit (RGB32 or ARGB32, premultiplied or not) and hold the
// field at `at`.
void PaintField(const TShadeField &field, const TShadePalette &palette, QImage &image, QPoint at = {});

// The 32 colours at even steps along a line over a picture, from `from` (colour 0) to `to`
// (colour 31), in the picture's pixels. Each is the mean, rounded half to even, of the shown pixels
// of the 3 x 3 around the pixel that holds the point, clipped to the picture; where none of them is
// shown, of all of them. The points are clamped into the picture first. Opaque colours.
std::array<QRgb, ShadeLevels> SampleLine(const QImage &picture, QPointF from, QPointF to);

} // namespace tint
