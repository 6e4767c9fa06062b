#pragma once

#include "HueRecords.h"

#include <QString>

#include <memory>

class QIODevice;

namespace tint {

// The whole hue file in memory: one contiguous array of blocks, in file order. Only colours and
// names are ever edited; every other byte goes from Load to Save unchanged.
class THueTable
{
public:
    qint64 BlockCount() const { return m_blockCount; }
    qint64 HueCount() const { return m_blockCount * HuesPerBlock; }

    // Replaces the table with the whole blocks of the file at path; a trailing partial block is
    // dropped. Throws TintError ("Cannot open file %1", a short read, not enough memory) and then
    // leaves the table exactly as it was.
    void Load(const QString &path);
    // As above from an open device, reading device.size() bytes; path only names it in messages.
    void Load(QIODevice &device, const QString &path);

    // Writes every block to path through a temporary file that replaces the target in one step, so
    // a failed save leaves the old file as it was. Throws TintError ("Cannot create file %1", or a
    // write that did not complete).
    void Save(const QString &path) const;
    // Writes every block to an open device; throws TintError when not every byte was taken.
    void Save(QIODevice &device, const QString &path) const;

    // Hue h is entry h mod 8 of block h div 8. The caller keeps h below HueCount().
    THueEntry &Entry(qint64 hue) { return m_blocks[hue / HuesPerBlock].Entries[hue % HuesPerBlock]; }
    const THueEntry &Entry(qint64 hue) const
    {
        return m_blocks[hue / HuesPerBlock].Entries[hue % HuesPerBlock];
    }

    // The table's bytes, laid out exactly as in the file.
    const char *Bytes() const { return reinterpret_cast<const char *>(m_blocks.get()); }
    qint64 ByteSize() const { return m_blockCount * BlockSize; }

private:
    std::unique_ptr<THueBlock[]> m_blocks;
    qint64 m_blockCount = 0;
};

// The name of a 20-byte field: its bytes up to the first NUL, or all 20.
QString ReadName(const char *field);

// Stores the first 20 characters of name from the start of the field, then a NUL when there are
// fewer; the bytes after that NUL keep their values and nothing outside the field is written.
void WriteName(char *field, const QString &name);

} // namespace tint
