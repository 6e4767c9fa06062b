#include "PictureFile.h"

#include "base/Progress.h"
#include "base/TintError.h"
#include "colour/PictureLevels.h"
#include "fileio/FileChecks.h"
#include "fileio/ReplacingFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>

#include <algorithm>

namespace tint {

namespace {

// This file's texts, written TPictureFileText::tr("..."), where lupdate reads them with their context
// "PictureFile".
struct TPictureFileText
{
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

// The widest image QImage holds: its lines of 32-bit pixels are counted in an int of bytes.
constexpr qint64 MostImageWidth = 0x7fffffff / 4;

// The longest side of a PNG that Qt's writer makes: libpng's own default limit, which the writer keeps
// and past which it fails with no reason given.
constexpr qint64 MostPngSide = 1000000;

// The raster formats, by the names QImageReader gives them. A vector drawing (SVG, compressed or not)
// is refused: its drawn size says nothing of the work and memory its decoding takes, nor can that be
// stopped, so no limit checked beforehand would hold.
constexpr const char *RasterFormats[] = {"bmp", "cur", "gif", "ico", "jpeg", "jpg", "pbm", "pgm", "png",
    "ppm", "tga", "tif", "tiff", "wbmp", "webp", "xbm", "xpm"};

bool IsRaster(const QByteArray &format)
{
    return std::any_of(std::begin(RasterFormats), std::end(RasterFormats),
        [&](const char *raster) { return format == raster; });
}

QString Failure(const QString &path, const QString &reason)
{
    return TPictureFileText::tr("Cannot read picture %1: %2").arg(path, reason);
}

// The most bytes of decoded pixels read, as every decoder is held to: Qt's own allocation limit, which
// its decoders check for themselves (0 when there is none).
qint64 MostPictureBytes()
{
    return qint64(QImageReader::allocationLimit()) << 20;
}

QString ByteText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

// The file is refused before it is read into memory when it holds more bytes than its pixels may
// decode to.
void AdmitPictureFile(const QString &path, qint64 size)
{
    const qint64 most = MostPictureBytes();
    if (most > 0 && size > most)
        throw TintError(Failure(path,
            TPictureFileText::tr("the file is %1; at most %2 are read").arg(ByteText(size), ByteText(most))));
}

// A picture whose pixels, 4 bytes each as they are worked on, would be more than the limit.
void AdmitPictureSize(const QString &path, QSize size)
{
    const qint64 most = MostPictureBytes();
    const qint64 bytes = qint64(size.width()) * qint64(size.height()) * 4;
    if (most > 0 && bytes > most)
        throw TintError(Failure(path,
            TPictureFileText::tr("the picture is %1 x %2 pixels; at most %3 megapixels (%4) are read")
                .arg(QLocale().toString(size.width()), QLocale().toString(size.height()),
                    QLocale().toString(most / 4 / 1000000), ByteText(most))));
}

} // namespace

QImage ReadPicture(const QString &path, TProgress *progress)
{
    QByteArray bytes = ReadWholeFile(
        path,
        [&](qint64 size) {
            AdmitPictureFile(path, size);
            StartProgress(progress, 2 * size);
        },
        progress);
    CheckCancel(progress);
    // The reader decodes bytes the file-access unit has read; it opens no file of its own, and so it
    // tells the format from the content alone, whatever the name says.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw TintError(Failure(path, reader.errorString()));
    if (!IsRaster(format))
        throw TintError(Failure(path,
            TPictureFileText::tr(
                "it is a vector drawing (%1), and only raster pictures are read, such as PNG, JPEG, "
                "GIF, BMP, "
                "TIFF, WebP and PPM")
                .arg(QString::fromLatin1(format.toUpper()))));
    // Decoders that tell the size beforehand are stopped before they allocate; the rest are held to
    // the same limit by Qt's own allocation check.
    if (reader.size().isValid())
        AdmitPictureSize(path, reader.size());
    QImage picture = reader.read();
    if (picture.isNull())
        throw TintError(Failure(path, reader.errorString()));
    Advance(progress, bytes.size());
    return picture;
}

QList<QByteArray> PictureFormats()
{
    QList<QByteArray> formats = QImageReader::supportedImageFormats();
    formats.removeIf([](const QByteArray &format) { return !IsRaster(format); });
    return formats;
}

QImage ColoredPicture(const QImage &picture, std::span<const THueValue> hues)
{
    if (hues.empty())
        throw TintError(TPictureFileText::tr("There are no hues to colour the picture with"));
    const qint64 width = qint64(picture.width()) * qint64(hues.size());
    if (width > MostImageWidth)
        throw TintError(TPictureFileText::tr(
            "A sheet of %1 hues of a picture %2 pixels wide would be %3 pixels wide, more than "
            "the %4 one picture can be")
                            .arg(hues.size())
                            .arg(picture.width())
                            .arg(width)
                            .arg(MostImageWidth));
    const TShadeField field = PictureField(picture);
    const bool transparent
        = std::find(field.levels.begin(), field.levels.end(), qint8(-1)) != field.levels.end();
    QImage sheet(int(width), picture.height(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (sheet.isNull())
        throw TintError(TPictureFileText::tr("A sheet of %1 x %2 pixels is too large for the memory there is")
                            .arg(width)
                            .arg(picture.height()));
    for (std::size_t h = 0; h < hues.size(); ++h)
        PaintField(field, ShadePalette(hues[h].Colors), sheet, QPoint(int(h) * picture.width(), 0));
    return sheet;
}

void SavePicturePng(const QImage &image, const QString &path)
{
    const QString failure = CreateFailure(path);
    if (std::max(image.width(), image.height()) > MostPngSide)
        throw TintError(TPictureFileText::tr(
            "%1: a PNG picture is at most %2 pixels wide and high, and this one is %3 x %4")
                            .arg(failure, QLocale().toString(MostPngSide), QLocale().toString(image.width()),
                                QLocale().toString(image.height())));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw TintError(TPictureFileText::tr("%1: %2").arg(failure, writer.errorString()));
    TReplacingFile file(SaveTargetOf(path, failure), failure);
    file.Save(
        [&](QIODevice &device) {
            WriteAll(device, png, [&](qint64, const QString &reason) {
                return TPictureFileText::tr("Cannot write file %1: %2").arg(path, reason);
            });
        },
        png.size());
}

} // namespace tint
