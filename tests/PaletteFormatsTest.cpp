/*
 * Tests palette export and import in the GIMP, JASC, hex, PNG and swatch sheet formats: exact
 * round trips, the headers and lines written, what other tools' files may hold, and the channel
 * rounding. It also covers every refusal with its message, dropped alpha with fully transparent
 * colours counted, the kinds of PNG and their damage, images past Qt's own limits, and writing
 * into hue tables and hue files byte for byte. Shared helpers build sample hues whose names and
 * bit 15 reach the edges, the form those hues take after import, random tables holding them, and
 * PNG bytes made by Qt or directly by libpng. The last tests cancel exports and imports from
 * another thread and check the progress counts.
 */
#include "TestFiles.h"

#include "base/Progress.h"
#include "exchange/PaletteExchange.h"
#include "exchange/PaletteFormats.h"
#include "exchange/PaletteImage.h"
#include "huefile/HueTable.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QtEndian>

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

using namespace tint;
using namespace tint::test;

namespace {

// Hues that between them use every channel value, some with bit 15 set, with names that need
// cp1252 beyond ASCII, spaces inside and at the ends, and none at all.
QList<THueValue> SampleHues(int count)
{
    // Five names cycle over the hues. The fourth is an empty string rather than no name, and the
    // last is exactly 20 characters, the size of a hue's name field.
    const QString names[] = {QStringLiteral("Sunset"), QString::fromUtf8("Caf\u00e9 \u20ac 2"),
        QStringLiteral("  two  spaces "), QString(), QStringLiteral("A name of twenty ch.")};
    QList<THueValue> hues(count);
    for (int h = 0; h < count; ++h) {
        for (int i = 0; i < ColorsPerHue; ++i) {
            // c shifts by 7 from hue to hue and walks all 32 values within a hue. Blue, as c x 5
            // mod 32, also takes all 32 values, since 5 and 32 share no factor. Hues 0, 3, 6 and
            // so on get bit 15 set.
            const int c = (h * 7 + i) % 32;
            hues[h].Colors[std::size_t(i)]
                = Color15(MakeColor15(c, 31 - c, (c * 5) % 32) | (h % 3 == 0 ? 0x8000 : 0));
        }
        hues[h].Name = names[h % std::size(names)];
    }
    return hues;
}

// What importing these hues gives: bit 15 clear, and the names only when the palette carries them.
QList<THueValue> AsImported(const QList<THueValue> &hues, bool named)
{
    QList<THueValue> imported = hues;
    for (THueValue &hue : imported) {
        // Import never sets bit 15, so the expected colours drop it.
        for (Color15 &c : hue.Colors)
            c &= 0x7fff;
        // For formats without names, the imported hues' Name holds no value at all, which is not
        // the same as an empty string.
        if (!named)
            hue.Name.reset();
    }
    return imported;
}

// A table of `hues` hues holding SampleHues, the other bytes random.
THueTable SampleTable(int hues)
{
    // Tables come in blocks of eight hues of 708 bytes each, so hues is meant as a multiple of
    // eight: SampleTable(8) is a single block of 708 bytes.
    THueTable table = TableOf(RandomBytes(hues / 8 * 708, 5));
    WriteHueValues(table, 0, SampleHues(hues));
    return table;
}

QByteArray PngOf(const QImage &image, bool interlaced = false)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    // Progressive scan writing gives an interlaced PNG.
    writer.setProgressiveScanWrite(interlaced);
    // A failed write shows up as a test failure with Qt's error text, and the buffer is returned
    // all the same.
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return png.data();
}

// The library's state for making one fixture; the bytes it writes go to out.
struct TPngFixture
{
    // Members are made in declaration order, so png exists before info is made from it; the
    // destructor frees both.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    QByteArray out;
    ~TPngFixture() { png_destroy_write_struct(&png, &info); }
};

void AppendToFixture(png_structp png, png_bytep data, size_t length)
{
    // This is libpng's write callback. The I/O pointer is the fixture that png_set_write_fn
    // registers, and each block of bytes is appended to its out.
    static_cast<TPngFixture *>(png_get_io_ptr(png))
        ->out.append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Writes rows of 32 16-bit RGBA pixels: pixel x of row y is (8x, y mod 256, 248) in 8 bits, scaled to
// 16 (v x 257, so that scaling back gives v), and fully transparent at x = 0. Each row is stored as its
// difference from the one above, nearly all zeros, so that a million of them are quick to pack and unpack.
bool WriteSixteenBitRgba(TPngFixture &f, qint64 rows)
{
    // libpng jumps back here on any error, and the error then comes out as false.
    if (setjmp(png_jmpbuf(f.png)))
        return false;
    png_set_write_fn(f.png, &f, AppendToFixture, nullptr);
    // The library's width and height limits are set to this image's own size, so a row count past
    // a million is accepted.
    png_set_user_limits(f.png, 32, png_uint_32(rows));
    png_set_IHDR(f.png, f.info, 32, png_uint_32(rows), 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(f.png, 1);
    // Each row is stored as its difference from the row above. Rows differ only in green, so the
    // data is mostly zeros and level 1 packs it quickly.
    png_set_filter(f.png, 0, PNG_FILTER_UP);
    png_write_info(f.png, f.info);
    // PNG stores 16-bit samples most significant byte first. The swap makes libpng reverse each
    // pair, so the native values below come out right on a machine that keeps the low byte first.
    png_set_swap(f.png); // rows below are in the machine's byte order
    png_uint_16 row[32 * 4];
    for (qint64 y = 0; y < rows; ++y) {
        for (int x = 0; x < 32; ++x) {
            // v x 257 repeats the 8-bit value in both bytes: x = 31 gives 248 x 257 = 0xF8F8, and
            // so scaling back returns 248.
            row[x * 4] = png_uint_16(8 * x * 257);
            row[x * 4 + 1] = png_uint_16(y % 256 * 257);
            row[x * 4 + 2] = png_uint_16(248 * 257);
            // Column 0 of every row is fully transparent, so an image of n rows holds n
            // transparent colours.
            row[x * 4 + 3] = x == 0 ? 0 : 0xffff;
        }
        png_write_row(f.png, reinterpret_cast<png_bytep>(row));
    }
    png_write_end(f.png, nullptr);
    return true;
}

QByteArray Written(TPaletteFormat format, const THueTable &table, qint64 first, qint64 count)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Streams the chosen hues from the table through WritePalette into memory, with the same title
    // that the one-piece exports compared against use.
    WritePalette(buffer, QStringLiteral("memory"), format, table, first, count, QStringLiteral("Title"));
    return buffer.data();
}

} // namespace

