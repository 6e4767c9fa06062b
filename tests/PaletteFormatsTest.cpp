#include "TestFiles.h"

#include "huefile/HueTable.h"
#include "huefile/PaletteExchange.h"
#include "huefile/PaletteFormats.h"
#include "huefile/PaletteImage.h"
#include "huefile/Progress.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace tint;
using namespace tint::test;

namespace {

// Hues that between them use every channel value, some with bit 15 set, with names that need
// cp1252 beyond ASCII, spaces inside and at the ends, and none at all.
QList<THueValue> SampleHues(int count)
{
    const QString names[] = {QStringLiteral("Sunset"), QString::fromUtf8("Caf\u00e9 \u20ac 2"),
        QStringLiteral("  two  spaces "), QString(), QStringLiteral("A name of twenty ch.")};
    QList<THueValue> hues(count);
    for (int h = 0; h < count; ++h) {
        for (int i = 0; i < ColorsPerHue; ++i) {
            const int c = (h * 7 + i) % 32;
            hues[h].Colors[std::size_t(i)]
                = Color15(MakeColor15(c, 31 - c, (c * 5) % 32) | (h % 3 == 0 ? 0x8000 : 0));
        }
        hues[h].Name = names[h % std::size(names)];
    }
    return hues;
}

QList<THueValue> WithoutBit15(QList<THueValue> hues, bool keepNames)
{
    for (THueValue &hue : hues) {
        for (Color15 &c : hue.Colors)
            c &= 0x7fff;
        if (!keepNames)
            hue.Name.clear();
    }
    return hues;
}

// A table of `hues` hues holding SampleHues, the other bytes random.
THueTable SampleTable(int hues)
{
    THueTable table = TableOf(RandomBytes(hues / 8 * 708, 5));
    WriteHueValues(table, 0, SampleHues(hues));
    return table;
}

QByteArray Written(TPaletteFormat format, const THueTable &table, qint64 first, qint64 count)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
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
    const QByteArray bytes = ExportPalette(format, hues, 40, QStringLiteral("Sample"));
    const QList<THueValue> back = ImportPalette(format, bytes, QStringLiteral("p"));
    EXPECT_EQ(back, WithoutBit15(hues, format == TPaletteFormat::Gpl));
}

INSTANTIATE_TEST_SUITE_P(Formats, PaletteRoundTrip,
    ::testing::Values(TPaletteFormat::Gpl, TPaletteFormat::Pal, TPaletteFormat::Hex, TPaletteFormat::Png),
    [](const auto &info) { return std::string(PaletteFormatInfo(info.param).key); });

TEST(PaletteFormats, TextFormatsWriteTheirHeadersAndLines)
{
    THueValue hue;
    hue.Name = QStringLiteral("Sea");
    hue.Colors[0] = MakeColor15(31, 8, 0);
    hue.Colors[31] = Color15(0x8000 | MakeColor15(1, 2, 3));
    const QList<THueValue> one {hue};

    const QList<QByteArray> gpl
        = ExportPalette(TPaletteFormat::Gpl, one, 7, QStringLiteral("HUES")).split('\n');
    EXPECT_EQ(gpl.mid(0, 7),
        (QList<QByteArray> {"GIMP Palette", "Name: HUES", "Columns: 32", "#", "# Hue 7 Sea",
            "248 64 0\tSea 0", "0 0 0\tSea 1"}));
    EXPECT_EQ(gpl.value(36), "8 16 24\tSea 31");

    const QList<QByteArray> pal = ExportPalette(TPaletteFormat::Pal, one, 7, {}).split('\n');
    EXPECT_EQ(pal.mid(0, 4), (QList<QByteArray> {"JASC-PAL\r", "0100\r", "32\r", "248 64 0\r"}));

    const QList<QByteArray> hex = ExportPalette(TPaletteFormat::Hex, one, 7, {}).split('\n');
    EXPECT_EQ(hex.size(), 33); // 32 lines and nothing after the last line break
    EXPECT_EQ(hex[0], "f84000");
    EXPECT_EQ(hex[31], "081018");
}

