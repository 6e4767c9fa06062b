/*
 * Keeps a copy of an old file and a small record of it in a private cache folder, and later finds,
 * describes, restores or discards what an interrupted save left there. Each target path is hashed
 * to a slot, a pair of paths for the copy and the record, so one target always maps to the same
 * names within a given folder. WriteSaveRecord stores the target's device and inode, the copy's
 * size and SHA-256 and the time. FindInterruptedSave reads the record back and compares it with
 * the file now at the path to judge whether that file was replaced or removed.
 * RestoreInterruptedSave writes the copy back over the target only when the file is still the one
 * on record and the copy still matches its size and checksum.
 */
#include "InterruptedSave.h"

#include "FileAccess.h"
#include "colour/TintError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tint {

namespace {

namespace fs = std::filesystem;

// Texts are looked up under the context "TInterruptedSave".
QString tr(const char *text)
{
    return QCoreApplication::translate("TInterruptedSave", text);
}

// Every failure message is the caller's failure text, a colon and the reason; this never returns.
[[noreturn]] void Fail(const QString &failure, const QString &reason)
{
    throw TintError(failure + QStringLiteral(": ") + reason);
}

// Reads errno at the moment of the call, so it must run before anything that may change errno.
QString ErrnoReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

TSaveSlot SlotIn(const QString &folder, const QString &target)
{
    // The first 32 hex digits of the SHA-256 of the target's native path name the slot, as
    // base.old for the copy and base.record for the record. Two targets sharing those digits would
    // share a slot; the path stored in the record lets FindInterruptedSave tell them apart.
    const QByteArray hash
        = QCryptographicHash::hash(NativePath(target), QCryptographicHash::Sha256).toHex().left(32);
    const QString base = QDir(folder).filePath(QString::fromLatin1(hash));
    return {base + QStringLiteral(".old"), base + QStringLiteral(".record")};
}

// The canonical form of a path that may name no file any more, as a save in place names its target.
QString CanonicalOf(const QString &path)
{
    std::error_code code;
    const fs::path absolute = fs::absolute(fs::path(NativePath(path).toStdString()), code);
    const fs::path canonical = fs::weakly_canonical(absolute, code);
    // When weakly_canonical reports an error through code, the path comes back exactly as given.
    return code ? path : PathFromNative(canonical.native());
}

// Which file a path names now. Where stat exists, this is its device and inode numbers. Elsewhere
// it is only whether the file exists, and both numbers stay 0.
struct TIdentity
{
    quint64 Device = 0;
    quint64 Inode = 0;
    bool Exists = false;
};

TIdentity IdentityOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    // stat follows links, so a link is identified by the file it names; a failed stat gives the
    // default, a file that does not exist.
    if (::stat(NativePath(path).constData(), &info) != 0)
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino), true};
#else
    // Both numbers are 0 here for every path, so a later comparison of identities sees any
    // existing file as the one on record.
    return {0, 0, QFile::exists(path)};
#endif
}

// A record is a few lines of "key value"; the path is percent-encoded so that its bytes come back
// exactly, whatever they are.
QByteArray RecordText(const QString &target, qint64 size, const QByteArray &checksum)
{
    const TIdentity identity = IdentityOf(target);
    // Each value follows its key after one space. Percent-encoding leaves no space or newline in
    // the path, so ParseRecord's split at the first space gets it back whole. The target's
    // identity is taken at the moment the record is written.
    return "tintbench-interrupted-save 1\npath " + NativePath(target).toPercentEncoding() + "\ndevice "
        + QByteArray::number(identity.Device) + "\ninode " + QByteArray::number(identity.Inode) + "\nsize "
        + QByteArray::number(size) + "\nsha256 " + checksum + "\ntime "
        + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
}