using PaletteRoundTrip = ::testing::TestWithParam<TPaletteFormat>;

// Every exported colour comes back exactly, bit 15 clear; only .gpl carries the names.
TEST_P(PaletteRoundTrip, ExportThenImportGivesTheSameHues)
{
    const TPaletteFormat format = GetParam();
    const QList<THueValue> hues = SampleHues(10);
    // The hues are numbered from 40 in the file; the ten sample hues cover every channel value and
    // set bit 15 on four of them.
    const QByteArray bytes = ExportPalette(format, hues, 40, QStringLiteral("Sample"));
    const TPaletteImport back = ImportPalette(format, bytes, QStringLiteral("p"));
    // Only GIMP palettes carry names, and bit 15 never comes back in any format.
    EXPECT_EQ(back.Hues, AsImported(hues, format == TPaletteFormat::Gpl));
    // Exported colours are opaque, so none is counted as transparent.
    EXPECT_EQ(back.TransparentColors, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, PaletteRoundTrip,
    ::testing::Values(TPaletteFormat::Gpl, TPaletteFormat::Pal, TPaletteFormat::Hex, TPaletteFormat::Png),
    [](const auto &info) { return std::string(PaletteFormatInfo(info.param).key); });

TEST(PaletteFormats, TextFormatsWriteTheirHeadersAndLines)
{
    THueValue hue;
    hue.Name = QStringLiteral("Sea");
    // 31, 8, 0 is written as 248 64 0, each channel times 8.
    hue.Colors[0] = MakeColor15(31, 8, 0);
    // Bit 15 is left out of what is written, so 1, 2, 3 comes out as 8 16 24.
    hue.Colors[31] = Color15(0x8000 | MakeColor15(1, 2, 3));
    const QList<THueValue> one {hue};

    const QList<QByteArray> gpl
        = ExportPalette(TPaletteFormat::Gpl, one, 7, QStringLiteral("HUES")).split('\n');
    EXPECT_EQ(gpl.mid(0, 7),
        (QList<QByteArray> {"GIMP Palette", "Name: HUES", "Columns: 32", "#", "# Hue 7 Sea",
            "248 64 0\tSea 0", "0 0 0\tSea 1"}));
    EXPECT_EQ(gpl.value(36), "8 16 24\tSea 31");

    const QList<QByteArray> pal = ExportPalette(TPaletteFormat::Pal, one, 7, {}).split('\n');
    // JASC palettes end their lines with CRLF, so splitting at LF leaves each carriage return on
    // its line.
    EXPECT_EQ(pal.mid(0, 4), (QList<QByteArray> {"JASC-PAL\r", "0100\r", "32\r", "248 64 0\r"}));

    const QList<QByteArray> hex = ExportPalette(TPaletteFormat::Hex, one, 7, {}).split('\n');
    EXPECT_EQ(hex.size(), 33); // 32 lines and nothing after the last line break
    // Hex writes lowercase digits without a leading #.
    EXPECT_EQ(hex[0], "f84000");
    EXPECT_EQ(hex[31], "081018");
}

TEST(PaletteFormats, ControlCharactersInNamesCannotBreakTheLines)
{
    THueValue hue;
    // The newline and the tab in the name each become ?, in what is written and so in what is read
    // back.
    hue.Name = QStringLiteral("a\nb\tc");
    const QByteArray gpl = ExportPalette(TPaletteFormat::Gpl, QList<THueValue> {hue}, 0, {});
    EXPECT_TRUE(gpl.contains("# Hue 0 a?b?c\n"));
    EXPECT_EQ(ImportPalette(TPaletteFormat::Gpl, gpl, {}).Hues.constFirst().Name, "a?b?c");
}

struct ChannelCase
{
    int display;
    int channel;
};

// Import takes each display channel to min(31, (v + 4) div 8), the nearest 8 x channel.
TEST(PaletteFormats, ImportTakesTheNearestFiveBitChannel)
{
    // Each case applies min(31, (v + 4) div 8): 11 gives 15 div 8 = 1, 243 gives 30, 244 gives 31,
    // and 255 gives 32, which is held at 31.
    const ChannelCase cases[]
        = {{0, 0}, {3, 0}, {4, 1}, {11, 1}, {12, 2}, {128, 16}, {243, 30}, {244, 31}, {248, 31}, {255, 31}};
    for (const ChannelCase c : cases) {
        QByteArray hex;
        for (int i = 0; i < ColorsPerHue; ++i)
            hex += QByteArray::number(c.display * 0x10000 + 0x0800 + 0xff, 16).rightJustified(6, '0') + "\n";
        const Color15 got = ImportPalette(TPaletteFormat::Hex, hex, {}).Hues.constFirst().Colors[0];
        EXPECT_EQ(got, MakeColor15(c.channel, 1, 31)) << "display channel " << c.display;
    }
}

// A palette as another tool writes it: a different column count, padded channels, CRLF, comments,
// blank lines, labels with spaces or none, and "# Hue" comments only for some hues.
TEST(PaletteFormats, GplFromAnotherToolImports)
{
    // Only "# Hue" comments name hues; "# a comment" and the Columns line are passed over.
    QByteArray gpl = "GIMP Palette\r\nName: Hand made\r\nColumns: 16\r\n# a comment\r\n\r\n";
    // Colour i is i x 8, 0, 255, which imports as (i, 0, 31), so swatch 5 is (5, 0, 31).
    for (int i = 0; i < 32; ++i)
        gpl += QByteArray::number(i * 8).rightJustified(3, ' ') + "  0 255\tUntitled " + QByteArray::number(i)
            + "\r\n";
    gpl += "#\n# Hue 1 Second one\n";
    for (int i = 0; i < 16; ++i)
        gpl += "255 255 255\n";
    // This name comment comes after 16 colours of the second hue, so it names nothing, and hue 1
    // stays "Second one".
    gpl += "# Hue 9 not at the start of a hue\n\n";
    // 1 2 3 rounds to 0, 0, 0, and the leading tab on each line is allowed.
    for (int i = 0; i < 16; ++i)
        gpl += "\t1 2 3\n";

    const QList<THueValue> hues = ImportPalette(TPaletteFormat::Gpl, gpl, QStringLiteral("hand.gpl")).Hues;
    ASSERT_EQ(hues.size(), 2);
    EXPECT_EQ(hues[0].Name, std::nullopt); // no comment names it, so the table's name stays
    EXPECT_EQ(hues[0].Colors[5], MakeColor15(5, 0, 31));
    EXPECT_EQ(hues[1].Name, "Second one");
    EXPECT_EQ(hues[1].Colors[0], MakeColor15(31, 31, 31));
    EXPECT_EQ(hues[1].Colors[31], MakeColor15(0, 0, 0));
}

TEST(PaletteFormats, HexTakesBothFormsAndEitherCase)
{
    QByteArray hex;
    // Even lines are padded and lowercase without #; odd ones are uppercase with # and CRLF. The
    // blank lines after the last colour are ignored.
    for (int i = 0; i < 32; ++i)
        hex += i % 2 ? "#F8F8F8\r\n" : "  00ff00 \n";
    hex += "\n\n";
    const QList<THueValue> hues = ImportPalette(TPaletteFormat::Hex, hex, {}).Hues;
    ASSERT_EQ(hues.size(), 1);
    EXPECT_EQ(hues[0].Colors[0], MakeColor15(0, 31, 0));
    EXPECT_EQ(hues[0].Colors[1], MakeColor15(31, 31, 31));
}

struct BadPalette
{
    const char *what;
    TPaletteFormat format;
    QByteArray bytes;
    QString message;
};

void PrintTo(const BadPalette &c, std::ostream *out)
{
    *out << c.what;
}

using BadPalettes = ::testing::TestWithParam<BadPalette>;

TEST_P(BadPalettes, AreRefusedWithTheLineOrTheCount)
{
    const BadPalette c = GetParam();
    // The exception's whole message is compared. The source is named "in", and lines are counted
    // from 1.
    EXPECT_EQ(ThrownMessage([&] { ImportPalette(c.format, c.bytes, QStringLiteral("in")); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPalettes,
    ::testing::Values(
        BadPalette {"gpl short", TPaletteFormat::Gpl, "GIMP Palette\n" + QByteArray("1 2 3\n").repeated(33),
            "in holds 33 colours, which is not a whole number of hues of 32; fit them as ramps, stretch or "
            "place"},
        BadPalette {"gpl two channels", TPaletteFormat::Gpl, "GIMP Palette\n#\n1 2 3 x\n248 64\n",
            "in, line 4: not a colour: \"248 64\""},
        BadPalette {"gpl channel too big", TPaletteFormat::Gpl, "GIMP Palette\n256 0 0\n",
            "in, line 2: not a colour: \"256 0 0\""},
        BadPalette {"gpl label without a blank", TPaletteFormat::Gpl, "GIMP Palette\n1 2 3x\n",
            "in, line 2: not a colour: \"1 2 3x\""},
        BadPalette {
            "gpl header", TPaletteFormat::Gpl, "GIMP palette\n", "in, line 1: expected \"GIMP Palette\""},
        BadPalette {"gpl empty", TPaletteFormat::Gpl, "", "in, line 1: expected \"GIMP Palette\""},
        BadPalette {"pal count", TPaletteFormat::Pal,
            "JASC-PAL\n0100\n32\n" + QByteArray("1 2 3\n").repeated(31),
            "in, line 3: the count says 32 colours but the file holds 31"},
        BadPalette {"pal not whole hues", TPaletteFormat::Pal, "JASC-PAL\n0100\n2\n1 2 3\n1 2 3\n",
            "in holds 2 colours, which is not a whole number of hues of 32; fit them as ramps, stretch or "
            "place"},
        BadPalette {
            "pal version", TPaletteFormat::Pal, "JASC-PAL\r\n0200\r\n", "in, line 2: expected \"0100\""},
        BadPalette {"pal count missing", TPaletteFormat::Pal, "JASC-PAL\n0100\nmany\n",
            "in, line 3: expected the colour count"},
        BadPalette {"pal label", TPaletteFormat::Pal, "JASC-PAL\n0100\n32\n1 2 3 red\n",
            "in, line 4: not a colour: \"1 2 3 red\""},
        BadPalette {"hex short", TPaletteFormat::Hex, QByteArray("ffffff\n").repeated(31),
            "in holds 31 colours, which is not a whole number of hues of 32; fit them as ramps, stretch or "
            "place"},
        BadPalette {
            "hex three digits", TPaletteFormat::Hex, "ffffff\nfff\n", "in, line 2: not a colour: \"fff\""},
        BadPalette {
            "hex not a digit", TPaletteFormat::Hex, "#12345g\n", "in, line 1: not a colour: \"#12345g\""},
        BadPalette {"png not an image", TPaletteFormat::Png, "GIMP Palette\n", "in is not a PNG image"},
        BadPalette {"sheet", TPaletteFormat::Sheet, "",
            "A swatch sheet cannot be imported; import its palette image instead"}));

TEST(PaletteImage, AnyPngThirtyTwoWideImportsRowByRow)
{
    QImage image(32, 3, QImage::Format_ARGB32);
    // 255, 3, 130 imports as 31, 0, 16; alpha 200 is not fully transparent and is simply dropped.
    image.fill(qRgba(255, 3, 130, 200));
    // 8, 16, 24 imports as 1, 2, 3.
    image.setPixel(31, 2, qRgb(8, 16, 24));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "png");
    const QList<THueValue> hues = ImportPalette(TPaletteFormat::Png, png.data(), {}).Hues;
    ASSERT_EQ(hues.size(), 3);
    EXPECT_EQ(hues[0].Colors[0], MakeColor15(31, 0, 16));
    EXPECT_EQ(hues[2].Colors[31], MakeColor15(1, 2, 3));

    QBuffer wide;
    wide.open(QIODevice::WriteOnly);
    // 33 pixels wide is refused, since each row holds one pixel per swatch.
    image.copy(0, 0, 33, 3).save(&wide, "png");
    EXPECT_EQ(
        ThrownMessage([&] { ImportPalette(TPaletteFormat::Png, wide.data(), QStringLiteral("w.png")); }),
        "w.png is 33 pixels wide; a palette image is 32 pixels wide, one per colour");
}

TEST(PaletteImage, ThePaletteImageHasOnePixelPerColor)
{
    const QList<THueValue> hues = SampleHues(3);
    const QImage image = QImage::fromData(ExportPalette(TPaletteFormat::Png, hues, 0, {}), "png");
    ASSERT_EQ(image.size(), QSize(32, 3));
    // Each pixel is the colour as Color15ToColor shows it.
    EXPECT_EQ(image.pixel(5, 2), Color15ToColor(hues[2].Colors[5]));
    // An empty list of hues is refused rather than turned into an image with no rows.
    EXPECT_EQ(
        ThrownMessage([] { ExportPalette(TPaletteFormat::Png, {}, 0, {}); }), "There are no hues to export");
}

// Run boundaries must not show: the streamed file equals the one made in one piece.
TEST(PaletteExchange, WritingRunByRunGivesTheSameFileAsOnePiece)
{
    // 9600 hues, of which the 9000 from hue 3 are written. SampleHues depends only on each hue's
    // index, so the table's first two hues equal SampleHues(2) for the PNG comparison.
    const THueTable table = SampleTable(8 * 1200);
    for (const TPaletteFormat format : {TPaletteFormat::Gpl, TPaletteFormat::Pal, TPaletteFormat::Hex}) {
        const QByteArray whole
            = ExportPalette(format, ReadHueValues(table, 3, 9000), 3, QStringLiteral("Title"));
        EXPECT_EQ(Written(format, table, 3, 9000), whole) << PaletteFormatInfo(format).key;
    }
    EXPECT_EQ(
        Written(TPaletteFormat::Png, table, 0, 2), ExportPalette(TPaletteFormat::Png, SampleHues(2), 0, {}));
}

TEST(PaletteExchange, WriteHueValuesTouchesOnlyColorsAndNamesAndRefusesWhatDoesNotFit)
{
    // Two blocks of 708 bytes: a table of 16 hues.
    const QByteArray original = RandomBytes(708 * 2, 9);
    THueTable table = TableOf(original);
    const QList<THueValue> hues = SampleHues(3);
    // Hues 14 to 16 run past the last hue, 15, so the write is refused and no byte changes.
    EXPECT_EQ(ThrownMessage([&] { WriteHueValues(table, 14, hues); }),
        "3 hues from hue 14 do not fit: the table has 16 hues");
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), original);

    WriteHueValues(table, 13, hues);
    // The table keeps bit 15 and the names exactly as given.
    EXPECT_EQ(ReadHueValues(table, 13, 3), hues);
    QByteArray expected = original;
    // Within each entry written, only the 64 colour bytes at its start and the 20 name bytes from
    // offset 68 may change. The four bytes between them and everything outside these entries must
    // stay as they were.
    for (int i = 0; i < 3; ++i) {
        const THueEntry &entry = table.Entry(13 + i);
        const qsizetype at = reinterpret_cast<const char *>(&entry) - table.Bytes();
        expected.replace(at, 64, reinterpret_cast<const char *>(entry.Colors), 64);
        expected.replace(at + 68, 20, entry.Name, 20);
    }
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), expected);
}

