/*
 * Reads pictures through the file-access unit, colours them with hues into one wide sheet, and
 * saves images as PNG. ColouredPicture turns the picture into a shade field once, then paints that
 * field once per hue, each copy shifted right by the picture's width. SavePicturePng encodes the
 * whole PNG in memory before the replacing save begins, so a failed encoding throws before the
 * target is touched.
 */
#include "PictureFile.h"

#include "FileAccess.h"
#include "colour/PictureLevels.h"
#include "colour/TintError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>

namespace tint {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PictureFile", text);
}

// The widest image QImage holds: its lines of 32-bit pixels are counted in an int of bytes.
constexpr qint64 MostImageWidth = 0x7fffffff / 4;

} // namespace

QImage ReadPicture(const QString &path)
{
    QByteArray bytes = ReadWholeFile(path);
    // The reader decodes bytes the file-access unit has read; it opens no file of its own.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage picture = reader.read();
    if (picture.isNull())
        throw TintError(tr("Cannot read picture %1: %2").arg(path, reader.errorString()));
    return picture;
}

QImage ColouredPicture(const QImage &picture, std::span<const THueValue> hues)
{
    if (hues.empty())
        throw TintError(tr("There are no hues to colour the picture with"));
    // Computed in qint64 so the product cannot overflow before it is compared. A picture 1000
    // pixels wide with 600000 hues would need 600000000 pixels and is refused.
    const qint64 width = qint64(picture.width()) * qint64(hues.size());
    if (width > MostImageWidth)
        throw TintError(
            tr("A sheet of %1 hues of a picture %2 pixels wide would be %3 pixels wide, more than "
               "the %4 one picture can be")
                .arg(hues.size())
                .arg(picture.width())
                .arg(width)
                .arg(MostImageWidth));
    const TShadeField field = PictureField(picture);
    // Any level of -1 picks the format with alpha, so unshown pixels can be transparent; otherwise
    // the sheet needs none.
    const bool transparent
        = std::find(field.levels.begin(), field.levels.end(), qint8(-1)) != field.levels.end();
    QImage sheet(int(width), picture.height(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // QImage gives a null image when it cannot allocate the pixels.
    if (sheet.isNull())
        throw TintError(tr("A sheet of %1 x %2 pixels is too large for the memory there is")
                            .arg(width)
                            .arg(picture.height()));
    for (std::size_t h = 0; h < hues.size(); ++h)
        PaintField(field, ShadePalette(hues[h].Colors), sheet, QPoint(int(h) * picture.width(), 0));
    return sheet;
}

void SavePicturePng(const QImage &image, const QString &path)
{
    // The same message heads both an encoding failure and the save's own failures.
    const QString failure = CreateFailure(path);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw TintError(tr("%1: %2").arg(failure, writer.errorString()));
    TReplacingFile file(SaveTargetOf(path, failure), failure);
    file.Save(
        [&](QIODevice &device) {
            // The callback builds the message for a failed write; the offset it is given is not
            // used.
            WriteAll(device, png, [&](qint64, const QString &reason) {
                return tr("Cannot write file %1: %2").arg(path, reason);
            });
        },
        png.size());
}

} // namespace tint
