#include "TestFiles.h"

#include <QBuffer>
#include <QFile>

#include <random>
#include <stdexcept>

namespace tint::test {

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(byte(engine));
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test file " + path.toStdString());
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

THueTable TableOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    THueTable table;
    table.Load(buffer, QStringLiteral("memory"));
    return table;
}

ScratchDir::ScratchDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a scratch folder");
}

} // namespace tint::test
