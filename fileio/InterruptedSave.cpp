#include "InterruptedSave.h"

#include "FileChecks.h"
#include "NativePath.h"
#include "ReplacingFile.h"
#include "base/TintError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tint {

namespace {

namespace fs = std::filesystem;

// This file's texts, written TInterruptedSaveText::tr("..."), where lupdate reads them with their context
// "TInterruptedSave".
struct TInterruptedSaveText
{
    Q_DECLARE_TR_FUNCTIONS(TInterruptedSave)
};

QString HashName(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
}

// The canonical form of a path that may name no file any more, as a save in place names its target.
QString CanonicalOf(const QString &path)
{
    std::error_code code;
    const fs::path absolute = fs::absolute(fs::path(NativePath(path).toStdString()), code);
    const fs::path canonical = fs::weakly_canonical(absolute, code);
    return code ? path : PathFromNative(canonical.native());
}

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
    if (::stat(NativePath(path).constData(), &info) != 0)
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino), true};
#else
    return {0, 0, QFile::exists(path)};
#endif
}

// Where the record of a save of the file with this identity is found by the file's other names.
QString AliasIn(const QString &folder, const TIdentity &identity)
{
    if (!identity.Exists)
        return {};
    return QDir(folder).filePath(
        HashName(QByteArray::number(identity.Device) + ':' + QByteArray::number(identity.Inode))
        + QStringLiteral(".inode"));
}

TSaveSlot SlotIn(const QString &folder, const QString &target)
{
    const QString base = QDir(folder).filePath(HashName(NativePath(target)));
    return {base + QStringLiteral(".old"), base + QStringLiteral(".record"), base + QStringLiteral(".lock"),
        AliasIn(folder, IdentityOf(target))};
}

// A record is a few lines of "key value"; the path is percent-encoded so that its bytes come back
// exactly, whatever they are.
QByteArray RecordText(const QString &target, qint64 size, const QByteArray &checksum)
{
    const TIdentity identity = IdentityOf(target);
    return "tintbench-interrupted-save 1\npath " + NativePath(target).toPercentEncoding() + "\ndevice "
        + QByteArray::number(identity.Device) + "\ninode " + QByteArray::number(identity.Inode) + "\nsize "
        + QByteArray::number(size) + "\nsha256 " + checksum + "\ntime "
        + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
}

std::optional<TInterruptedSave> ParseRecord(const QByteArray &text, const TSaveSlot &slot)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != "tintbench-interrupted-save 1")
        return std::nullopt;
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            fields.insert(line.left(space), line.mid(space + 1));
    }
    TInterruptedSave save;
    save.Target = PathFromNative(QByteArray::fromPercentEncoding(fields.value("path")));
    save.Slot = slot;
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
    QFile file;
    if (!OpenOwnFile(file, slot.Record))
        return std::nullopt;
    return ParseRecord(file.read(64 * 1024), slot);
}

// The bytes written whole to a new file and flushed, readable by this user alone.
bool WriteFlushed(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
               QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && FlushToDisk(file);
}

