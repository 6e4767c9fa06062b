#include "HueTable.h"

#include "Cp1252.h"
#include "colour/TintError.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <limits>
#include <new>

namespace tint {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("THueTable", text);
}

// Uninitialised on purpose: every byte is read from the file straight after.
std::unique_ptr<THueBlock[]> AllocateBlocks(qint64 count, const QString &path)
{
    const qint64 limit = std::numeric_limits<std::ptrdiff_t>::max() / BlockSize;
    THueBlock *blocks = count <= limit ? new (std::nothrow) THueBlock[std::size_t(count)] : nullptr;
    if (!blocks)
        throw TintError(tr("Not enough memory to load file %1").arg(path));
    return std::unique_ptr<THueBlock[]>(blocks);
}

// Qt reports some write failures, a full disk among them, without a reason of its own.
QString DeviceError(const QIODevice &device)
{
    const QString reason = device.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? tr("the disk may be full") : reason;
}

} // namespace

void THueTable::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TintError(tr("Cannot open file %1").arg(path));
    Load(file, path);
}

void THueTable::Load(QIODevice &device, const QString &path)
{
    const qint64 count = device.size() / BlockSize;
    std::unique_ptr<THueBlock[]> blocks = AllocateBlocks(count, path);
    const qint64 wanted = count * BlockSize;
    const qint64 got = wanted == 0 ? 0 : device.read(reinterpret_cast<char *>(blocks.get()), wanted);
    if (got < 0)
        throw TintError(tr("Cannot read file %1: %2").arg(path, device.errorString()));
    if (got != wanted)
        throw TintError(
            tr("Cannot read file %1: it ended after %2 of %3 bytes").arg(path).arg(got).arg(wanted));
    m_blocks = std::move(blocks);
    m_blockCount = count;
}

void THueTable::Save(const QString &path) const
{
    QSaveFile file(path);
    // Unbuffered, so that a write the disk cuts short is seen here. Buffered, the short write of the
    // final flush goes unreported and commit() would replace the old file with a truncated one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw TintError(tr("Cannot create file %1").arg(path));
    Save(file, path);
    if (!file.commit())
        throw TintError(tr("Cannot write file %1: %2").arg(path, DeviceError(file)));
}

void THueTable::Save(QIODevice &device, const QString &path) const
{
    const qint64 wanted = ByteSize();
    qint64 written = 0;
    while (written < wanted) {
        const qint64 n = device.write(Bytes() + written, wanted - written);
        if (n <= 0) {
            throw TintError(tr("Cannot write file %1: %2 of %3 bytes written (%4)")
                                .arg(path)
                                .arg(written)
                                .arg(wanted)
                                .arg(DeviceError(device)));
        }
        written += n;
    }
}

QString ReadName(const char *field)
{
    const void *nul = std::memchr(field, 0, NameLength);
    const qsizetype length = nul ? static_cast<const char *>(nul) - field : NameLength;
    return DecodeCp1252(QByteArrayView(field, length));
}

void WriteName(char *field, const QString &name)
{
    const QByteArray bytes = EncodeCp1252(name).left(NameLength);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    if (bytes.size() < NameLength)
        field[bytes.size()] = '\0';
}

} // namespace tint