TEST(PaletteExchange, FormatsAreFoundByWordAndByName)
{
    // Format keys are matched as written, in lowercase. Paths are matched by suffix in any case,
    // and a .png path is taken as a palette image, never as a sheet.
    EXPECT_EQ(PaletteFormatOfKey(QStringLiteral("sheet")), TPaletteFormat::Sheet);
    EXPECT_EQ(PaletteFormatOfKey(QStringLiteral("GPL")), std::nullopt);
    EXPECT_EQ(ImportFormatOfPath(QStringLiteral("/a.b/Palette.GPL")), TPaletteFormat::Gpl);
    EXPECT_EQ(ImportFormatOfPath(QStringLiteral("sheet.png")), TPaletteFormat::Png);
    EXPECT_EQ(ImportFormatOfPath(QStringLiteral("hues.mul")), std::nullopt);
    EXPECT_EQ(PaletteFilter(TPaletteFormat::Pal), "JASC palette (*.pal)");
}

// The hue file's every byte but the imported colours and names is as it was; a palette that does not
// parse or fit leaves the file alone.
TEST(PaletteExchange, ImportIntoAHueFileChangesOnlyTheImportedHues)
{
    ScratchDir dir;
    const QString hueFile = dir.Path("HUES.MUL");
    // Three blocks: a hue file of 24 hues.
    const QByteArray original = RandomBytes(708 * 3, 12);
    WriteAll(hueFile, original);
    const QList<THueValue> hues = SampleHues(2);
    WriteAll(dir.Path("in.gpl"), ExportPalette(TPaletteFormat::Gpl, hues, 0, {}));
    WriteAll(dir.Path("bad.hex"), "ffffff\n");

    // Two hues from hue 23 need hues 23 and 24, and only 23 exists. From hue 30 the start is
    // already past the end, and the one-line hex file is a single colour, not whole hues. After
    // all three refusals the file must be unchanged.
    EXPECT_EQ(ThrownMessage([&] { ImportPaletteIntoHueFile(hueFile, dir.Path("in.gpl"), 23, {}); }),
        dir.Path("in.gpl") + " holds 2 hues, but only 1 fits from hue 23 to the end of the table");
    EXPECT_EQ(ThrownMessage([&] { ImportPaletteIntoHueFile(hueFile, dir.Path("in.gpl"), 30, {}); }),
        dir.Path("in.gpl") + " holds 2 hues, but the table ends before hue 30: it has 24 hues");
    EXPECT_TRUE(ThrownMessage([&] {
        ImportPaletteIntoHueFile(hueFile, dir.Path("bad.hex"), 0, {});
    }).contains("not a whole number of hues"));
    EXPECT_EQ(ReadAll(hueFile), original);

    // With an output path, the source hue file stays unchanged. The result goes to out.mul: hues 7
    // and 8 as imported, with bit 15 cleared and the names kept.
    ImportPaletteIntoHueFile(hueFile, dir.Path("in.gpl"), 7, dir.Path("out.mul"));
    EXPECT_EQ(ReadAll(hueFile), original);
    THueTable expected = TableOf(original);
    WriteHueValues(expected, 7, AsImported(hues, true));
    EXPECT_EQ(ReadAll(dir.Path("out.mul")), QByteArray(expected.Bytes(), expected.ByteSize()));
}

