#pragma once

#include "HueRecords.h"
#include "colour/Color15bit.h"
#include "fileio/FileChecks.h"
#include "fileio/ReplacingFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;
class QIODevice;

namespace tint {

struct TProgress;

// The most hues a table can be made or grown to: 4,194,304, a file of 371 MB. A file read from disk
// may hold more.
constexpr qint64 MostHues = qint64(1) << 22;

// The whole hue file in memory: one contiguous array of blocks, in file order, and the 0 to 707
// bytes after the last whole block. Only colours and names are ever edited, and blocks are added or
// taken away at the end only, so that every hue keeps its number; every other byte goes from Load
// to Save unchanged.
class THueTable
{
public:
    // A fresh table of `blocks` blocks whose every byte is zero: black hues without names, zero
    // block headers and unknown bytes, nothing after the last block. Throws TintError when there is
    // not enough memory.
    static THueTable Blank(qint64 blocks);

    qint64 BlockCount() const { return m_blockCount; }
    qint64 HueCount() const { return m_blockCount * HuesPerBlock; }

    // Replaces the table with the file at path, which must be a regular file (or a link to one),
    // and says how the file looked as the read began and whether another program changed it while
    // it was being read. Throws TintError ("Cannot open file %1: reason", a short read, not enough
    // memory) and then leaves the table exactly as it was. With progress, reports how far it has
    // come and throws TintCancelled once progress->Cancel is set.
    TReadStamp Load(const QString &path, TProgress *progress = nullptr);
    // As above from a file already open; its stamps are asked of the open file itself.
    TReadStamp Load(QFileDevice &file, const QString &path, TProgress *progress = nullptr);
    // As above from an open device, reading device.size() bytes; path only names it in messages.
    void Load(QIODevice &device, const QString &path, TProgress *progress = nullptr);

    // Writes the table to path through TReplacingFile, so a failed or cancelled save leaves the old
    // file as it was; the saved file keeps the old one's owner, permissions and attributes, and a
    // link at path stays a link. Says whether the file was replaced or written in place. Throws
    // TintError ("Cannot create file %1: reason", a write that did not complete) or TintCancelled.
    // rule says whether the save may replace a file (see TTargetRule).
    TSaveWay Save(
        const QString &path, TProgress *progress = nullptr, TTargetRule rule = TTargetRule::MayReplace) const;
    // Writes the table to an open device; throws TintError when not every byte was taken.
    void Save(QIODevice &device, const QString &path, TProgress *progress = nullptr) const;

    // Makes room for `blocks` blocks, so that growing the table to them cannot fail. Throws TintError,
    // changing nothing, when there is not enough memory. The room is kept when blocks are dropped, so
    // that putting them back cannot fail either.
    void Reserve(qint64 blocks);
    // Adds count blocks after the last one, before the bytes after it: fresh ones, all zero, or
    // blocks' bytes (count whole blocks). Makes room first as Reserve does.
    void AppendBlocks(qint64 count, QByteArrayView blocks = {});
    // Takes the last count blocks away; the bytes after them stay at the end. The caller keeps count
    // within BlockCount() and copies the blocks' bytes first when they are to come back.
    void DropLastBlocks(qint64 count);
    // How many of count hues from first hold anything but black colour words (all 16 bits zero) and
    // an empty name: what dropping them would lose.
    qint64 UsedHues(qint64 first, qint64 count) const;

    // Hue h is entry h mod 8 of block h div 8. The caller keeps h below HueCount().
    THueEntry &Entry(qint64 hue) { return m_blocks[hue / HuesPerBlock].Entries[hue % HuesPerBlock]; }
    const THueEntry &Entry(qint64 hue) const
    {
        return m_blocks[hue / HuesPerBlock].Entries[hue % HuesPerBlock];
    }

    // The blocks' bytes, laid out exactly as in the file.
    const char *Bytes() const { return reinterpret_cast<const char *>(m_blocks.get()); }
    qint64 ByteSize() const { return m_blockCount * BlockSize; }
    // The bytes after the last whole block, kept as read.
    const QByteArray &Tail() const { return m_tail; }
    qint64 FileSize() const { return ByteSize() + m_tail.size(); }

private:
    std::unique_ptr<THueBlock[]> m_blocks;
    qint64 m_blockCount = 0;
    qint64 m_room = 0; // the blocks m_blocks has room for
    QByteArray m_tail;
};

// Writes a fresh table of `blocks` blocks (THueTable::Blank) to path as Save does. path must not
// name a file yet, so that no table is replaced by an empty one: throws TintError("Cannot create
// file X: it already exists"), and as Save does.
void CreateBlankHueFile(const QString &path, qint64 blocks);

// The name of a 20-byte field: its bytes up to the first NUL, or all 20.
QString ReadName(const char *field);

// Stores the first 20 characters of name from the start of the field, then a NUL when there are
// fewer; the bytes after that NUL keep their values and nothing outside the field is written.
void WriteName(char *field, const QString &name);

// The 32 colours of a hue, bit 15 of each word kept, as the ramp arithmetic takes them.
inline TRamp ColorsOf(const THueTable &table, qint64 hue)
{
    const THueEntry &entry = table.Entry(hue);
    TRamp colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = entry.Colors[i];
    return colors;
}

} // namespace tint
