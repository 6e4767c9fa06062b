/*
 * Turns hue tables into PNG images and back: a 32-pixel-wide picture with one row per hue, and a
 * labelled swatch sheet to look at. The drawing loops report each row through RowDone, which also
 * checks for a cancel every RowsPerStep rows. Encoding and decoding go through TCancellableBuffer,
 * so a cancel set while the PNG codec runs makes its next read or write fail, and the CheckCancel
 * that follows the codec turns that failure into TintCancelled. Import takes each pixel to the
 * nearest 15-bit colour, so the colours of an exported image read back unchanged.
 */
#include "PaletteImage.h"

#include "PaletteFormats.h"
#include "Progress.h"
#include "colour/TintError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tint {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PaletteImage", text);
}

constexpr int SheetNumberWidth = 80;
constexpr int SheetNameWidth = 140;
constexpr int SheetTextInset = 4;

// Rows drawn between two looks at the progress.
constexpr int RowsPerStep = 4096;

// A buffer that refuses to be read or written once the work is cancelled: the image codec then stops
// at its next read or write, as on a failed device, and nothing unwinds through its C code. Each
// byte read adds one to progress->Done.
class TCancellableBuffer : public QBuffer
{
public:
    explicit TCancellableBuffer(TProgress *progress)
        : m_progress(progress)
    { }

protected:
    // Returning -1 makes the codec see a device error. Only bytes actually read are counted: the
    // max keeps a failed read's -1 from lowering Done.
    qint64 readData(char *data, qint64 size) override
    {
        if (Cancelled())
            return -1;
        const qint64 n = QBuffer::readData(data, size);
        Advance(m_progress, std::max<qint64>(n, 0));
        return n;
    }
    // Writes add nothing to Done; on export the progress counts the rows drawn instead.
    qint64 writeData(const char *data, qint64 size) override
    {
        return Cancelled() ? -1 : QBuffer::writeData(data, size);
    }

private:
    bool Cancelled() const { return m_progress && m_progress->Cancel.load(std::memory_order_relaxed); }

    TProgress *m_progress;
};

void RefuseEmpty(std::span<const THueValue> hues)
{
    if (hues.empty())
        throw TintError(tr("There are no hues to export"));
}

// Between the rows of a drawing: a cancel is heard, and the rows drawn count.
void RowDone(TProgress *progress, int row)
{
    Advance(progress, 1);
    // Every row is counted, but a cancel is looked at only after rows 0, 4096, 8192 and so on, so
    // a drawing of 10000 rows checks three times.
    if (row % RowsPerStep == 0)
        CheckCancel(progress);
}

QByteArray EncodePng(const QImage &image, TProgress *progress)
{
    TCancellableBuffer buffer(progress);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    const bool written = writer.write(image);
    // This comes before the written test: a cancelled write also fails, and it must surface as
    // TintCancelled rather than as an error about the PNG.
    CheckCancel(progress);
    if (!written)
        throw TintError(tr("Cannot make the PNG image: %1").arg(writer.errorString()));
    return buffer.data();
}

void DrawSheetRow(QPainter &painter, const THueValue &hue, qint64 number, int top)
{
    // Rows are SheetSwatchSize high and sit at top. With the cell widths the swatches start at x =
    // 220, each 16 pixels wide.
    const int h = SheetSwatchSize;
    // The number in decimal and upper-case hex, so hue 255 reads "255 (0xFF)".
    const QString numberText
        = QStringLiteral("%1 (0x%2)").arg(number).arg(QString::number(number, 16).toUpper());
    const QRect numberCell(0, top, SheetNumberWidth, h);
    // The name starts SheetTextInset pixels into its column and is narrowed by as much, so it
    // still ends at x = 220.
    const QRect nameCell(SheetNumberWidth + SheetTextInset, top, SheetNameWidth - SheetTextInset, h);
    painter.drawText(numberCell, Qt::AlignCenter | Qt::TextSingleLine, numberText);
    painter.drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hue.Name);
    const int swatchesLeft = SheetNumberWidth + SheetNameWidth;
    for (int i = 0; i < ColorsPerHue; ++i)
        painter.fillRect(swatchesLeft + i * h, top, h, h, QColor(Color15ToColor(hue.Colors[std::size_t(i)])));
}

} // namespace

QByteArray ExportPaletteImage(std::span<const THueValue> hues, TProgress *progress)
{
    RefuseEmpty(hues);
    QImage image(ColorsPerHue, int(hues.size()), QImage::Format_RGB32);
    // A QImage too large to allocate comes back null instead of throwing.
    if (image.isNull())
        throw TintError(tr("Not enough memory for an image of %1 hues").arg(hues.size()));
    for (int y = 0; y < image.height(); ++y) {
        // In Format_RGB32 each scan line is one QRgb per pixel, here the 32 colours of one hue.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int i = 0; i < ColorsPerHue; ++i)
            row[i] = Color15ToColor(hues[std::size_t(y)].Colors[std::size_t(i)]);
        RowDone(progress, y);
    }
    return EncodePng(image, progress);
}

QList<THueValue> ImportPaletteImage(QByteArrayView bytes, const QString &path, TProgress *progress)
{
    TCancellableBuffer buffer(progress);
    buffer.setData(bytes.data(), bytes.size());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    // As on export, a decode stopped by a cancel must throw TintCancelled before the null image is
    // reported as not a PNG.
    CheckCancel(progress);
    if (image.isNull())
        throw TintError(tr("%1 is not a PNG image").arg(path));
    if (image.width() != ColorsPerHue) {
        throw TintError(tr("%1 is %2 pixels wide; a palette image is 32 pixels wide, one per colour")
                            .arg(path)
                            .arg(image.width()));
    }
    // Whatever the PNG stored (indexed, grey, with alpha), after this each scan line holds one
    // QRgb per pixel, as the loop below reads it.
    image.convertTo(QImage::Format_RGB32);
    // The names stay empty: a palette image carries only colours.
    QList<THueValue> hues(image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int i = 0; i < ColorsPerHue; ++i)
            hues[y].Colors[std::size_t(i)] = NearestColor15(qRed(row[i]), qGreen(row[i]), qBlue(row[i]));
    }
    return hues;
}

QByteArray ExportSwatchSheet(std::span<const THueValue> hues, qint64 firstHue, TProgress *progress)
{
    RefuseEmpty(hues);
    // At 16 pixels a row, 2000 hues make a picture 32000 pixels tall.
    if (hues.size() > SheetMaxHues) {
        throw TintError(
            tr("A swatch sheet shows at most %1 hues, not %2").arg(SheetMaxHues).arg(hues.size()));
    }
    // 80 + 140 + 32 x 16 = 732 pixels wide.
    const int width = SheetNumberWidth + SheetNameWidth + ColorsPerHue * SheetSwatchSize;
    QImage image(width, int(hues.size()) * SheetSwatchSize, QImage::Format_RGB32);
    // The number and name cells are not filled by DrawSheetRow, so this white is their background.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < hues.size(); ++i) {
        DrawSheetRow(painter, hues[i], firstHue + qint64(i), int(i) * SheetSwatchSize);
        RowDone(progress, int(i));
    }
    // Painting is ended so the image is complete before it is encoded.
    painter.end();
    return EncodePng(image, progress);
}

} // namespace tint