#ifdef F_OFD_GETLK
// The whole of a lock file, as one lock of its open file description: held against every other
// open of the file, in this process too, and gone with the descriptor.
struct flock WholeFile(short type)
{
    struct flock lock
    {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}
#endif

// Whether a save holds slot's lock now; asked without taking it, so that the look never stands in
// the way of a save.
bool SaveInProgress(const TSaveSlot &slot)
{
#ifdef F_OFD_GETLK
    const int fd = ::open(NativePath(slot.Lock).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = WholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
#else
    Q_UNUSED(slot)
    return false;
#endif
}

// The copy's bytes match what the record says of them, read whole once.
bool CopyMatchesRecord(const TInterruptedSave &save)
{
    QFile copy;
    if (!OpenOwnFile(copy, save.Slot.Copy) || copy.size() != save.Size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&copy) && hash.result().toHex() == save.Checksum;
}

QString ShownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString ShownTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TInterruptedSave InProgressIn(const TSaveSlot &slot, const QString &target)
{
    TInterruptedSave save;
    save.Target = target;
    save.Slot = slot;
    save.Fate = TInterruptedSave::TFate::InProgress;
    return save;
}

// What the slot says of a save of target: in progress, or its record.
std::optional<TInterruptedSave> SlotLook(const TSaveSlot &slot, const QString &target)
{
    return SaveInProgress(slot) ? InProgressIn(slot, target) : RecordInSlot(slot, target);
}

// The record of a save made through another hard link of the file at path: found by the file's
// identity, and taken only while the name on record still leads to this very file, whose slot then
// holds the copy.
std::optional<TInterruptedSave> LookThroughOtherName(const QString &folder, const QString &path)
{
    const TIdentity identity = IdentityOf(path);
    const QString alias = AliasIn(folder, identity);
    if (alias.isEmpty())
        return std::nullopt;
    const std::optional<TInterruptedSave> named = ReadRecord(TSaveSlot {{}, alias, {}, {}});
    if (!named || named->Device != identity.Device || named->Inode != identity.Inode)
        return std::nullopt;
    std::optional<TInterruptedSave> save = SlotLook(SlotIn(folder, named->Target), named->Target);
    if (save && save->Fate != TInterruptedSave::TFate::InProgress
        && save->Fate != TInterruptedSave::TFate::Interrupted)
        return std::nullopt; // the name on record leads elsewhere now: not this file's save
    return save;
}

} // namespace

TSlotLock::TSlotLock(TSlotLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{ }

TSlotLock &TSlotLock::operator=(TSlotLock &&other) noexcept
{
    std::swap(m_fd, other.m_fd);
    std::swap(m_path, other.m_path);
    return *this;
}

TSlotLock::~TSlotLock()
{
#ifdef Q_OS_UNIX
    // Removed while still held, so that no slot keeps a file once its save is over: a save that
    // opened the name just before takes a lock on a file that has no name and tries again.
    if (m_fd >= 0) {
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
#endif
}

TSaveSlot SaveSlotFor(const QString &target, const QString &failure)
{
    QString reason;
    for (const QString &folder : PrivateCacheFolders()) {
        if (MakePrivateFolder(folder, &reason))
            return SlotIn(folder, target);
    }
    Fail(failure,
        TInterruptedSaveText::tr("no folder for a copy of the old file can be made: %1").arg(reason));
}

TSlotLock LockSaveSlot(const TSaveSlot &slot, const QString &failure)
{
#ifdef F_OFD_GETLK
    const QByteArray path = NativePath(slot.Lock);
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            Fail(failure,
                TInterruptedSaveText::tr("no lock for the copy of the old file can be made: %1")
                    .arg(ErrnoReason()));
        TSlotLock held(fd, path);
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            held.m_fd = -1; // another save's file, which stays
            ::close(fd);
            if (errno == EAGAIN || errno == EACCES)
                Fail(failure, TInterruptedSaveText::tr("another save of it is in progress"));
            Fail(failure,
                TInterruptedSaveText::tr("no lock for the copy of the old file can be taken: %1")
                    .arg(ErrnoReason()));
        }
        // The lock holds only while the name still leads to the file it is on: the save before may
        // have removed it, and another made a new one, since it was opened.
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return held;
        held.m_fd = -1;
        ::close(fd);
    }
#else
    Q_UNUSED(slot)
    Q_UNUSED(failure)
    return {};
#endif
}

void WriteSaveRecord(const TSaveSlot &slot, const QString &target, qint64 size, const QByteArray &checksum,
    const QString &failure)
{
    // Written whole beside the record and then put in its place, so that a record is never half there.
    const QString fresh = slot.Record + QStringLiteral(".new");
    const QString folder = QFileInfo(slot.Record).absolutePath();
    QFile::remove(fresh); // what a killed save left
    const QByteArray text = RecordText(target, size, checksum);
    const auto put = [&](const QString &name) {
        return name.isEmpty()
            || (WriteFlushed(fresh, text)
                && ::rename(NativePath(fresh).constData(), NativePath(name).constData()) == 0);
    };
    if (!put(slot.Record) || !put(slot.Alias) || !FlushFolder(folder)) {
        const QString reason = ErrnoReason();
        QFile::remove(fresh);
        Fail(failure,
            TInterruptedSaveText::tr("no record of the copy of the old file can be made in %1: %2")
                .arg(ShownPath(folder), reason));
    }
}

void RemoveSaveSlot(const TSaveSlot &slot)
{
    if (!slot.Alias.isEmpty())
        QFile::remove(slot.Alias);
    QFile::remove(slot.Record);
    QFile::remove(slot.Copy);
}

std::optional<TInterruptedSave> RecordInSlot(const TSaveSlot &slot, const QString &target)
{
    std::optional<TInterruptedSave> save = ReadRecord(slot);
    if (!save || save->Target != target)
        return std::nullopt;
    save->File = target;
    // The alias goes by the file on record, which a replacement since does not share.
    save->Slot.Alias = AliasIn(QFileInfo(slot.Record).absolutePath(), {save->Device, save->Inode, true});
    const TIdentity identity = IdentityOf(target);
    if (!identity.Exists)
        save->Fate = TInterruptedSave::TFate::Removed;
    else if (identity.Device != save->Device || identity.Inode != save->Inode)
        save->Fate = TInterruptedSave::TFate::Replaced;
    return save;
}

std::optional<TInterruptedSave> FindInterruptedSave(const QString &path)
{
    const QString target = CanonicalOf(path);
    for (const QString &folder : PrivateCacheFolders()) {
        if (!IsPrivateFolder(folder))
            continue;
        std::optional<TInterruptedSave> save = SlotLook(SlotIn(folder, target), target);
        if (!save)
            save = LookThroughOtherName(folder, path);
        if (!save)
            continue;
        save->File = path;
        return save;
    }
    return std::nullopt;
}

QString InterruptedSaveMessage(const TInterruptedSave &save)
{
    const QString file = ShownPath(save.File);
    const QString time = ShownTime(save.Time);
    const QString copy = ShownPath(save.Slot.Copy);
    switch (save.Fate) {
    case TInterruptedSave::TFate::Interrupted:
        break;
    case TInterruptedSave::TFate::InProgress:
        return TInterruptedSaveText::tr("A save of %1 is in progress.").arg(file);
    case TInterruptedSave::TFate::Replaced:
        return TInterruptedSaveText::tr(
            "An earlier save of %1 was interrupted on %2; the file has since been replaced by another. "
            "Its contents before that save are in %3.")
            .arg(file, time, copy);
    case TInterruptedSave::TFate::Removed:
        return TInterruptedSaveText::tr(
            "An earlier save of %1 was interrupted on %2; the file has since been removed. "
            "Its contents before that save are in %3.")
            .arg(file, time, copy);
    }
    return TInterruptedSaveText::tr(
        "An earlier save of %1 was interrupted on %2; the file may hold part of each version. "
        "Its contents before that save are in %3.")
        .arg(file, time, copy);
}

void RestoreInterruptedSave(const TInterruptedSave &save)
{
    const QString failure = TInterruptedSaveText::tr("Cannot restore %1").arg(ShownPath(save.File));
    if (save.Fate == TInterruptedSave::TFate::Replaced)
        Fail(failure,
            TInterruptedSaveText::tr("the file has since been replaced by another; the copy is in %1")
                .arg(ShownPath(save.Slot.Copy)));
    if (save.Fate == TInterruptedSave::TFate::Removed)
        Fail(failure,
            TInterruptedSaveText::tr("the file has since been removed; the copy is in %1")
                .arg(ShownPath(save.Slot.Copy)));
    if (save.Fate == TInterruptedSave::TFate::InProgress)
        Fail(failure, TInterruptedSaveText::tr("a save of it is in progress"));
    if (!CopyMatchesRecord(save))
        Fail(failure,
            TInterruptedSaveText::tr("the copy %1 no longer holds the bytes on record")
                .arg(ShownPath(save.Slot.Copy)));
    QFile copy;
    if (!OpenOwnFile(copy, save.Slot.Copy))
        Fail(failure, TInterruptedSaveText::tr("the copy %1 cannot be read").arg(ShownPath(save.Slot.Copy)));
    // In place, as the interrupted save wrote: the file keeps its inode and its other names. The save
    // finds the record and keeps the copy until the bytes are back, then removes both.
    TReplacingFile file(save.Target, failure, TTargetRule::WriteOver);
    file.Save(
        [&](QIODevice &device) {
            constexpr qint64 chunk = qint64(8) << 20;
            QByteArray buffer(qsizetype(std::min(chunk, std::max<qint64>(save.Size, 1))), Qt::Uninitialized);
            for (qint64 moved = 0; moved < save.Size;) {
                const qint64 n = std::min<qint64>(buffer.size(), save.Size - moved);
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
    const TSlotLock held = LockSaveSlot(
        save.Slot, TInterruptedSaveText::tr("Cannot discard the copy of %1").arg(ShownPath(save.File)));
    RemoveSaveSlot(save.Slot);
}

} // namespace tint