TEST(PaletteFormats, ControlCharactersInNamesCannotBreakTheLines)
{
    THueValue hue;
    hue.Name = QStringLiteral("a\nb\tc");
    const QByteArray gpl = ExportPalette(TPaletteFormat::Gpl, QList<THueValue> {hue}, 0, {});
    EXPECT_TRUE(gpl.contains("# Hue 0 a?b?c\n"));
    EXPECT_EQ(ImportPalette(TPaletteFormat::Gpl, gpl, {}).constFirst().Name, "a?b?c");
}

struct ChannelCase
{
    int display;
    int channel;
};

// Import takes each display channel to min(31, (v + 4) div 8), the nearest 8 x channel.
TEST(PaletteFormats, ImportTakesTheNearestFiveBitChannel)
{
    const ChannelCase cases[]
        = {{0, 0}, {3, 0}, {4, 1}, {11, 1}, {12, 2}, {128, 16}, {243, 30}, {244, 31}, {248, 31}, {255, 31}};
    for (const ChannelCase c : cases) {
        QByteArray hex;
        for (int i = 0; i < ColorsPerHue; ++i)
            hex += QByteArray::number(c.display * 0x10000 + 0x0800 + 0xff, 16).rightJustified(6, '0') + "\n";
        const Color15 got = ImportPalette(TPaletteFormat::Hex, hex, {}).constFirst().Colors[0];
        EXPECT_EQ(got, MakeColor15(c.channel, 1, 31)) << "display channel " << c.display;
    }
}

// A palette as another tool writes it: a different column count, padded channels, CRLF, comments,
// blank lines, labels with spaces or none, and "# Hue" comments only for some hues.
TEST(PaletteFormats, GplFromAnotherToolImports)
{
    QByteArray gpl = "GIMP Palette\r\nName: Hand made\r\nColumns: 16\r\n# a comment\r\n\r\n";
    for (int i = 0; i < 32; ++i)
        gpl += QByteArray::number(i * 8).rightJustified(3, ' ') + "  0 255\tUntitled " + QByteArray::number(i)
            + "\r\n";
    gpl += "#\n# Hue 1 Second one\n";
    for (int i = 0; i < 16; ++i)
        gpl += "255 255 255\n";
    gpl += "# Hue 9 not at the start of a hue\n\n";
    for (int i = 0; i < 16; ++i)
        gpl += "\t1 2 3\n";

    const QList<THueValue> hues = ImportPalette(TPaletteFormat::Gpl, gpl, QStringLiteral("hand.gpl"));
    ASSERT_EQ(hues.size(), 2);
    EXPECT_EQ(hues[0].Name, QString());
    EXPECT_EQ(hues[0].Colors[5], MakeColor15(5, 0, 31));
    EXPECT_EQ(hues[1].Name, "Second one");
    EXPECT_EQ(hues[1].Colors[0], MakeColor15(31, 31, 31));
    EXPECT_EQ(hues[1].Colors[31], MakeColor15(0, 0, 0));
}

