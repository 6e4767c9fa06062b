#include "HueTable.h"

#include "Cp1252.h"
#include "HueValue.h"
#include "base/Progress.h"
#include "base/TintError.h"
#include "fileio/FileChecks.h"
#include "fileio/ReplacingFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

namespace tint {

namespace {

// This file's texts, written THueTableText::tr("..."), where lupdate reads them with their context
// "THueTable".
struct THueTableText
{
    Q_DECLARE_TR_FUNCTIONS(THueTable)
};

// Uninitialised on purpose: every byte is read or written by the caller straight after. Throws
// failure when there is not enough memory.
std::unique_ptr<THueBlock[]> AllocateBlocks(qint64 count, const QString &failure)
{
    const qint64 limit = std::numeric_limits<std::ptrdiff_t>::max() / BlockSize;
    THueBlock *blocks = count <= limit ? new (std::nothrow) THueBlock[std::size_t(count)] : nullptr;
    if (!blocks)
        throw TintError(failure);
    return std::unique_ptr<THueBlock[]>(blocks);
}

QString GrowFailure(qint64 blocks)
{
    return THueTableText::tr("Not enough memory for a table of %1 blocks").arg(blocks);
}

// Large files move in pieces of this size, so that progress is seen and Cancel is heard.
constexpr qint64 ChunkSize = qint64(8) << 20;

// Where a piece of a load or save stands in the whole: the bytes moved so far and the total.
struct TCount
{
    qint64 Moved = 0;
    qint64 Wanted = 0;
};

// Reads exactly size bytes into data, a piece at a time; throws on an error or a file that ended early.
void ReadInPieces(
    QIODevice &device, char *data, qint64 size, TCount &count, const QString &path, TProgress *progress)
{
    for (qint64 left = size; left > 0;) {
        CheckCancel(progress);
        const qint64 n = std::min(left, ChunkSize);
        ReadExactly(device, data, n, path, count.Moved, count.Wanted);
        data += n;
        left -= n;
        count.Moved += n;
        Advance(progress, n);
    }
}

void WriteExactly(
    QIODevice &device, const char *data, qint64 size, TCount &count, const QString &path, TProgress *progress)
{
    const auto failure = [&](qint64 written, const QString &reason) {
        return THueTableText::tr("Cannot write file %1: %2 of %3 bytes written (%4)")
            .arg(path)
            .arg(count.Moved + written)
            .arg(count.Wanted)
            .arg(reason);
    };
    for (qint64 left = size; left > 0;) {
        CheckCancel(progress);
        const qint64 n = std::min(left, ChunkSize);
        WriteAll(device, QByteArrayView(data, n), failure);
        data += n;
        left -= n;
        count.Moved += n;
        Advance(progress, n);
    }
}

} // namespace

TReadStamp THueTable::Load(const QString &path, TProgress *progress)
{
    QFile file;
    OpenForReading(file, path);
    return Load(file, path, progress);
}

TReadStamp THueTable::Load(QFileDevice &file, const QString &path, TProgress *progress)
{
    const TFileStamp before = StampOf(file);
    Load(static_cast<QIODevice &>(file), path, progress);
    return {before, StampOf(file) != before};
}

void THueTable::Load(QIODevice &device, const QString &path, TProgress *progress)
{
    const qint64 size = device.size();
    const qint64 count = size / BlockSize;
    std::unique_ptr<THueBlock[]> blocks
        = AllocateBlocks(count, THueTableText::tr("Not enough memory to load file %1").arg(path));
    QByteArray tail(size % BlockSize, Qt::Uninitialized);
    StartProgress(progress, size);
    TCount read {0, size};
    ReadInPieces(device, reinterpret_cast<char *>(blocks.get()), count * BlockSize, read, path, progress);
    ReadInPieces(device, tail.data(), tail.size(), read, path, progress);
    m_blocks = std::move(blocks);
    m_blockCount = count;
    m_room = count;
    m_tail = std::move(tail);
}

THueTable THueTable::Blank(qint64 blocks)
{
    THueTable table;
    table.AppendBlocks(blocks);
    return table;
}

void THueTable::Reserve(qint64 blocks)
{
    if (blocks <= m_room)
        return;
    std::unique_ptr<THueBlock[]> room = AllocateBlocks(blocks, GrowFailure(blocks));
    // copy_n, unlike memcpy, may be given the null array of an empty table.
    std::copy_n(m_blocks.get(), m_blockCount, room.get());
    m_blocks = std::move(room);
    m_room = blocks;
}

void THueTable::AppendBlocks(qint64 count, QByteArrayView blocks)
{
    const qint64 total = m_blockCount + count;
    Reserve(total);
    char *end = reinterpret_cast<char *>(m_blocks.get() + m_blockCount);
    if (blocks.isEmpty())
        std::fill_n(end, count * BlockSize, '\0');
    else
        std::copy_n(blocks.data(), count * BlockSize, end);
    m_blockCount = total;
}

void THueTable::DropLastBlocks(qint64 count)
{
    m_blockCount -= count;
}

qint64 THueTable::UsedHues(qint64 first, qint64 count) const
{
    qint64 used = 0;
    for (qint64 hue = first; hue < first + count; ++hue) {
        const THueEntry &entry = Entry(hue);
        const bool black = std::all_of(
            std::begin(entry.Colors), std::end(entry.Colors), [](quint16 word) { return word == 0; });
        used += !black || entry.Name[0] != '\0';
    }
    return used;
}

TSaveWay THueTable::Save(const QString &path, TProgress *progress, TTargetRule rule) const
{
    const QString failure = CreateFailure(path);
    RequireSizeWithinLimit(path, FileSize()); // named as the caller named it
    TReplacingFile file(SaveTargetOf(path, failure), failure, rule);
    return file.Save(
        [&](QIODevice &device) {
            Save(device, path, progress);
            CheckCancel(progress);
        },
        FileSize());
}

void THueTable::Save(QIODevice &device, const QString &path, TProgress *progress) const
{
    StartProgress(progress, FileSize());
    TCount written {0, FileSize()};
    WriteExactly(device, Bytes(), ByteSize(), written, path, progress);
    WriteExactly(device, m_tail.constData(), m_tail.size(), written, path, progress);
}

void CreateBlankHueFile(const QString &path, qint64 blocks)
{
    // Through a link to nothing, the file it names is made, as every save does; a file that takes
    // the name while the table is written is not replaced either.
    THueTable::Blank(blocks).Save(path, nullptr, TTargetRule::MustBeNew);
}

QString ReadName(const char *field)
{
    return DecodeCp1252(NameBytes(field));
}

THueValue HueValueOf(const THueEntry &entry)
{
    THueValue value;
    std::copy(std::begin(entry.Colors), std::end(entry.Colors), value.Colors.begin());
    value.Name = ReadName(entry.Name);
    return value;
}

void WriteName(char *field, const QString &name)
{
    const QByteArray bytes = EncodeCp1252(name).left(NameLength);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    if (bytes.size() < NameLength)
        field[bytes.size()] = '\0';
}

} // namespace tint
