#pragma once

#include "colour/Color15bit.h"

#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

#include <cstddef>

namespace tint {

constexpr int HuesPerBlock = 8;
constexpr int NameLength = 20;

// One hue as stored in the file. Every multi-byte value is little-endian on any host.
struct THueEntry
{
    quint16_le Colors[ColorsPerHue];
    quint8 Unknown[4]; // never interpreted, written back as read
    char Name[NameLength]; // cp1252, NUL-terminated unless all 20 bytes are used
};

// The file is a plain run of these blocks, with no header, count or trailer.
struct THueBlock
{
    quint8 Header[4]; // never interpreted, written back as read
    THueEntry Entries[HuesPerBlock];
};

static_assert(sizeof(THueEntry) == 88, "a hue entry is 88 bytes on disk");
static_assert(sizeof(THueBlock) == 708, "a hue block is 708 bytes on disk");
static_assert(offsetof(THueEntry, Name) == 68);
static_assert(offsetof(THueBlock, Entries) == 4);

constexpr qint64 BlockSize = sizeof(THueBlock);

// The name in a 20-byte name field: its bytes up to the first NUL, or all 20. A plain loop: names
// are short, and the library's string scans cost more to start than this does to finish, twice for
// each of a million hues on the clipboard.
inline QByteArrayView NameBytes(const char *field)
{
    qsizetype length = 0;
    while (length < NameLength && field[length] != '\0')
        ++length;
    return QByteArrayView(field, length);
}

} // namespace tint
