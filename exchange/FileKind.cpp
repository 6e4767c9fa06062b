#include "FileKind.h"

#include "PaletteExchange.h"
#include "fileio/FileChecks.h"
#include "huefile/HueRecords.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <optional>

namespace tint {

namespace {

// This file's texts, written TFileKindText::tr("..."), where lupdate reads them with their context
// "FileKind".
struct TFileKindText
{
    Q_DECLARE_TR_FUNCTIONS(FileKind)
};

// Enough for every signature and for a few lines of a hex list.
constexpr qint64 HeadBytes = 512;

struct THead
{
    QByteArray bytes;
    qint64 fileSize = 0;
    bool whole() const { return bytes.size() == fileSize; }
};

THead ReadHead(const QString &path)
{
    QFile file;
    OpenForReading(file, path);
    THead head;
    head.fileSize = file.size();
    head.bytes.resize(std::min(head.fileSize, HeadBytes));
    ReadExactly(file, head.bytes.data(), head.bytes.size(), path, 0, head.bytes.size());
    return head;
}

// A PNG's width, from its first chunk, which the format requires to be the header; -1 when the
// bytes end before it.
qint64 PngWidth(QByteArrayView bytes)
{
    if (bytes.size() < 24 || bytes.sliced(12, 4) != "IHDR")
        return -1;
    return qFromBigEndian<quint32>(bytes.data() + 16);
}

// The signatures of the picture formats people drop, with the bytes that make each one sure. A BMP
// begins with only two letters, so its header's file size must match too; a PNM's letter and digit
// are followed by white space.
QString PictureSignature(const THead &head)
{
    const QByteArrayView b(head.bytes);
    if (b.startsWith("\x89PNG\r\n\x1a\n"))
        return TFileKindText::tr("a PNG picture");
    if (b.startsWith("\xff\xd8\xff"))
        return TFileKindText::tr("a JPEG picture");
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return TFileKindText::tr("a GIF picture");
    if (b.size() >= 6 && b.startsWith("BM") && qFromLittleEndian<quint32>(b.data() + 2) == head.fileSize)
        return TFileKindText::tr("a BMP picture");
    if (b.startsWith(QByteArrayView("II*\0", 4)) || b.startsWith(QByteArrayView("MM\0*", 4)))
        return TFileKindText::tr("a TIFF picture");
    if (b.size() >= 12 && b.startsWith("RIFF") && b.sliced(8, 4) == "WEBP")
        return TFileKindText::tr("a WebP picture");
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && QChar::isSpace(uchar(b[2])))
        return TFileKindText::tr("a PNM picture");
    return {};
}

bool IsHexLine(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith('#'))
        line = line.sliced(1);
    return line.size() == 6
        && std::all_of(line.begin(), line.end(), [](char c) { return std::isxdigit(uchar(c)); });
}

// Every line seen is "rrggbb" or "#RRGGBB"; a line that the head cuts off is not judged.
bool LooksLikeHexList(const THead &head)
{
    QList<QByteArray> lines = head.bytes.split('\n');
    if (!head.whole() || lines.back().isEmpty())
        lines.pop_back();
    return !lines.isEmpty() && std::all_of(lines.begin(), lines.end(), IsHexLine);
}

// The text palette that the first line, or the lines of a hex list, show.
std::optional<TPaletteFormat> PaletteSignature(const THead &head)
{
    QByteArrayView b(head.bytes);
    if (b.startsWith("\xef\xbb\xbf"))
        b = b.sliced(3);
    if (b.startsWith("GIMP Palette"))
        return TPaletteFormat::Gpl;
    if (b.startsWith("JASC-PAL"))
        return TPaletteFormat::Pal;
    if (LooksLikeHexList(head))
        return TPaletteFormat::Hex;
    return std::nullopt;
}

TRecognisedFile PaletteFile(TPaletteFormat format)
{
    return {TFileKind::Palette, TFileKindText::tr("a %1").arg(PaletteDescription(format))};
}

// What the name says when the bytes do not: a text palette's suffix, or a picture format's.
std::optional<TRecognisedFile> KindOfSuffix(const QString &path)
{
    const std::optional<TPaletteFormat> palette = ImportFormatOfPath(path);
    if (palette && *palette != TPaletteFormat::Png)
        return PaletteFile(*palette);
    if (QImageReader::supportedImageFormats().contains(QFileInfo(path).suffix().toLower().toLatin1()))
        return TRecognisedFile {TFileKind::Picture, TFileKindText::tr("a picture")};
    return std::nullopt;
}

} // namespace

TRecognisedFile RecogniseFile(const QString &path)
{
    const THead head = ReadHead(path);
    if (const QString picture = PictureSignature(head); !picture.isEmpty()) {
        const bool paletteWidth
            = PngWidth(head.bytes) == ColorsPerHue && ImportFormatOfPath(path) == TPaletteFormat::Png;
        return {paletteWidth ? TFileKind::PaletteOrPicture : TFileKind::Picture, picture};
    }
    if (const std::optional<TPaletteFormat> palette = PaletteSignature(head))
        return PaletteFile(*palette);
    if (std::optional<TRecognisedFile> bySuffix = KindOfSuffix(path))
        return *bySuffix;
    if (head.fileSize == 0 || head.fileSize >= BlockSize)
        return {};
    return {TFileKind::Unknown, {}};
}

QString NotAHueFileMessage(const QString &path, const TRecognisedFile &file)
{
    if (file.Kind == TFileKind::Unknown)
        return TFileKindText::tr("Cannot open %1: it is not a hue file, a palette or a picture").arg(path);
    return TFileKindText::tr("%1 is %2, not a hue file").arg(path, file.What);
}

} // namespace tint