TEST(PaletteExchange, ExportToAFolderThatIsMissingFailsWithoutAFile)
{
    ScratchDir dir;
    const THueTable table = SampleTable(8);
    const QString target = dir.Path("missing/out.hex");
    // A missing folder fails when the file is created, with the system's reason in the message.
    EXPECT_EQ(ThrownMessage([&] { SavePalette(target, TPaletteFormat::Hex, table, 0, 8, {}); }),
        "Cannot create file " + target + ": No such file or directory");
    EXPECT_EQ(ThrownMessage([&] { ReadPaletteFile(dir.Path("none.gpl")); }),
        "Cannot open file " + dir.Path("none.gpl") + ": No such file or directory");
}

struct AlphaPalette
{
    const char *what;
    TPaletteFormat format;
    QByteArray bytes;
    qint64 transparent;
};

void PrintTo(const AlphaPalette &c, std::ostream *out)
{
    *out << c.what;
}

// 32 colour lines "8i 0 248", each followed by `alpha(i)` (nothing when it gives "") and then `end`.
QByteArray ColorLines(const std::function<QByteArray(int)> &alpha, const QByteArray &end)
{
    QByteArray lines;
    for (int i = 0; i < 32; ++i) {
        const QByteArray a = alpha(i);
        // Line i is 8i 0 248, which imports as (i, 0, 31); an alpha, when given, is a fourth
        // number after a blank.
        lines += QByteArray::number(8 * i) + " 0 248" + (a.isEmpty() ? "" : " " + a) + end;
    }
    return lines;
}