TEST(PaletteFormats, HexTakesBothFormsAndEitherCase)
{
    QByteArray hex;
    for (int i = 0; i < 32; ++i)
        hex += i % 2 ? "#F8F8F8\r\n" : "  00ff00 \n";
    hex += "\n\n";
    const QList<THueValue> hues = ImportPalette(TPaletteFormat::Hex, hex, {});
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
    EXPECT_EQ(ThrownMessage([&] { ImportPalette(c.format, c.bytes, QStringLiteral("in")); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPalettes,
    ::testing::Values(
        BadPalette {"gpl short", TPaletteFormat::Gpl, "GIMP Palette\n" + QByteArray("1 2 3\n").repeated(33),
            "in holds 33 colours, which is not a whole number of hues of 32"},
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
            "in holds 2 colours, which is not a whole number of hues of 32"},
        BadPalette {
            "pal version", TPaletteFormat::Pal, "JASC-PAL\r\n0200\r\n", "in, line 2: expected \"0100\""},
        BadPalette {"pal count missing", TPaletteFormat::Pal, "JASC-PAL\n0100\nmany\n",
            "in, line 3: expected the colour count"},
        BadPalette {"pal label", TPaletteFormat::Pal, "JASC-PAL\n0100\n32\n1 2 3 red\n",
            "in, line 4: not a colour: \"1 2 3 red\""},
        BadPalette {"hex short", TPaletteFormat::Hex, QByteArray("ffffff\n").repeated(31),
            "in holds 31 colours, which is not a whole number of hues of 32"},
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
    image.fill(qRgba(255, 3, 130, 200));
    image.setPixel(31, 2, qRgb(8, 16, 24));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "png");
    const QList<THueValue> hues = ImportPalette(TPaletteFormat::Png, png.data(), {});
    ASSERT_EQ(hues.size(), 3);
    EXPECT_EQ(hues[0].Colors[0], MakeColor15(31, 0, 16));
    EXPECT_EQ(hues[2].Colors[31], MakeColor15(1, 2, 3));

    QBuffer wide;
    wide.open(QIODevice::WriteOnly);
    image.copy(0, 0, 33, 3).save(&wide, "png");
    EXPECT_EQ(
        ThrownMessage([&] { ImportPalette(TPaletteFormat::Png, wide.data(), QStringLiteral("w.png")); }),
        "w.png is 33 pixels wide; a palette image is 32 pixels wide, one per colour");
}

TEST(PaletteImage, ThePaletteImageHasOnePixelPerColour)
{
    const QList<THueValue> hues = SampleHues(3);
    const QImage image = QImage::fromData(ExportPalette(TPaletteFormat::Png, hues, 0, {}), "png");
    ASSERT_EQ(image.size(), QSize(32, 3));
    EXPECT_EQ(image.pixel(5, 2), Color15ToColor(hues[2].Colors[5]));
    EXPECT_EQ(
        ThrownMessage([] { ExportPalette(TPaletteFormat::Png, {}, 0, {}); }), "There are no hues to export");
}

// Run boundaries must not show: the streamed file equals the one made in one piece.
TEST(PaletteExchange, WritingRunByRunGivesTheSameFileAsOnePiece)
{
    const THueTable table = SampleTable(8 * 1200);
    for (const TPaletteFormat format : {TPaletteFormat::Gpl, TPaletteFormat::Pal, TPaletteFormat::Hex}) {
        const QByteArray whole
            = ExportPalette(format, ReadHueValues(table, 3, 9000), 3, QStringLiteral("Title"));
        EXPECT_EQ(Written(format, table, 3, 9000), whole) << PaletteFormatInfo(format).key;
    }
    EXPECT_EQ(
        Written(TPaletteFormat::Png, table, 0, 2), ExportPalette(TPaletteFormat::Png, SampleHues(2), 0, {}));
}

TEST(PaletteExchange, WriteHueValuesTouchesOnlyColoursAndNamesAndRefusesWhatDoesNotFit)
{
    const QByteArray original = RandomBytes(708 * 2, 9);
    THueTable table = TableOf(original);
    const QList<THueValue> hues = WithoutBit15(SampleHues(3), true);
    EXPECT_EQ(ThrownMessage([&] { WriteHueValues(table, 14, hues); }),
        "3 hues from hue 14 do not fit: the table has 16 hues");
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), original);

    WriteHueValues(table, 13, hues);
    EXPECT_EQ(ReadHueValues(table, 13, 3), hues);
    QByteArray expected = original;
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
    const QByteArray original = RandomBytes(708 * 3, 12);
    WriteAll(hueFile, original);
    const QList<THueValue> hues = WithoutBit15(SampleHues(2), true);
    WriteAll(dir.Path("in.gpl"), ExportPalette(TPaletteFormat::Gpl, hues, 0, {}));
    WriteAll(dir.Path("bad.hex"), "ffffff\n");

    EXPECT_EQ(ThrownMessage([&] { ImportPaletteIntoHueFile(hueFile, dir.Path("in.gpl"), 23, {}); }),
        "2 hues from hue 23 do not fit: the table has 24 hues");
    EXPECT_TRUE(ThrownMessage([&] {
        ImportPaletteIntoHueFile(hueFile, dir.Path("bad.hex"), 0, {});
    }).contains("not a whole number of hues"));
    EXPECT_EQ(ReadAll(hueFile), original);

    ImportPaletteIntoHueFile(hueFile, dir.Path("in.gpl"), 7, dir.Path("out.mul"));
    EXPECT_EQ(ReadAll(hueFile), original);
    THueTable expected = TableOf(original);
    WriteHueValues(expected, 7, hues);
    EXPECT_EQ(ReadAll(dir.Path("out.mul")), QByteArray(expected.Bytes(), expected.ByteSize()));
}

