#include "PictureLevels.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace tint {

namespace {

// The picture as unpremultiplied 32-bit pixels, which qGray and the means are taken of.
QImage Unpremultiplied(const QImage &picture)
{
    return picture.format() == QImage::Format_ARGB32 ? picture
                                                     : picture.convertToFormat(QImage::Format_ARGB32);
}

// Pixels from which a field is painted by two threads.
constexpr qint64 LargeField = qint64(1) << 20;

bool Shown(QRgb pixel)
{
    return qAlpha(pixel) >= ShownAlpha;
}

// The mean colour of the 3 x 3 pixels around (cx, cy) inside the picture, of the shown ones where
// there are any.
QRgb MeanAround(const QImage &picture, int cx, int cy)
{
    std::array<long, 3> shown {};
    std::array<long, 3> all {};
    int shownCount = 0;
    int allCount = 0;
    for (int y = std::max(0, cy - 1); y <= std::min(picture.height() - 1, cy + 1); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = std::max(0, cx - 1); x <= std::min(picture.width() - 1, cx + 1); ++x) {
            const QRgb p = line[x];
            const std::array<long, 3> rgb {qRed(p), qGreen(p), qBlue(p)};
            for (std::size_t c = 0; c < 3; ++c) {
                all[c] += rgb[c];
                shown[c] += Shown(p) ? rgb[c] : 0;
            }
            ++allCount;
            shownCount += Shown(p);
        }
    }
    const auto &sum = shownCount > 0 ? shown : all;
    const double count = shownCount > 0 ? shownCount : allCount;
    return qRgb(RoundHalfEven(double(sum[0]) / count), RoundHalfEven(double(sum[1]) / count),
        RoundHalfEven(double(sum[2]) / count));
}

QPointF Clamped(QPointF p, const QImage &picture)
{
    return {std::clamp(p.x(), 0.0, picture.width() - 1.0), std::clamp(p.y(), 0.0, picture.height() - 1.0)};
}

} // namespace

TShadePalette ShadePalette(const TRamp &colors)
{
    TShadePalette palette {};
    std::transform(colors.begin(), colors.end(), palette.begin(), Color15ToColor);
    return palette;
}

TShadeField PictureField(const QImage &picture)
{
    const QImage pixels = Unpremultiplied(picture);
    TShadeField field {pixels.width(), pixels.height(), {}};
    field.levels.resize(std::size_t(field.width) * std::size_t(field.height));
    auto out = field.levels.begin();
    for (int y = 0; y < field.height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        out = std::transform(line, line + field.width, out,
            [](QRgb p) { return Shown(p) ? qint8(qGray(p) / (256 / ShadeLevels)) : qint8(-1); });
    }
    return field;
}

bool PictureHasColor(const QImage &picture)
{
    const QImage pixels = Unpremultiplied(picture);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        const bool colored = std::any_of(line, line + pixels.width(),
            [](QRgb p) { return Shown(p) && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)); });
        if (colored)
            return true;
    }
    return false;
}

void PaintField(const TShadeField &field, const TShadePalette &palette, QImage &image, QPoint at)
{
    // Indexed by the level's byte, so that -1 (255) is the transparent pixel without a test.
    std::array<QRgb, 256> lookup {};
    std::copy(palette.begin(), palette.end(), lookup.begin());
    const auto paintRows = [&](int first, int last) {
        const qint8 *levels = field.levels.data() + std::size_t(first) * std::size_t(field.width);
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(at.y() + y)) + at.x();
            for (int x = 0; x < field.width; ++x)
                line[x] = lookup[quint8(levels[x])];
            levels += field.width;
        }
    };
    // A picture of millions of pixels is painted by two threads, a half each, to stay within a frame.
    if (qint64(field.width) * field.height < LargeField) {
        paintRows(0, field.height);
        return;
    }
    const int half = field.height / 2;
    std::thread lower(paintRows, half, field.height);
    paintRows(0, half);
    lower.join();
}

std::array<QRgb, ShadeLevels> SampleLine(const QImage &picture, QPointF from, QPointF to)
{
    const QImage pixels = Unpremultiplied(picture);
    const QPointF start = Clamped(from, pixels);
    const QPointF span = Clamped(to, pixels) - start;
    std::array<QRgb, ShadeLevels> colors {};
    for (int i = 0; i < ShadeLevels; ++i) {
        // Multiplied before dividing, so that points on whole pixels stay exactly on them.
        const QPointF p = start + span * double(i) / double(ShadeLevels - 1);
        colors[std::size_t(i)] = MeanAround(pixels, int(std::floor(p.x())), int(std::floor(p.y())));
    }
    return colors;
}

} // namespace tint