QByteArray ClearEveryFourth(int i)
{
    // Swatches 0, 4, ..., 28 are transparent: 8 of 32.
    return i % 4 == 0 ? "0" : "255";
}

QByteArray ImageWithAlpha()
{
    QImage image(32, 1, QImage::Format_ARGB32);
    for (int i = 0; i < 32; ++i)
        image.setPixel(i, 0, qRgba(8 * i, 0, 248, i % 4 == 0 ? 0 : 128));
    return PngOf(image);
}

using AlphaPalettes = ::testing::TestWithParam<AlphaPalette>;

// Alpha is dropped and the colours come in; the fully transparent ones are counted.
TEST_P(AlphaPalettes, AreReadWithTheirAlphaDropped)
{
    const AlphaPalette c = GetParam();
    const TPaletteImport import = ImportPalette(c.format, c.bytes, QStringLiteral("in"));
    ASSERT_EQ(import.Hues.size(), 1);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(import.Hues[0].Colors[std::size_t(i)], MakeColor15(i, 0, 31)) << i;
    EXPECT_EQ(import.Hues[0].Name, std::nullopt);
    EXPECT_EQ(import.TransparentColors, c.transparent);
}

// In the RGB palette the trailing 0 is a label, not an alpha, so no colour counts as transparent.
// A JASC file may give alpha on some lines only, here on the first three.
INSTANTIATE_TEST_SUITE_P(Cases, AlphaPalettes,
    ::testing::Values(AlphaPalette {"gpl RGBA", TPaletteFormat::Gpl,
                          "GIMP Palette\nName: Alpha\nColumns: 8\nChannels: RGBA\n#\n"
                              + ColorLines(ClearEveryFourth, "\tUntitled\n"),
                          8},
        AlphaPalette {"gpl RGB whose labels are numbers", TPaletteFormat::Gpl,
            "GIMP Palette\nChannels: RGB\n" + ColorLines([](int) { return "0"; }, "\n"), 0},
        AlphaPalette {"pal with four numbers a line", TPaletteFormat::Pal,
            "JASC-PAL\r\n0100\r\n32\r\n" + ColorLines(ClearEveryFourth, "\r\n"), 8},
        AlphaPalette {"pal with alpha on some lines", TPaletteFormat::Pal,
            "JASC-PAL\n0100\n32\n" + ColorLines([](int i) { return i < 3 ? "0" : ""; }, "\n"), 3},
        AlphaPalette {"png with alpha", TPaletteFormat::Png, ImageWithAlpha(), 8}));

// A palette with headers but no colour lines, or a hex file of nothing but blank lines, is refused
// for holding no colours rather than for not being whole hues.
INSTANTIATE_TEST_SUITE_P(Empty, BadPalettes,
    ::testing::Values(BadPalette {"gpl no colours", TPaletteFormat::Gpl,
                          "GIMP Palette\nName: x\nColumns: 0\n#\n", "in holds no colours"},
        BadPalette {
            "pal no colours", TPaletteFormat::Pal, "JASC-PAL\r\n0100\r\n0\r\n", "in holds no colours"},
        BadPalette {"hex no colours", TPaletteFormat::Hex, "\n\r\n  \n", "in holds no colours"},
        BadPalette {"hex empty", TPaletteFormat::Hex, "", "in holds no colours"}));

