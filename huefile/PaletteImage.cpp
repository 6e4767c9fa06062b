#include "PaletteImage.h"

#include "PaletteFormats.h"
#include "colour/TintError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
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

void RefuseEmpty(std::span<const THueValue> hues)
{
    if (hues.empty())
        throw TintError(tr("There are no hues to export"));
}

QByteArray EncodePng(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw TintError(tr("Cannot make the PNG image: %1").arg(writer.errorString()));
    return buffer.data();
}

void DrawSheetRow(QPainter &painter, const THueValue &hue, qint64 number, int top)
{
    const int h = SheetSwatchSize;
    const QString numberText
        = QStringLiteral("%1 (0x%2)").arg(number).arg(QString::number(number, 16).toUpper());
    const QRect numberCell(0, top, SheetNumberWidth, h);
    const QRect nameCell(SheetNumberWidth + SheetTextInset, top, SheetNameWidth - SheetTextInset, h);
    painter.drawText(numberCell, Qt::AlignCenter | Qt::TextSingleLine, numberText);
    painter.drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hue.Name);
    const int swatchesLeft = SheetNumberWidth + SheetNameWidth;
    for (int i = 0; i < ColorsPerHue; ++i)
        painter.fillRect(swatchesLeft + i * h, top, h, h, QColor(Color15ToColor(hue.Colors[std::size_t(i)])));
}

} // namespace

QByteArray ExportPaletteImage(std::span<const THueValue> hues)
{
    RefuseEmpty(hues);
    QImage image(ColorsPerHue, int(hues.size()), QImage::Format_RGB32);
    if (image.isNull())
        throw TintError(tr("Not enough memory for an image of %1 hues").arg(hues.size()));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int i = 0; i < ColorsPerHue; ++i)
            row[i] = Color15ToColor(hues[std::size_t(y)].Colors[std::size_t(i)]);
    }
    return EncodePng(image);
}

QList<THueValue> ImportPaletteImage(QByteArrayView bytes, const QString &path)
{
    QImage image = QImage::fromData(bytes, "png");
    if (image.isNull())
        throw TintError(tr("%1 is not a PNG image").arg(path));
    if (image.width() != ColorsPerHue) {
        throw TintError(tr("%1 is %2 pixels wide; a palette image is 32 pixels wide, one per colour")
                            .arg(path)
                            .arg(image.width()));
    }
    image.convertTo(QImage::Format_RGB32);
    QList<THueValue> hues(image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int i = 0; i < ColorsPerHue; ++i)
            hues[y].Colors[std::size_t(i)] = NearestColor15(qRed(row[i]), qGreen(row[i]), qBlue(row[i]));
    }
    return hues;
}

QByteArray ExportSwatchSheet(std::span<const THueValue> hues, qint64 firstHue)
{
    RefuseEmpty(hues);
    if (hues.size() > SheetMaxHues) {
        throw TintError(
            tr("A swatch sheet shows at most %1 hues, not %2").arg(SheetMaxHues).arg(hues.size()));
    }
    const int width = SheetNumberWidth + SheetNameWidth + ColorsPerHue * SheetSwatchSize;
    QImage image(width, int(hues.size()) * SheetSwatchSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < hues.size(); ++i)
        DrawSheetRow(painter, hues[i], firstHue + qint64(i), int(i) * SheetSwatchSize);
    painter.end();
    return EncodePng(image);
}

} // namespace tint