std::optional<TInterruptedSave> ParseRecord(const QByteArray &text, const TSaveSlot &slot)
{
    const QList<QByteArray> lines = text.split('\n');
    // Only this exact first line is accepted; any other text, an empty file included, gives no
    // record.
    if (lines.value(0) != "tintbench-interrupted-save 1")
        return std::nullopt;
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype space = line.indexOf(' ');
        // space > 0 skips lines without a key, such as the empty one after the final newline; a
        // repeated key keeps its last value.
        if (space > 0)
            fields.insert(line.left(space), line.mid(space + 1));
    }
    TInterruptedSave save;
    save.Target = PathFromNative(QByteArray::fromPercentEncoding(fields.value("path")));
    save.Slot = slot;
    // Missing or malformed numbers read as 0; only an empty path or an unreadable time makes the
    // record void.
    save.Device = fields.value("device").toULongLong();
    save.Inode = fields.value("inode").toULongLong();
    save.Size = fields.value("size").toLongLong();
    save.Checksum = fields.value("sha256");
    save.Time = QDateTime::fromString(QString::fromLatin1(fields.value("time")), Qt::ISODate);
    if (save.Target.isEmpty() || !save.Time.isValid())
        return std::nullopt;
    return save;
}

// The record in slot, read in one small read; nothing when there is none or it cannot be read.
std::optional<TInterruptedSave> ReadRecord(const TSaveSlot &slot)
{
    QFile file(slot.Record);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 64 KiB are read, so a longer file is parsed from its first 64 KiB only.
    return ParseRecord(file.read(64 * 1024), slot);
}

bool FlushFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Flushing the directory itself makes the rename of the record durable, not just the record's
    // bytes.
    const int fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
#else
    // Here the folder is not flushed and success is reported.
    Q_UNUSED(folder)
    return true;
#endif
}