TEST(PaletteExchange, ExportToAFolderThatIsMissingFailsWithoutAFile)
{
    ScratchDir dir;
    const THueTable table = SampleTable(8);
    const QString target = dir.Path("missing/out.hex");
    EXPECT_EQ(ThrownMessage([&] { SavePalette(target, TPaletteFormat::Hex, table, 0, 8, {}); }),
        "Cannot create file " + target + ": No such file or directory");
    EXPECT_EQ(ThrownMessage([&] { ReadPaletteFile(dir.Path("none.gpl")); }),
        "Cannot open file " + dir.Path("none.gpl"));
}

namespace {

// Sets progress.Cancel as soon as progress.Done reaches `at`, from another thread, as the dialog's
// Cancel does; at 0 the work is cancelled before it starts.
class TCancelAt
{
public:
    TCancelAt(TProgress &progress, qint64 at)
        : m_watch([&progress, at, this] {
            while (progress.Done < at && !m_stop)
                std::this_thread::yield();
            progress.Cancel = m_stop ? progress.Cancel.load() : true;
        })
    {
        if (at == 0)
            progress.Cancel = true;
    }
    ~TCancelAt()
    {
        m_stop = true;
        m_watch.join();
    }

private:
    std::atomic<bool> m_stop {false};
    std::thread m_watch;
};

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

// Cancel before the start, while formatting or drawing, and (for the image) while encoding: the export
// stops and leaves no file, and an import stops while reading or parsing.
TEST_P(CancelledExchange, StopsAndLeavesNothing)
{
    const CancelCase c = GetParam();
    ScratchDir dir;
    const THueTable table = TableOf(NumberedTable(BigHues / 8));
    const QString target = dir.Path(QStringLiteral("out.") + PaletteFormatInfo(c.format).suffix);
    {
        TProgress progress;
        const qint64 total = c.format == TPaletteFormat::Png ? 2 * BigHues : BigHues;
        TCancelAt cancel(progress, qint64(c.exportAt * double(total)));
        EXPECT_THROW(SavePalette(target, c.format, table, 0, BigHues, {}, &progress), TintCancelled);
    }
    EXPECT_TRUE(QDir(dir.Path("")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    SavePalette(target, c.format, table, 0, BigHues, {});
    TProgress progress;
    const qint64 total = 2 * QFileInfo(target).size();
    TCancelAt cancel(progress, qint64(c.importAt * double(total)));
    EXPECT_THROW(ReadPaletteFile(target, &progress), TintCancelled);
}

INSTANTIATE_TEST_SUITE_P(Points, CancelledExchange,
    ::testing::Values(CancelCase {TPaletteFormat::Hex, 0, 0}, CancelCase {TPaletteFormat::Gpl, 0.1, 0.1},
        CancelCase {TPaletteFormat::Pal, 0.5, 0.5}, CancelCase {TPaletteFormat::Hex, 0.7, 0.7},
        // Drawing, then reading; encoding, then decoding.
        CancelCase {TPaletteFormat::Png, 0.25, 0.25}, CancelCase {TPaletteFormat::Png, 0.5, 0.75}));

// The counts that the progress bars show run from 0 to their total.
TEST(PaletteExchange, ProgressCountsUpToItsTotal)
{
    ScratchDir dir;
    const THueTable table = TableOf(NumberedTable(20));
    for (const TPaletteFormat format : {TPaletteFormat::Gpl, TPaletteFormat::Png}) {
        const QString target = dir.Path(QStringLiteral("out.") + PaletteFormatInfo(format).suffix);
        TProgress written;
        SavePalette(target, format, table, 0, 160, {}, &written);
        EXPECT_GT(written.Total, 0);
        EXPECT_EQ(written.Done, written.Total);
        TProgress read;
        EXPECT_EQ(ReadPaletteFile(target, &read).size(), 160);
        EXPECT_EQ(read.Total, 2 * QFileInfo(target).size());
        EXPECT_EQ(read.Done, read.Total);
    }
}