// Once the channels are RGBA, every line needs four numbers, each up to 255; a JASC line takes at
// most four.
INSTANTIATE_TEST_SUITE_P(Alpha, BadPalettes,
    ::testing::Values(
        BadPalette {"gpl unknown channels", TPaletteFormat::Gpl, "GIMP Palette\nChannels: CMYK\n",
            "in, line 2: expected \"Channels: RGB\" or \"Channels: RGBA\""},
        BadPalette {"gpl RGBA line of three", TPaletteFormat::Gpl, "GIMP Palette\nChannels: RGBA\n1 2 3\n",
            "in, line 3: not a colour: \"1 2 3\""},
        BadPalette {"gpl alpha too big", TPaletteFormat::Gpl, "GIMP Palette\nChannels: RGBA\n1 2 3 256\n",
            "in, line 3: not a colour: \"1 2 3 256\""},
        BadPalette {"pal five numbers", TPaletteFormat::Pal, "JASC-PAL\n0100\n32\n1 2 3 4 5\n",
            "in, line 4: not a colour: \"1 2 3 4 5\""}));

// Every kind of PNG a palette image may come as: the pixels that Qt itself reads from it, alpha dropped.
TEST(PaletteImage, EveryKindOfPngImports)
{
    QImage source(32, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 32; ++x)
            source.setPixel(x, y, qRgba(8 * x, 100 + 40 * y, 255 - 8 * x, x % 5 == 0 ? 0 : 255));
    }
    const struct
    {
        const char *what;
        QImage image;
        bool interlaced;
    } kinds[] = {{"indexed with transparency", source.convertToFormat(QImage::Format_Indexed8), false},
        {"grey", source.convertToFormat(QImage::Format_Grayscale8), false},
        {"16-bit grey", source.convertToFormat(QImage::Format_Grayscale16), false},
        {"16-bit RGBA", source.convertToFormat(QImage::Format_RGBA64), false},
        {"interlaced RGB", source.convertToFormat(QImage::Format_RGB32), true},
        {"interlaced RGBA", source, true}};
    for (const auto &kind : kinds) {
        // Conversions such as to indexed or grey change the colours. The expected pixels are
        // therefore what Qt decodes from the same PNG, mapped to the nearest 15-bit colour.
        const QImage seen = QImage::fromData(PngOf(kind.image, kind.interlaced), "png");
        const TPaletteImport import
            = ImportPalette(TPaletteFormat::Png, PngOf(kind.image, kind.interlaced), QStringLiteral("k.png"));
        ASSERT_EQ(import.Hues.size(), 3) << kind.what;
        qint64 transparent = 0;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb p = seen.pixel(x, y);
                // Only alpha 0 as Qt reads it counts as transparent.
                transparent += qAlpha(p) == 0;
                EXPECT_EQ(import.Hues[y].Colors[std::size_t(x)], NearestColor15(qRed(p), qGreen(p), qBlue(p)))
                    << kind.what << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(import.TransparentColors, transparent) << kind.what;
    }
}

struct DamagedPng
{
    const char *what;
    std::function<QByteArray(QByteArray)> damage;
    QString message;
};

void PrintTo(const DamagedPng &c, std::ostream *out)
{
    *out << c.what;
}

// A palette image of 40 hues with its chunks: signature (8), IHDR (25), IDAT..., IEND (12).
QByteArray SoundPng()
{
    return ExportPalette(TPaletteFormat::Png, SampleHues(40), 0, {});
}

QByteArray Flipped(QByteArray bytes, qsizetype at)
{
    // Flips one bit, 0x10, of the byte at position at.
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

// The last byte of the first IDAT chunk's checksum, which follows its length (4), type (4) and data.
qsizetype IdatChecksumAt(const QByteArray &png)
{
    // The first IDAT follows the 8-byte signature and the 25-byte IHDR chunk, so its big-endian
    // length is at offset 33.
    const auto length = qFromBigEndian<quint32>(png.constData() + 33);
    // The data starts after the length and the type, at 33 + 8. The 4-byte CRC follows the data,
    // and its last byte is 3 further on.
    return 33 + 8 + qsizetype(length) + 3;
}

using DamagedPngs = ::testing::TestWithParam<DamagedPng>;

// A message that ends in ": " is the start of one, before the compressor's own words.
TEST_P(DamagedPngs, SayWhatIsWrong)
{
    const DamagedPng c = GetParam();
    const QString message = ThrownMessage(
        [&] { ImportPalette(TPaletteFormat::Png, c.damage(SoundPng()), QStringLiteral("in.png")); });
    if (c.message.endsWith(QLatin1String(": ")))
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    else
        EXPECT_EQ(message, c.message);
}

// Cutting the file anywhere, down to five bytes or just without the 12-byte IEND chunk, reads as
// cut short. Byte 20 lies in IHDR's 13 data bytes, which run from 16 to 28, and byte 43 is the
// third data byte of the first IDAT.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPngs,
    ::testing::Values(
        DamagedPng {"empty", [](QByteArray) { return QByteArray(); }, "in.png is not a PNG image"},
        DamagedPng {"another format", [](QByteArray) { return QByteArray("GIF89a\x20\0\x01\0", 10); },
            "in.png is not a PNG image"},
        DamagedPng {"cut in the signature", [](QByteArray b) { return b.first(5); },
            "in.png ends early: the PNG image is cut short"},
        DamagedPng {"cut after the header", [](QByteArray b) { return b.first(33); },
            "in.png ends early: the PNG image is cut short"},
        DamagedPng {"cut in the pixels", [](QByteArray b) { return b.first(b.size() / 2); },
            "in.png ends early: the PNG image is cut short"},
        DamagedPng {"without its end chunk", [](QByteArray b) { return b.chopped(12); },
            "in.png ends early: the PNG image is cut short"},
        DamagedPng {"a header byte changed", [](QByteArray b) { return Flipped(b, 20); },
            "in.png is damaged: IHDR: CRC error"},
        DamagedPng {"the pixels' checksum changed",
            [](QByteArray b) { return Flipped(b, IdatChecksumAt(b)); }, "in.png is damaged: IDAT: CRC error"},
        DamagedPng {"a pixel byte changed", [](QByteArray b) { return Flipped(b, 33 + 8 + 2); },
            "in.png is damaged: IDAT: "}));