bool WriteFlushed(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    // O_NOFOLLOW refuses to open through a link at the path, O_TRUNC drops any older fresh file,
    // and mode 0600 limits a newly made record to its owner.
    const int fd = ::open(NativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
        S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // A short write counts as failure, and fsync runs only after a full write.
    const bool written
        = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    // errno is saved across close so that ErrnoReason reports the write or fsync failure.
    const int code = errno;
    ::close(fd);
    errno = code;
    return written;
#else
    QFile file(path);
    // Here the bytes are not flushed to disk; only a full write counts.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
#endif
}

// The copy's bytes match what the record says of them, read whole once.
bool CopyMatchesRecord(const TInterruptedSave &save)
{
    QFile copy(save.Slot.Copy);
    // A size that differs from the record fails before any hashing.
    if (!copy.open(QIODevice::ReadOnly) || copy.size() != save.Size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end; the digest is compared as hex text with the record's
    // checksum.
    return hash.addData(&copy) && hash.result().toHex() == save.Checksum;
}

QString ShownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString ShownTime(const QDateTime &time)
{
    // Shown in local time, though the record holds UTC.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TSaveSlot SaveSlotFor(const QString &target, const QString &failure)
{
    // The first folder that can be made private holds the slot; later folders are tried only when
    // that fails.
    for (const QString &folder : PrivateCacheFolders()) {
        if (MakePrivateFolder(folder))
            return SlotIn(folder, target);
    }
    Fail(failure, tr("no folder for a copy of the old file can be made: %1").arg(ErrnoReason()));
}

void WriteSaveRecord(const TSaveSlot &slot, const QString &target, qint64 size, const QByteArray &checksum,
    const QString &failure)
{
    // Written whole beside the record and then put in its place, so that a record is never half there.
    const QString fresh = slot.Record + QStringLiteral(".new");
    const QString folder = QFileInfo(slot.Record).absolutePath();
    // The steps short-circuit: a failed write skips the rename, and a failed rename skips the
    // folder flush.
    if (!WriteFlushed(fresh, RecordText(target, size, checksum))
        || ::rename(NativePath(fresh).constData(), NativePath(slot.Record).constData()) != 0
        || !FlushFolder(folder)) {
        // The reason is read before QFile::remove can change errno.
        const QString reason = ErrnoReason();
        QFile::remove(fresh);
        Fail(failure,
            tr("no record of the copy of the old file can be made in %1: %2").arg(ShownPath(folder), reason));
    }
}

void RemoveSaveSlot(const TSaveSlot &slot)
{
    // The record goes first, so a removal that stops halfway never leaves a record naming a copy
    // that is gone.
    QFile::remove(slot.Record);
    QFile::remove(slot.Copy);
}

std::optional<TInterruptedSave> FindInterruptedSave(const QString &path)
{
    // The slot is looked up under the canonical form of path, as the in-place save names its
    // target.
    const QString target = CanonicalOf(path);
    for (const QString &folder : PrivateCacheFolders()) {
        std::optional<TInterruptedSave> save = ReadRecord(SlotIn(folder, target));
        // A record naming another path belongs to a target whose hash prefix matched; the search
        // moves on to the next folder.
        if (!save || save->Target != target)
            continue;
        // File keeps the path as the caller gave it, for messages, while Target stays canonical.
        save->File = path;
        const TIdentity identity = IdentityOf(path);
        // When the same device and inode are still at the path, Fate keeps the value it was given
        // on parsing.
        if (!identity.Exists)
            save->Fate = TInterruptedSave::TFate::Removed;
        else if (identity.Device != save->Device || identity.Inode != save->Inode)
            save->Fate = TInterruptedSave::TFate::Replaced;
        // The first folder holding a matching record wins.
        return save;
    }
    return std::nullopt;
}

QString InterruptedSaveMessage(const TInterruptedSave &save)
{
    const QString file = ShownPath(save.File);
    const QString time = ShownTime(save.Time);
    const QString copy = ShownPath(save.Slot.Copy);
    // Interrupted breaks out to the message after the switch, which also serves any value outside
    // the three cases.
    switch (save.Fate) {
    case TInterruptedSave::TFate::Interrupted:
        break;
    case TInterruptedSave::TFate::Replaced:
        return tr("An earlier save of %1 was interrupted on %2; the file has since been replaced by another. "
                  "Its contents before that save are in %3.")
            .arg(file, time, copy);
    case TInterruptedSave::TFate::Removed:
        return tr("An earlier save of %1 was interrupted on %2; the file has since been removed. "
                  "Its contents before that save are in %3.")
            .arg(file, time, copy);
    }
    return tr("An earlier save of %1 was interrupted on %2; the file may hold part of each version. "
              "Its contents before that save are in %3.")
        .arg(file, time, copy);
}

void RestoreInterruptedSave(const TInterruptedSave &save)
{
    const QString failure = tr("Cannot restore %1").arg(ShownPath(save.File));
    // Restoring is refused unless the file at the path is still the one the save was writing; a
    // replaced or removed file is left alone, and the message names where the copy is.
    if (save.Fate == TInterruptedSave::TFate::Replaced)
        Fail(failure,
            tr("the file has since been replaced by another; the copy is in %1")
                .arg(ShownPath(save.Slot.Copy)));
    if (save.Fate == TInterruptedSave::TFate::Removed)
        Fail(
            failure, tr("the file has since been removed; the copy is in %1").arg(ShownPath(save.Slot.Copy)));
    // The copy is checked against the record's size and checksum before the target is touched.
    if (!CopyMatchesRecord(save))
        Fail(failure, tr("the copy %1 no longer holds the bytes on record").arg(ShownPath(save.Slot.Copy)));
    QFile copy;
    OpenForReading(copy, save.Slot.Copy);
    // In place, as the interrupted save wrote: the file keeps its inode and its other names. The save
    // finds the record and keeps the copy until the bytes are back, then removes both.
    TReplacingFile file(save.Target, failure, TTargetRule::WriteOver);
    file.Save(
        [&](QIODevice &device) {
            constexpr qint64 chunk = qint64(8) << 20;
            // The buffer is at most 8 MiB and at least one byte, so an empty copy still gets a
            // valid buffer and the loop does not run. A 20 MiB copy moves in pieces of 8, 8 and 4
            // MiB.
            QByteArray buffer(qsizetype(std::min(chunk, std::max<qint64>(save.Size, 1))), Qt::Uninitialized);
            for (qint64 moved = 0; moved < save.Size;) {
                const qint64 n = std::min<qint64>(buffer.size(), save.Size - moved);
                // moved and Size let ReadExactly say how far the read came when it ends early.
                ReadExactly(copy, buffer.data(), n, save.Slot.Copy, moved, save.Size);
                WriteAll(device, QByteArrayView(buffer.constData(), n),
                    [&](qint64, const QString &reason) { return failure + QStringLiteral(": ") + reason; });
                moved += n;
            }
        },
        save.Size);
}

void DiscardInterruptedSave(const TInterruptedSave &save)
{
    // Removes the record and the copy without checking the copy; the target is not touched.
    RemoveSaveSlot(save.Slot);
}

} // namespace tint
