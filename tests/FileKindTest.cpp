// What a file handed to the editor without a command holds, told from its first bytes or its name.

#include "TestFiles.h"

#include "exchange/FileKind.h"
#include "huefile/HueRecords.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A BMP header that gives the file's own size, then its 14 - 6 bytes of the rest of the header.
QByteArray Bmp(quint32 size)
{
    QByteArray bytes("BM");
    for (int i = 0; i < 4; ++i)
        bytes += char(size >> (8 * i) & 0xff);
    return bytes + QByteArray(int(size) - 6, '\0');
}

QByteArray HexLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "#a0b0c" + QByteArray::number(i % 10) + "\r\n";
    return lines;
}

struct KindCase
{
    const char *file;
    QByteArray bytes;
    TFileKind kind;
    const char *what;
};

} // namespace

// The bytes decide first, the suffix only when they say nothing; a file of none of the kinds is a hue
// file, which has no signature, as long as it could hold one: empty or at least a whole block.
TEST(FileKind, TellsEachKindByItsBytesThenByItsName)
{
    const KindCase cases[] = {
        {"HUES.MUL", SoundHueFile(2), TFileKind::HueFile, ""},
        {"one.mul", RandomBytes(BlockSize, 5), TFileKind::HueFile, ""},
        {"empty.mul", {}, TFileKind::HueFile, ""},
        {"short.mul", RandomBytes(BlockSize - 1, 5), TFileKind::Unknown, ""},
        {"notes.txt", "a few words\n", TFileKind::Unknown, ""},
        {"sprite.png", Png(20, 20), TFileKind::Picture, "a PNG picture"},
        {"strip.png", Png(32, 4), TFileKind::PaletteOrPicture, "a PNG picture"},
        {"strip.dat", Png(32, 4), TFileKind::Picture, "a PNG picture"}, // Import takes only a .png
        {"photo.mul", QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(800, 'x'), TFileKind::Picture,
            "a JPEG picture"},
        {"anim.gif", "GIF89a" + QByteArray(10, '\0'), TFileKind::Picture, "a GIF picture"},
        {"icon.bmp", Bmp(60), TFileKind::Picture, "a BMP picture"},
        {"bm.mul", "BM" + RandomBytes(BlockSize, 9), TFileKind::HueFile, ""}, // its size field is wrong
        {"scan.tif", QByteArray("II*\0", 4) + QByteArray(10, '\0'), TFileKind::Picture, "a TIFF picture"},
        {"scan2.tif", QByteArray("MM\0*", 4) + QByteArray(10, '\0'), TFileKind::Picture, "a TIFF picture"},
        {"web.webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), TFileKind::Picture, "a WebP picture"},
        {"grey.pgm", "P5\n2 2\n255\n\0\0\0\0", TFileKind::Picture, "a PNM picture"},
        {"odd.gif", "not a picture", TFileKind::Picture, "a picture"},
        {"pal.gpl", "GIMP Palette\nName: x\n0 0 0\tblack\n", TFileKind::Palette, "a GIMP palette"},
        {"pal.txt", "\xef\xbb\xbfGIMP Palette\n0 0 0\n", TFileKind::Palette, "a GIMP palette"},
        {"pal.pal", "JASC-PAL\r\n0100\r\n1\r\n0 0 0\r\n", TFileKind::Palette, "a JASC palette"},
        {"list", HexLines(3), TFileKind::Palette, "a Hex list"},
        {"long.hex", HexLines(200), TFileKind::Palette, "a Hex list"},
        {"broken.hex", "zz\n", TFileKind::Palette, "a Hex list"},
        {"broken.gpl", RandomBytes(2000, 4), TFileKind::Palette, "a GIMP palette"},
    };
    const ScratchDir dir;
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.Path(c.file);
        WriteAll(path, c.bytes);
        const TRecognisedFile file = RecogniseFile(path);
        EXPECT_EQ(file.Kind, c.kind);
        EXPECT_EQ(file.What.toStdString(), c.what);
    }
}

TEST(FileKind, SaysWhatAFileIsInsteadOfAHueFile)
{
    EXPECT_EQ(NotAHueFileMessage("a/sprite.png", {TFileKind::Picture, "a PNG picture"}),
        "a/sprite.png is a PNG picture, not a hue file");
    EXPECT_EQ(NotAHueFileMessage("notes.txt", {TFileKind::Unknown, {}}),
        "Cannot open notes.txt: it is not a hue file, a palette or a picture");
    EXPECT_EQ(ThrownMessage([] { RecogniseFile("/no/such/file.png"); }),
        "Cannot open file /no/such/file.png: No such file or directory");
}