TEST(PaletteImage, AnImageTallerThanTheTableIsRefusedByItsHeader)
{
    EXPECT_EQ(ThrownMessage([] {
        // {5, 40} places from hue 5 in a table of 40 hues, leaving room for 35, so the image's 40
        // rows are refused.
        ImportPalette(TPaletteFormat::Png, SoundPng(), QStringLiteral("in.png"), {5, 40});
    }),
        "in.png holds 40 hues, but only 35 fit from hue 5 to the end of the table");
}

// Qt's own PNG reader and writer stop at a million rows and 256 MiB; the format and the table go far
// beyond. Both ways through 1,000,008 rows; at the peak about 200 MB (the table, 88.5 MB, and the
// imported hues, 96 MB).
TEST(PaletteImage, AMillionAndEightRowsGoOutAndComeBack)
{
    // 1,000,008 hues are 125,001 blocks of eight, 708 bytes each: the 88.5 MB table.
    constexpr qint64 hues = 1000008;
    THueTable table = TableOf(QByteArray(hues / 8 * 708, '\0'));
    for (qint64 h = 0; h < hues; ++h) {
        for (int i = 0; i < ColorsPerHue; ++i)
            table.Entry(h).Colors[i] = MakeColor15(int(h % 32), int(h / 32 % 32), i);
    }
    const QByteArray png = Written(TPaletteFormat::Png, table, 0, hues);
    // The place is hue 0 of a table of exactly this many hues.
    const TPaletteImport back = ImportPalette(TPaletteFormat::Png, png, QStringLiteral("big.png"), {0, hues});
    ASSERT_EQ(back.Hues.size(), hues);
    for (qint64 h = 0; h < hues; ++h) {
        const bool same
            = std::equal(back.Hues[h].Colors.begin(), back.Hues[h].Colors.end(), table.Entry(h).Colors);
        // FAIL ends the test at the first hue that differs, so a broken round trip gives one
        // message rather than a million.
        if (!same)
            FAIL() << "hue " << h << " came back different";
    }
}

// A 16-bit RGBA image of 1,000,008 rows is 256 MB of pixels, past Qt's limit for one image; it is read a
// row at a time; at the peak about 115 MB (the imported hues, 96 MB).
TEST(PaletteImage, ASixteenBitImageOfAMillionAndEightRowsImports)
{
    constexpr qint64 rows = 1000008;
    TPngFixture fixture;
    // 32 pixels of 8 bytes over 1,000,008 rows are 256,002,048 bytes. A libpng error during
    // writing comes back as false and stops the test here.
    ASSERT_TRUE(WriteSixteenBitRgba(fixture, rows));
    const TPaletteImport import = ImportPalette(TPaletteFormat::Png, fixture.out, QStringLiteral("deep.png"));
    ASSERT_EQ(import.Hues.size(), rows);
    // Column 0 of every row is transparent, which gives one transparent colour per row.
    EXPECT_EQ(import.TransparentColors, rows);
    // The rows checked are the first, the last of the first 256-row green cycle, and the last row,
    // whose green is 1,000,007 mod 256 = 71.
    for (const qint64 y : {qint64(0), qint64(255), rows - 1}) {
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(import.Hues[y].Colors[std::size_t(x)], NearestColor15(8 * x, int(y % 256), 248))
                << y << ", " << x;
    }
}

struct SummaryCase
{
    qint64 hues;
    qint64 named;
    qint64 transparent;
    qint64 at;
    QString text;
};

TEST(PaletteExchange, TheImportSummarySaysWhatCameIn)
{
    // Colours are 32 per hue, a range names its first and last hue, and singular or plural follows
    // each count. 40 hues are 1280 colours, written with the locale's digit grouping, so that case
    // fills %1 from QLocale.
    const SummaryCase cases[] = {{1, 0, 0, 5, "32 colours and no names imported into hue 5"},
        {2, 1, 0, 0, "64 colours and 1 name imported into hues 0 to 1"},
        {3, 3, 1, 7, "96 colours and 3 names imported into hues 7 to 9; 1 colour was fully transparent"},
        {1, 1, 32, 0, "32 colours and 1 name imported into hue 0; 32 colours were fully transparent"},
        {40, 0, 0, 2, "%1 colours and no names imported into hues 2 to 41"}};
    for (const SummaryCase &c : cases) {
        TPaletteImport import;
        import.Hues.resize(c.hues);
        for (qint64 h = 0; h < c.named; ++h)
            import.Hues[h].Name = QString();
        import.TransparentColors = c.transparent;
        const QString expected = c.text.contains('%') ? c.text.arg(QLocale().toString(1280)) : c.text;
        EXPECT_EQ(ImportSummary(import, c.at), expected);
    }
}

// A hue that the palette brings no name for keeps all 20 bytes of its name field; a named one gets the
// name as WriteName stores it.
TEST(PaletteExchange, WriteHueValuesKeepsTheNameFieldOfHuesWithoutAName)
{
    QByteArray original = RandomBytes(708, 4);
    // Hue 1's name field is filled with 20 letters and no NUL.
    std::memcpy(original.data() + EntryOffset(1) + 68, "abcdefghijklmnopqrst", 20); // no NUL at all
    THueTable table = TableOf(original);
    QList<THueValue> hues(3);
    hues[1].Name = QStringLiteral("Dusk");
    WriteHueValues(table, 0, hues);
    for (const int h : {0, 2})
        EXPECT_EQ(QByteArray(table.Entry(h).Name, 20), original.mid(EntryOffset(h) + 68, 20)) << h;
    // Dusk and one NUL overwrite the first five bytes, and the other fifteen bytes stay as they
    // were.
    EXPECT_EQ(QByteArray(table.Entry(1).Name, 20), QByteArray("Dusk\0fghijklmnopqrst", 20));
}

