#pragma once

#include "HueValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

namespace tint {

struct TProgress;

// Hue rows of the swatch sheet; a taller picture is past what image viewers show.
constexpr int SheetMaxHues = 2000;
constexpr int SheetSwatchSize = 16;

// A PNG of 32 x N pixels: one row per hue, one pixel per colour, in display colours. Throws TintError
// when there are no hues (a PNG cannot be empty) or the image cannot be encoded. With progress, each
// row drawn adds one to progress->Done, and a cancel while drawing or encoding throws TintCancelled.
QByteArray ExportPaletteImage(std::span<const THueValue> hues, TProgress *progress = nullptr);

// The hues of any PNG whose width is 32, one per row, each pixel taken to the nearest 15-bit colour;
// path only names it in messages. Throws TintError when the bytes are no image or it is not 32 wide.
// With progress, each byte decoded adds one to progress->Done; a cancel stops the decoding and throws
// TintCancelled.
QList<THueValue> ImportPaletteImage(QByteArrayView bytes, const QString &path, TProgress *progress = nullptr);

// A PNG to look at: one row per hue with its number (firstHue for hues[0]), its name and its 32
// swatches of 16 x 16 pixels. Draws text, so a QGuiApplication must exist. Throws TintError for no hues
// or more than SheetMaxHues. Reports and hears a cancel as ExportPaletteImage does.
QByteArray ExportSwatchSheet(std::span<const THueValue> hues, qint64 firstHue, TProgress *progress = nullptr);

} // namespace tint
