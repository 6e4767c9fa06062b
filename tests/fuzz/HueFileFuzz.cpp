// Loads any bytes as a hue file and checks what must hold for every input: the block count, a save
// that gives back the input byte for byte, and names that an unedited write leaves
// exactly as they were, both in every entry of the table and in a field made of the input's first
// 20 bytes.

#include "huefile/HueTable.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>

using namespace tint;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckNameRoundTrip(const char *original)
{
    char field[NameLength + 4];
    std::memcpy(field, original, NameLength);
    std::memset(field + NameLength, 0x5a, 4);
    WriteName(field, ReadName(field));
    Check(std::memcmp(field, original, NameLength) == 0);
    Check(field[NameLength] == 0x5a && field[NameLength + 3] == 0x5a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer source;
    source.setData(input);
    source.open(QIODevice::ReadOnly);
    THueTable table;
    table.Load(source, QStringLiteral("fuzz"));
    Check(table.BlockCount() == qint64(size) / BlockSize);

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    table.Save(saved, QStringLiteral("fuzz"));
    Check(saved.data() == input);

    for (qint64 hue = 0; hue < table.HueCount(); ++hue)
        CheckNameRoundTrip(table.Entry(hue).Name);
    char field[NameLength] = {};
    std::memcpy(field, data, std::min<size_t>(size, NameLength));
    CheckNameRoundTrip(field);
    return 0;
}