// The export dialog's rule, on the typed name and the chosen filter.
TEST(PaletteExchange, TheTypedSuffixDecidesTheExportFormat)
{
    const struct
    {
        const char *typed;
        TPaletteFormat filter;
        const char *path;
        TPaletteFormat format;
    } cases[] = {{"typed.pal", TPaletteFormat::Gpl, "typed.pal", TPaletteFormat::Pal},
        {"a.b/typed.HEX", TPaletteFormat::Png, "a.b/typed.HEX", TPaletteFormat::Hex},
        {"typed", TPaletteFormat::Pal, "typed.pal", TPaletteFormat::Pal},
        {"typed.txt", TPaletteFormat::Hex, "typed.txt.hex", TPaletteFormat::Hex},
        {"typed.png", TPaletteFormat::Gpl, "typed.png", TPaletteFormat::Png},
        {"typed.png", TPaletteFormat::Sheet, "typed.png", TPaletteFormat::Sheet},
        {"typed.gpl", TPaletteFormat::Sheet, "typed.gpl", TPaletteFormat::Gpl},
        {"typed", TPaletteFormat::Sheet, "typed.png", TPaletteFormat::Sheet}};
    for (const auto &c : cases) {
        // A typed suffix of a palette format picks that format whatever the filter. No suffix
        // takes the filter's suffix, and an unknown one, .txt, gets the filter's suffix appended.
        // A typed .png stays a sheet under the sheet filter and is a palette image under any other
        // filter.
        const TExportTarget target = ExportTargetOf(QString::fromLatin1(c.typed), c.filter);
        EXPECT_EQ(target.path, c.path) << c.typed;
        EXPECT_EQ(target.format, c.format) << c.typed;
    }
}

namespace {

struct CancelCase
{
    TPaletteFormat format;
    // The shares of progress.Total after which Cancel comes, in the export and in the import.
    double exportAt;
    double importAt;
};

void PrintTo(const CancelCase &c, std::ostream *out)
{
    *out << PaletteFormatInfo(c.format).key << " at " << c.exportAt << " and " << c.importAt;
}

class CancelledExchange : public ::testing::TestWithParam<CancelCase>
{
};

// Hues enough that the rest of the work takes far longer than the watcher needs to see the count.
constexpr int BigHues = 100000;

} // namespace

// Cancel before the start, while formatting, or while drawing and encoding the image: the export
// stops and leaves no file, and an import stops while reading or parsing.
TEST_P(CancelledExchange, StopsAndLeavesNothing)
{
    const CancelCase c = GetParam();
    ScratchDir dir;
    // BigHues / 8 blocks of eight hues, so that the table holds BigHues hues.
    const THueTable table = TableOf(NumberedTable(BigHues / 8));
    const QString target = dir.Path(QStringLiteral("out.") + PaletteFormatInfo(c.format).suffix);
    // The cancel comes from another thread, which a busy machine may hold back past the job's last
    // look at it; a job that has finished by then is whole, and the cancel is tried again.
    constexpr int Tries = 5;
    int stopped = 0;
    for (int attempt = 0; attempt < Tries && stopped == 0; ++attempt) {
        TProgress progress;
        // Cancel comes once progress reaches this share of BigHues; at 0 it is set before any work
        // starts.
        TCancelAt cancel(progress, qint64(c.exportAt * double(BigHues)));
        try {
            SavePalette(target, c.format, table, 0, BigHues, {}, &progress);
            // An export that the cancel came too late for must be whole, and its file is removed
            // so the next try starts with none.
            EXPECT_EQ(ReadPaletteFile(target).Hues.size(), BigHues);
            QFile::remove(target);
        } catch (const TintCancelled &) {
            ++stopped;
        }
    }
    EXPECT_EQ(stopped, 1) << "the export never stopped";
    // Neither the cancelled export nor the finished ones may leave any file, hidden ones included.
    EXPECT_TRUE(QDir(dir.Path("")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    SavePalette(target, c.format, table, 0, BigHues, {});
    // An import's progress total is twice the file's size, as ProgressCountsUpToItsTotal pins, so
    // a share of 0.75 falls in its second half, the decoding.
    const qint64 total = 2 * QFileInfo(target).size();
    stopped = 0;
    for (int attempt = 0; attempt < Tries && stopped == 0; ++attempt) {
        TProgress progress;
        TCancelAt cancel(progress, qint64(c.importAt * double(total)));
        try {
            EXPECT_EQ(ReadPaletteFile(target, {}, &progress).Hues.size(), BigHues);
        } catch (const TintCancelled &) {
            ++stopped;
        }
    }
    EXPECT_EQ(stopped, 1) << "the import never stopped";
}

INSTANTIATE_TEST_SUITE_P(Points, CancelledExchange,
    ::testing::Values(CancelCase {TPaletteFormat::Hex, 0, 0}, CancelCase {TPaletteFormat::Gpl, 0.1, 0.1},
        CancelCase {TPaletteFormat::Pal, 0.5, 0.5}, CancelCase {TPaletteFormat::Hex, 0.7, 0.7},
        // Drawing and encoding, run by run; then reading, then decoding.
        CancelCase {TPaletteFormat::Png, 0.25, 0.25}, CancelCase {TPaletteFormat::Png, 0.5, 0.75}));

// The counts that the progress bars show run from 0 to their total.
TEST(PaletteExchange, ProgressCountsUpToItsTotal)
{
    ScratchDir dir;
    const THueTable table = TableOf(NumberedTable(20));
    for (const TPaletteFormat format : {TPaletteFormat::Gpl, TPaletteFormat::Png}) {
        const QString target = dir.Path(QStringLiteral("out.") + PaletteFormatInfo(format).suffix);
        TProgress written;
        // 160 hues: all 20 blocks of the table.
        SavePalette(target, format, table, 0, 160, {}, &written);
        EXPECT_GT(written.Total, 0);
        EXPECT_EQ(written.Done, written.Total);
        TProgress read;
        EXPECT_EQ(ReadPaletteFile(target, {}, &read).Hues.size(), 160);
        // Reading counts up to twice the file's size, and Done must reach that total.
        EXPECT_EQ(read.Total, 2 * QFileInfo(target).size());
        EXPECT_EQ(read.Done, read.Total);
    }
}
