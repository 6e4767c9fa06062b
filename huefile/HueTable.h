#pragma once

#include "FileAccess.h"
#include "HueRecords.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;
class QIODevice;

namespace tint {

struct TProgress;

// The whole hue file in memory: one contiguous array of blocks, in file order, and the 0 to 707
// bytes after the last whole block. Only colours and names are ever edited; every other byte goes
// from Load to Save unchanged.
class THueTable
{
public:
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
    TSaveWay Save(const QString &path, TProgress *progress = nullptr) const;
    // Writes the table to an open device; throws TintError when not every byte was taken.
    void Save(QIODevice &device, const QString &path, TProgress *progress = nullptr) const;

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
    QByteArray m_tail;
};

// The name of a 20-byte field: its bytes up to the first NUL, or all 20.
QString ReadName(const char *field);

// Stores the first 20 characters of name from the start of the field, then a NUL when there are
// fewer; the bytes after that NUL keep their values and nothing outside the field is written.
void WriteName(char *field, const QString &name);

} // namespace tint
