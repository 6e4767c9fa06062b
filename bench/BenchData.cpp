#include "BenchData.h"

#include <QFile>

#include <cstring>
#include <random>
#include <stdexcept>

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
}

} // namespace tint::bench
