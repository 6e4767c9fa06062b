#include "BenchData.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>

namespace tint::bench {

namespace {

// Random colours and uninterpreted bytes, with names as people give them.
QByteArray HueFileBytes(qint64 hues)
{
    std::mt19937 engine {unsigned(hues)};
    QByteArray bytes(hues / 8 * 708, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(engine());
    for (qint64 h = 0; h < hues; ++h) {
        const QByteArray name = "Ramp " + QByteArray::number(h);
        char *field = bytes.data() + h / 8 * 708 + 4 + h % 8 * 88 + 68;
        std::memcpy(field, name.constData(), std::size_t(name.size() + 1));
    }
    return bytes;
}

// Hue h's colours as 16-bit words: one channel climbs a level at every step, the other two from a
// dark level of their own by 0, 1 or 2 levels at each step, so that no two ramps run alike.
void WriteRamp(char *entry, std::mt19937 &engine)
{
    const int climbing = int(engine() % 3);
    int level[3];
    for (int c = 0; c < 3; ++c)
        level[c] = c == climbing ? 0 : int(engine() % 12);
    for (int i = 0; i < 32; ++i) {
        for (int c = 0; i > 0 && c < 3; ++c)
            level[c] = c == climbing ? i : std::min(31, level[c] + int(engine() % 3));
        const quint16 word = quint16(level[0] << 10 | level[1] << 5 | level[2]);
        entry[2 * i] = char(word & 0xff);
        entry[2 * i + 1] = char(word >> 8);
    }
}

char *EntryAt(QByteArray &bytes, qint64 h)
{
    return bytes.data() + h / 8 * 708 + 4 + h % 8 * 88;
}

// Every thousandth hue: two colours swapped (reversed), one colour stray (a jump), two the same
// (collapsed), and a copy of the hue before it, a little changed (a near-copy).
void PlantMistakes(QByteArray &bytes, qint64 hues)
{
    for (qint64 h = 1000; h + 3 < hues; h += 1000) {
        char *swapped = EntryAt(bytes, h);
        std::swap(swapped[20], swapped[40]);
        std::swap(swapped[21], swapped[41]);
        EntryAt(bytes, h + 1)[30] = char(0x1f);
        EntryAt(bytes, h + 1)[31] = char(0x7c);
        std::memcpy(EntryAt(bytes, h + 2) + 12, EntryAt(bytes, h + 2) + 10, 2);
        std::memcpy(EntryAt(bytes, h + 3), EntryAt(bytes, h + 2), 64);
        EntryAt(bytes, h + 3)[40] = char(EntryAt(bytes, h + 3)[40] ^ 1);
    }
}

QByteArray RampFileBytes(qint64 hues)
{
    std::mt19937 engine {7};
    QByteArray bytes(hues / 8 * 708, '\0');
    for (qint64 h = 0; h < hues; ++h) {
        WriteRamp(EntryAt(bytes, h), engine);
        const QByteArray name = "Ramp " + QByteArray::number(h);
        std::memcpy(EntryAt(bytes, h) + 68, name.constData(), std::size_t(name.size() + 1));
    }
    PlantMistakes(bytes, hues);
    return bytes;
}

// Each hue a straight line between two random colours, channel by channel, rounded to the nearest
// level: lines whose ends lie a level or two apart are near-copies, so many hues have hundreds.
QByteArray LineFileBytes(qint64 hues)
{
    std::mt19937 engine {11};
    QByteArray bytes(hues / 8 * 708, '\0');
    for (qint64 h = 0; h < hues; ++h) {
        int from[3];
        int to[3];
        for (int c = 0; c < 3; ++c) {
            from[c] = int(engine() % 32);
            to[c] = int(engine() % 32);
        }
        char *entry = EntryAt(bytes, h);
        for (int i = 0; i < 32; ++i) {
            int level[3];
            for (int c = 0; c < 3; ++c)
                level[c] = (from[c] * (31 - i) * 2 + to[c] * i * 2 + 31) / 62;
            const quint16 word = quint16(level[0] << 10 | level[1] << 5 | level[2]);
            entry[2 * i] = char(word & 0xff);
            entry[2 * i + 1] = char(word >> 8);
        }
        const QByteArray name = "Line " + QByteArray::number(h);
        std::memcpy(entry + 68, name.constData(), std::size_t(name.size() + 1));
    }
    return bytes;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

TBenchData::TBenchData()
{
    WriteFile(Hues1k(), HueFileBytes(1000));
    WriteFile(Hues3k(), HueFileBytes(3000));
    QByteArray bytes = HueFileBytes(1000000);
    WriteFile(Hues1M(), bytes);
    bytes[bytes.size() - 88] = char(bytes[bytes.size() - 88] ^ 1);
    WriteFile(Hues1MLastChanged(), bytes);
    WriteFile(Ramps1M(), RampFileBytes(1000000));
    WriteFile(Lines1M(), LineFileBytes(1000000));
}

} // namespace tint::bench
