#pragma once

#include "PaletteFormats.h"
#include "huefile/HueValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <span>

namespace tint {

struct TProgress;

// Hue rows of the swatch sheet; a taller picture is past what image viewers show.
constexpr int SheetMaxHues = 2000;
constexpr int SheetSwatchSize = 16;

// The tallest image the PNG format allows: its height is a 31-bit number.
constexpr qint64 PngMaxRows = 0x7fffffff;

// Where encoded PNG bytes go, a piece at a time. May throw TintError, which ends the encoding.
using TPngSink = std::function<void(QByteArrayView)>;

// A palette image of 32 x N pixels written a run of hues at a time, so that a table of millions of
// hues never sits in memory as one image: Add the hues in order, N in all, then Finish. Throws
// TintError for no hues, more than PngMaxRows, or a sink that fails.
class TPaletteImageWriter
{
public:
    TPaletteImageWriter(qint64 hueCount, TPngSink sink);
    ~TPaletteImageWriter();
    TPaletteImageWriter(const TPaletteImageWriter &) = delete;
    TPaletteImageWriter &operator=(const TPaletteImageWriter &) = delete;

    void Add(std::span<const THueValue> hues);
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

// A PNG of 32 x N pixels: one row per hue, one pixel per colour, in display colours, in one piece.
QByteArray ExportPaletteImage(std::span<const THueValue> hues);

// The hues of any PNG whose width is 32, one per row, each pixel taken to the nearest 15-bit colour
// and its alpha dropped (fully transparent pixels are counted); path only names it in messages. Throws
// TintError when the bytes are no PNG, the image is damaged or ends early, is not 32 wide, or has more
// rows than fit at place (known from its header, before any row is decoded). With progress, each byte
// decoded adds one to progress->Done, and a cancel between runs of rows throws TintCancelled.
TPaletteImport ImportPaletteImage(QByteArrayView bytes, const QString &path, const TPalettePlace &place = {},
    TProgress *progress = nullptr);

// A PNG to look at: one row per hue with its number (firstHue for hues[0]), its name and its 32
// swatches of 16 x 16 pixels. Draws text, so a QGuiApplication must exist. Throws TintError for no hues
// or more than SheetMaxHues. With progress, each row drawn adds one to progress->Done, and a cancel
// between rows throws TintCancelled.
QByteArray ExportSwatchSheet(std::span<const THueValue> hues, qint64 firstHue, TProgress *progress = nullptr);

} // namespace tint
