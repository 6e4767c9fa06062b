#include "TestFiles.h"

#include "base/TintError.h"
#include "huefile/HueTable.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tint;
using namespace tint::test;

namespace {

// A device that accepts at most `room` bytes, like a disk that fills up; then it fails with the
// system's code and reason given.
class FullDevice : public QBuffer
{
public:
    explicit FullDevice(qint64 room, int code = 0, const QString &reason = "No space left on device")
        : m_room(room)
        , m_code(code)
        , m_reason(reason)
    { }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 taken = std::min(len, m_room - pos());
        if (taken <= 0) {
            setErrorString(m_reason);
            errno = m_code;
            return -1;
        }
        return QBuffer::writeData(data, taken);
    }

private:
    qint64 m_room;
    int m_code;
    QString m_reason;
};

} // namespace

struct SizeCase
{
    qsizetype fileSize;
    qint64 blocks;
};

void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.fileSize << " bytes";
}

class HueTableSizes : public ::testing::TestWithParam<SizeCase>
{
};

// The blocks and the bytes after the last whole block come back byte for byte.
TEST_P(HueTableSizes, LoadsWholeBlocksAndSavesEveryByteBack)
{
    const SizeCase c = GetParam();
    ScratchDir dir;
    const QByteArray content = RandomBytes(c.fileSize, quint32(c.fileSize));
    WriteAll(dir.Path("in.mul"), content);

    THueTable table;
    table.Load(dir.Path("in.mul"));
    EXPECT_EQ(table.BlockCount(), c.blocks);
    EXPECT_EQ(table.HueCount(), 8 * c.blocks);
    EXPECT_EQ(table.Tail(), content.mid(708 * c.blocks));

    table.Save(dir.Path("out.mul"));
    EXPECT_EQ(ReadAll(dir.Path("out.mul")), content);
}

INSTANTIATE_TEST_SUITE_P(FileSizes, HueTableSizes,
    ::testing::Values(SizeCase {0, 0}, SizeCase {707, 0}, SizeCase {708, 1}, SizeCase {709, 1},
        SizeCase {708 * 3 + 100, 3}, SizeCase {708 * 40, 40}));

// Blocks come and go at the end, before the bytes after the last one, and dropped ones come back
// exactly; a fresh table is zero throughout.
TEST(HueTable, GrowsAndShrinksAtTheEndKeepingTheBytesAfterIt)
{
    const QByteArray blocks = RandomBytes(708 * 3, 8);
    THueTable table = TableOf(blocks + "tail");
    table.AppendBlocks(2);
    EXPECT_EQ(table.HueCount(), 40);
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), blocks + QByteArray(708 * 2, '\0'));
    EXPECT_EQ(table.Tail(), "tail");
    EXPECT_EQ(table.FileSize(), 708 * 5 + 4);

    table.DropLastBlocks(4);
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), blocks.left(708));
    table.AppendBlocks(2, QByteArrayView(blocks).sliced(708));
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), blocks);
    EXPECT_EQ(table.Tail(), "tail");

    const THueTable blank = THueTable::Blank(375);
    EXPECT_EQ(blank.HueCount(), 3000);
    EXPECT_EQ(QByteArray(blank.Bytes(), blank.ByteSize()), QByteArray(708 * 375, '\0'));
    EXPECT_TRUE(blank.Tail().isEmpty());
    THueTable empty;
    empty.AppendBlocks(1);
    EXPECT_EQ(empty.FileSize(), 708);
}

// A hue counts as used, and so as lost when it is dropped, unless its colour words are all zero and
// its name is empty; bit 15 alone, or a name byte before its NUL, makes it used.
TEST(HueTable, UsedHuesAreThoseWithAnyColorWordOrName)
{
    THueTable table = THueTable::Blank(1);
    EXPECT_EQ(table.UsedHues(0, 8), 0);
    table.Entry(1).Colors[31] = 0x8000;
    table.Entry(3).Name[0] = 'A';
    table.Entry(5).Name[1] = 'B'; // after the NUL: an empty name still
    table.Entry(7).Unknown[0] = 1; // never shown, never edited
    EXPECT_EQ(table.UsedHues(0, 8), 2);
    EXPECT_EQ(table.UsedHues(2, 2), 1);
    EXPECT_EQ(table.UsedHues(4, 4), 0);
}

TEST(HueTable, HuesAreNumberedInFileOrder)
{
    const THueTable table = TableOf(RandomBytes(708 * 2, 7));
    const auto offset = [&](const void *p) { return static_cast<const char *>(p) - table.Bytes(); };
    EXPECT_EQ(offset(&table.Entry(0)), 4);
    EXPECT_EQ(offset(&table.Entry(7)), 620);
    EXPECT_EQ(offset(&table.Entry(8)), 712);
    EXPECT_EQ(offset(table.Entry(8).Name), 712 + 68);
    EXPECT_EQ(offset(&table.Entry(15).Colors[31]), 708 + 620 + 62);
}

TEST(HueTable, ColorsAreLittleEndianWords)
{
    QByteArray bytes(708, '\0');
    bytes[4 + 88 + 2] = char(0x34); // hue 1, colour 1
    bytes[4 + 88 + 3] = char(0x92);
    const THueTable table = TableOf(bytes);
    EXPECT_EQ(quint16(table.Entry(1).Colors[1]), 0x9234);
}

