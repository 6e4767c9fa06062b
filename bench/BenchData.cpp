#include "BenchData.h"

#include <QFile>

#include <cstring>
#include <random>
#include <stdexcept>

namespace tint::bench {

namespace {

// Random colours and uninterpreted bytes, with names as people give them.
void WriteHueFile(const QString &path, qint64 hues)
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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

TBenchData::TBenchData()
{
    WriteHueFile(Hues1k(), 1000);
    WriteHueFile(Hues3k(), 3000);
    WriteHueFile(Hues1M(), 1000000);
}

} // namespace tint::bench