TEST(HueTable, MissingFileFailsAndKeepsTheTable)
{
    ScratchDir dir;
    WriteAll(dir.Path("old.mul"), RandomBytes(708 * 2, 1));
    THueTable table;
    table.Load(dir.Path("old.mul"));
    const QByteArray before(table.Bytes(), table.ByteSize());

    const QString missing = dir.Path("nothing/HUES.MUL");
    EXPECT_EQ(ThrownMessage([&] { table.Load(missing); }),
        "Cannot open file " + missing + ": No such file or directory");
    EXPECT_EQ(ThrownMessage([&] { table.Load(dir.Path("")); }),
        "Cannot open file " + dir.Path("") + ": it is a folder");
    EXPECT_EQ(table.BlockCount(), 2);
    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), before);
}

TEST(HueTable, ShortReadOrHugeSizeFailsAndKeepsTheTable)
{
    THueTable table = TableOf(RandomBytes(708, 2));
    const QByteArray before(table.Bytes(), table.ByteSize());

    ShrinkingDevice shrunk(708 * 3);
    shrunk.setData(RandomBytes(708 * 2, 3));
    shrunk.open(QIODevice::ReadOnly);
    EXPECT_TRUE(ThrownMessage([&] { table.Load(shrunk, "f"); }).startsWith("Cannot read file f"));

    ShrinkingDevice huge(qint64(1) << 62);
    huge.open(QIODevice::ReadOnly);
    EXPECT_EQ(ThrownMessage([&] { table.Load(huge, "f"); }), "Not enough memory to load file f");

    EXPECT_EQ(QByteArray(table.Bytes(), table.ByteSize()), before);
}

TEST(HueTable, SaveThatCannotCreateFails)
{
    ScratchDir dir;
    const THueTable table = TableOf(RandomBytes(708, 4));
    const QString noFolder = dir.Path("missing/HUES.MUL");
    EXPECT_EQ(ThrownMessage([&] { table.Save(noFolder); }),
        "Cannot create file " + noFolder + ": No such file or directory");
    QDir(dir.Path("")).mkdir("folder.mul");
    EXPECT_EQ(ThrownMessage([&] { table.Save(dir.Path("folder.mul")); }),
        "Cannot create file " + dir.Path("folder.mul") + ": it is a folder");
}

TEST(HueTable, SaveToADeviceThatFillsUpFails)
{
    const THueTable table = TableOf(RandomBytes(708 * 3, 5));
    FullDevice device(708 + 17);
    device.open(QIODevice::WriteOnly);
    EXPECT_EQ(ThrownMessage([&] { table.Save(device, "f"); }),
        "Cannot write file f: 725 of 2124 bytes written (No space left on device)");
}

// The one write loop: a short write is followed by the rest, and only the system's word that space
// ran out makes the reason a full disk.
TEST(WriteAll, GoesOnAfterAShortWriteAndNamesAFullDiskOnlyWhenTheSystemSaysSo)
{
    const QByteArray bytes = RandomBytes(16, 6);
    FullDevice roomy(16);
    roomy.open(QIODevice::WriteOnly);
    WriteAll(roomy, bytes, [](qint64, const QString &) { return QString("unexpected"); });
    EXPECT_EQ(roomy.data(), bytes);

    const struct
    {
        int code;
        const char *reason;
        const char *said;
    } cases[] = {
        {ENOSPC, "No space left on device", "10: the disk may be full: No space left on device"},
        {EFBIG, "File too large", "10: the disk may be full: File too large"},
        {EIO, "Input/output error", "10: Input/output error"},
        {0, "", "10: Unknown error"}, // what Qt says of a device that gave no reason
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        FullDevice device(10, c.code, c.reason);
        device.open(QIODevice::WriteOnly);
        EXPECT_EQ(ThrownMessage([&] {
            WriteAll(device, bytes, [](qint64 written, const QString &reason) {
                return QString::number(written) + ": " + reason;
            });
        }),
            c.said);
    }
}

// Names: what a field reads as, and what writing a name does to the bytes of the field.
TEST(HueNames, AFullFieldHasNoTerminator)
{
    char field[28];
    std::memset(field, 'z', sizeof field);
    std::memcpy(field, "ABCDEFGHIJKLMNOPQRST", 20);
    EXPECT_EQ(ReadName(field), "ABCDEFGHIJKLMNOPQRST");

    WriteName(field, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(QByteArray(field, 28), QByteArray("abcdefghijklmnopqrstzzzzzzzz"));
}

TEST(HueNames, AShorterNameKeepsTheBytesAfterItsTerminator)
{
    char field[20];
    std::memset(field, 'x', sizeof field);
    std::memcpy(field, "Sunset", 7);
    WriteName(field, QStringLiteral("Red"));
    EXPECT_EQ(QByteArray(field, 20), QByteArray("Red\0et\0xxxxxxxxxxxxx", 20));
    EXPECT_EQ(ReadName(field), "Red");
}

TEST(HueNames, EveryByteValueSurvivesAnUneditedWrite)
{
    for (int first = 1; first < 256; first += 19) {
        char field[20];
        for (int i = 0; i < 20; ++i)
            field[i] = char(1 + (first + i - 1) % 255);
        char copy[20];
        std::memcpy(copy, field, 20);
        WriteName(field, ReadName(field));
        EXPECT_EQ(QByteArray(field, 20), QByteArray(copy, 20)) << "bytes from " << first;
    }
}

TEST(HueNames, TypedTextIsStoredAsWesternWindowsText)
{
    char field[20] = {};
    WriteName(field, QString::fromUtf8("\u20ac5 caf\u00e9 \u4e2d"));
    EXPECT_EQ(QByteArray(field),
        QByteArray("\x80"
                   "5 caf\xe9 ?"));
    EXPECT_EQ(ReadName(field), QString::fromUtf8("\u20ac5 caf\u00e9 ?"));
}
