#include "ReplacingFile.h"

#include "FileChecks.h"
#include "NativePath.h"
#include "base/TintError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace tint {

namespace {

namespace fs = std::filesystem;

// This file's texts, written TFileAccessText::tr("..."), where lupdate reads them with their context
// "TFileAccess".
struct TFileAccessText
{
    Q_DECLARE_TR_FUNCTIONS(TFileAccess)
};

QString RandomPiece()
{
    const quint64 random = QRandomGenerator::global()->generate64();
    return QStringLiteral("%1").arg(random & 0xffffffffffULL, 10, 36, QLatin1Char('0'));
}

// A name for the temporary file that stays short whatever the target's name, so that any name the
// file system accepts can be saved in place.
QString TemporaryNameIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral(".tintbench-") + RandomPiece());
}

// Copies every byte of from over the start of to, adding them to hash when given; false when a read
// or write fails.
bool CopyBytes(QFileDevice &from, QFileDevice &to, QCryptographicHash *hash = nullptr)
{
    constexpr qint64 chunk = qint64(8) << 20;
    if (!from.seek(0) || !to.seek(0))
        return false;
    QByteArray buffer(std::min(chunk, std::max<qint64>(from.size(), 1)), Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0 || to.write(buffer.constData(), n) != n)
            return false;
        if (hash)
            hash->addData(QByteArrayView(buffer.constData(), n));
    }
}

// The permission bits a file made now gets: 0666 without the bits of the umask. Read from /proc where
// it is, since setting the umask to read it changes it for every thread for that moment.
mode_t NewFileMode()
{
#ifdef Q_OS_UNIX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            bool ok = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
#else
    return 0666;
#endif
}

// The reason a name taken by another file refuses a create.
QString ExistsReason()
{
    return TFileAccessText::tr("it already exists");
}

// A folder that refuses new files to this user, though the file in it may be written.
bool FolderTakesNoNewFile(const QString &folder)
{
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, NativePath(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0
        && errno == EACCES;
#else
    Q_UNUSED(folder)
    return false;
#endif
}

// A file with other hard links, whose other names would keep the old bytes if a new file took its place.
bool HasOtherNames(const QString &target)
{
#ifdef Q_OS_UNIX
    struct stat info;
    return ::stat(NativePath(target).constData(), &info) == 0 && info.st_nlink > 1;
#else
    Q_UNUSED(target)
    return false;
#endif
}

#ifdef Q_OS_LINUX
// The names a list call (listxattr, flistxattr) gives; none where the file system keeps no attributes.
template<class List> QList<QByteArray> AttributeNames(List list)
{
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t got = list(names.data(), std::size_t(size));
        if (got >= 0) {
            names.truncate(got);
            QList<QByteArray> split = names.split('\0');
            split.removeAll(QByteArray());
            return split;
        }
        if (errno != ERANGE) // ERANGE: the list grew in between
            return {};
    }
}

// The value of one attribute, or false when this user may not read it.
bool ReadAttribute(const QByteArray &path, const QByteArray &name, QByteArray &value)
{
    for (;;) {
        const ssize_t size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got = ::getxattr(path.constData(), name.constData(), value.data(), std::size_t(size));
        if (got >= 0) {
            value.truncate(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Gives the open file exactly the attributes of the file at from that can be read, and no others
// (a new file may have been given an ACL by its folder); false when the system refuses one.
bool CopyAttributes(const QByteArray &from, int to)
{
    const QList<QByteArray> names = AttributeNames(
        [&](char *list, std::size_t size) { return ::listxattr(from.constData(), list, size); });
    QByteArray value;
    for (const QByteArray &name : names) {
        if (ReadAttribute(from, name, value)
            && ::fsetxattr(to, name.constData(), value.constData(), std::size_t(value.size()), 0) != 0)
            return false;
    }
    const QList<QByteArray> given
        = AttributeNames([&](char *list, std::size_t size) { return ::flistxattr(to, list, size); });
    for (const QByteArray &name : given) {
        if (!names.contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    }
    return true;
}
#endif

} // namespace

TReplacingFile::TReplacingFile(const QString &target, const QString &failure, TTargetRule rule)
    : m_target(target)
    , m_failure(failure)
    , m_folder(FolderOf(target))
    , m_rule(rule)
{
    std::error_code code;
    const bool exists = fs::exists(FsPath(target), code);
    if (exists && rule == TTargetRule::MustBeNew)
        Fail(failure, ExistsReason());
    if (exists
        && (rule == TTargetRule::WriteOver || HasOtherNames(target) || FolderTakesNoNewFile(m_folder))) {
        OpenInPlace();
        return;
    }
    const QString reason = OpenReplacement();
    if (!reason.isEmpty())
        Fail(failure, reason);
    if (exists && !GiveOldAttributes()) {
        DropReplacement();
        OpenInPlace();
    }
}

TReplacingFile::~TReplacingFile()
{
    // An unnamed file goes with its handle; a named one has to be removed. The target itself, when
    // written in place, stays whatever happens.
    if (!m_committed && !m_inPlace)
        DropReplacement();
    m_copy.close();
    if (!m_keepCopy && !m_slot.Copy.isEmpty())
        RemoveSaveSlot(m_slot);
}

TSaveWay TReplacingFile::Save(const std::function<void(QIODevice &device)> &write, qint64 size)
{
    RequireSizeWithinLimit(m_target, size);
    if (m_inPlace)
        return SaveInPlace(write, size);
    write(m_file);
    Commit();
    return TSaveWay::Replaced;
}

// Opens the file that will replace the target: unnamed where the system can, else under a random
// name, a clash of which is retried. Returns "" or the reason.
QString TReplacingFile::OpenReplacement()
{
    if (OpenUnnamed())
        return {};
    QString reason;
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_name = TemporaryNameIn(m_folder);
        reason = OpenNamed();
        if (reason.isEmpty())
            return {};
        std::error_code code;
        if (!fs::exists(FsPath(m_name), code))
            break;
    }
    m_name.clear();
    return reason;
}

// Creates the file m_name, never taking over one that is already there. Returns "" or the reason.
QString TReplacingFile::OpenNamed()
{
#ifdef Q_OS_UNIX
    // By descriptor, so that a folder name that is not valid text is kept exactly.
    // Readable by this user alone until it is whole: KeepMode gives it its mode at the end.
    const int fd = ::open(NativePath(m_name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return ErrnoReason();
    if (m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return {};
    ::close(fd);
    ::unlink(NativePath(m_name).constData());
#else
    m_file.setFileName(m_name);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return {};
#endif
    return m_file.errorString();
}

// Closes the replacement and, when it has a name, removes it.
void TReplacingFile::DropReplacement()
{
    m_file.close();
    if (!m_name.isEmpty()) {
        std::error_code code;
        fs::remove(FsPath(m_name), code);
        m_name.clear();
    }
    m_unnamed = false;
}

// Gives the new file the old one's owner, group and extended attributes; false when the system does
// not let it have one of them. The permission bits follow on Commit, as writing may clear some.
bool TReplacingFile::GiveOldAttributes()
{
#ifdef Q_OS_UNIX
    const QByteArray target = NativePath(m_target);
    struct stat old;
    struct stat given;
    if (::stat(target.constData(), &old) != 0)
        return true; // gone meanwhile: nothing to keep
    // Only a privileged process may give a file away; a file that already has both is fine too.
    if (::fchown(m_file.handle(), old.st_uid, old.st_gid) != 0
        && (::fstat(m_file.handle(), &given) != 0 || given.st_uid != old.st_uid
            || given.st_gid != old.st_gid))
        return false;
#endif
#ifdef Q_OS_LINUX
    return CopyAttributes(target, m_file.handle());
#else
    return true;
#endif
}

// Where the system has them, a file without a name: a save that is killed midway leaves nothing
// behind, since the file only gets a name once all of it is on the disk.
bool TReplacingFile::OpenUnnamed()
{
#ifdef O_TMPFILE
    // The file is named later through /proc; without it, a named file it is.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        return false;
    const int fd = ::open(NativePath(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    m_unnamed = true;
    return true;
#else
    return false;
#endif
}

// Gives the unnamed file a short name beside the target and puts it in the target's place at once,
// with nothing between the two calls: a save killed there leaves that name behind. A create links it
// under the target's name itself, which fails when a file has taken the name meanwhile.
void TReplacingFile::PlaceUnnamed()
{
#ifdef O_TMPFILE
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    const QByteArray target = NativePath(m_target);
    if (m_rule == TTargetRule::MustBeNew) {
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0
            || (errno != EEXIST
                && ::linkat(m_file.handle(), "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0))
            return;
        Fail(m_failure, errno == EEXIST ? ExistsReason() : ErrnoReason());
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = NativePath(TemporaryNameIn(m_folder));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0
            || ::linkat(m_file.handle(), "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0) {
            if (::rename(name.constData(), target.constData()) == 0)
                return;
            const int code = errno;
            ::unlink(name.constData());
            errno = code;
            break;
        }
        if (errno != EEXIST)
            break;
    }
#endif
    Fail(m_failure, ReasonOf(std::error_code(errno, std::generic_category())));
}

void TReplacingFile::Commit()
{
    if (!FlushToDisk(m_file))
        Fail(m_failure, ErrnoReason());
    KeepMode();
    if (m_unnamed) {
        PlaceUnnamed();
        m_committed = true;
        m_file.close();
        return;
    }
    m_file.close();
    PlaceNamed();
    m_committed = true;
}

// Moves the named file into the target's place; the destructor removes it when that fails. A create
// never replaces: where the system cannot rename without replacing, the file is linked under the
// target's name (which fails when it is taken) and its own name removed.
void TReplacingFile::PlaceNamed()
{
    if (m_rule != TTargetRule::MustBeNew) {
        std::error_code code;
        fs::rename(FsPath(m_name), FsPath(m_target), code);
        if (code)
            Fail(m_failure, ReasonOf(code));
        return;
    }
#ifdef Q_OS_LINUX
    const QByteArray name = NativePath(m_name);
    const QByteArray target = NativePath(m_target);
    if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        m_name.clear();
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        Fail(m_failure, errno == EEXIST ? ExistsReason() : ErrnoReason());
#endif
#ifdef Q_OS_UNIX
    if (::link(NativePath(m_name).constData(), NativePath(m_target).constData()) != 0)
        Fail(m_failure, errno == EEXIST ? ExistsReason() : ErrnoReason());
    DropReplacement(); // removes the name it had, which the target keeps
#else
    std::error_code code;
    if (fs::exists(FsPath(m_target), code))
        Fail(m_failure, ExistsReason());
    fs::rename(FsPath(m_name), FsPath(m_target), code);
    if (code)
        Fail(m_failure, ReasonOf(code));
#endif
}

void TReplacingFile::KeepMode()
{
#ifdef Q_OS_UNIX
    // After the owner and the writes, which may both clear the set-user and set-group bits. A file
    // with no target gets the mode that any new file would have.
    struct stat old;
    const bool exists
        = m_rule != TTargetRule::MustBeNew && ::stat(NativePath(m_target).constData(), &old) == 0;
    ::fchmod(m_file.handle(), exists ? old.st_mode & 07777 : NewFileMode());
#else
    if (QFileInfo::exists(m_target))
        m_file.setPermissions(QFile::permissions(m_target));
#endif
}

// The target opened for writing over, without truncating: its old bytes stay until new ones cover them.
void TReplacingFile::OpenInPlace()
{
#ifdef Q_OS_UNIX
    // By descriptor, so that a name that is not valid text is kept exactly.
    const int fd = ::open(NativePath(m_target).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        Fail(m_failure, ErrnoReason());
    if (!m_file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Fail(m_failure, m_file.errorString());
    }
#else
    m_file.setFileName(m_target);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        Fail(m_failure, m_file.errorString());
#endif
    m_inPlace = true;
}

// Nothing of the target is written before a whole copy of it is on the disk, and the copy is removed
// only after the new bytes are.
TSaveWay TReplacingFile::SaveInPlace(const std::function<void(QIODevice &device)> &write, qint64 size)
{
    KeepOldBytes();
    Reserve(size);
    try {
        if (!m_file.seek(0))
            Fail(m_failure, m_file.errorString());
        write(m_file);
        FinishInPlace();
    } catch (...) {
        PutOldBytesBack(std::current_exception());
    }
    m_copy.close();
    RemoveSaveSlot(m_slot);
    m_keepCopy = false;
    m_slotLock = {};
    return TSaveWay::InPlace;
}

// Puts a whole copy of the old bytes and its record on the disk before anything of the target is
// written over, holding the slot for the whole save so that no other save, restore or discard of this
// file runs beside it. Where an earlier save of this very file (the one opened) was interrupted, the
// file may be torn and the copy it left is its last whole version: that copy and record stay as they
// are, for this save too. A record of a file that has since been replaced or removed is the user's
// to discard, so such a save fails rather than take its slot.
void TReplacingFile::KeepOldBytes()
{
    // The slot is this save's to clear only once it holds the lock and the record there is its own.
    const TSaveSlot slot = SaveSlotFor(m_target, m_failure);
    m_slotLock = LockSaveSlot(slot, m_failure);
    const std::optional<TInterruptedSave> earlier = RecordInSlot(slot, m_target);
    if (earlier && !IsOpenFile(*earlier))
        Fail(m_failure,
            TFileAccessText::tr(
                "it has been replaced since an earlier save of it was interrupted; its old contents stay in "
                "%1")
                .arg(QDir::toNativeSeparators(slot.Copy)));
    m_slot = slot;
    if (earlier) {
        m_keepCopy = true;
        m_copy.setFileName(m_slot.Copy);
        if (!m_copy.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            Fail(m_failure,
                TFileAccessText::tr("the copy of the old file, %1, cannot be read: %2")
                    .arg(m_slot.Copy, m_copy.errorString()));
        return;
    }
    RemoveSaveSlot(m_slot); // what an earlier save of another file under this name left
    m_copy.setFileName(m_slot.Copy);
    // Readable by this user alone: the old file may have been private to a group.
    if (!m_copy.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        Fail(m_failure,
            TFileAccessText::tr("no copy of the old file can be made: %1").arg(m_copy.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!CopyBytes(m_file, m_copy, &hash) || !FlushToDisk(m_copy))
        Fail(m_failure,
            TFileAccessText::tr("no copy of the old file can be made in %1: %2")
                .arg(m_copy.fileName(), ErrnoReason()));
    WriteSaveRecord(m_slot, m_target, m_copy.size(), hash.result().toHex(), m_failure);
}

// Whether save is the record of the file this save opened, by its device and inode as the open
// descriptor has them: a name may by now stand for another file.
bool TReplacingFile::IsOpenFile(const TInterruptedSave &save) const
{
#ifdef Q_OS_UNIX
    struct stat info;
    return ::fstat(m_file.handle(), &info) == 0 && quint64(info.st_dev) == save.Device
        && quint64(info.st_ino) == save.Inode;
#else
    return save.Fate == TInterruptedSave::TFate::Interrupted;
#endif
}

// Claims the disk space for size bytes before the first old byte is written over, so that a full
// disk is found while the target is still whole.
void TReplacingFile::Reserve(qint64 size)
{
#ifdef Q_OS_LINUX
    if (size > 0 && ::fallocate(m_file.handle(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        Fail(m_failure, ErrnoReason());
#else
    Q_UNUSED(size)
#endif
}

// Cuts the old bytes that the new content did not reach and puts everything on the disk.
void TReplacingFile::FinishInPlace()
{
    if (!m_file.resize(m_file.pos()))
        Fail(m_failure, m_file.errorString());
    if (!FlushToDisk(m_file))
        Fail(m_failure, ErrnoReason());
}

// After a failed or cancelled write: the old bytes go back, and the failure travels on as it was.
// When they cannot go back, the copy stays and the error says where it is.
void TReplacingFile::PutOldBytesBack(const std::exception_ptr &failed)
{
    if (CopyBytes(m_copy, m_file) && m_file.resize(m_copy.size()) && FlushToDisk(m_file)) {
        m_copy.close();
        RemoveSaveSlot(m_slot);
        m_keepCopy = false;
        m_slotLock = {};
        std::rethrow_exception(failed);
    }
    m_keepCopy = true;
    m_slotLock = {};
    QString message = m_failure;
    try {
        std::rethrow_exception(failed);
    } catch (const TintError &error) {
        message = error.message();
    } catch (...) { }
    throw TintError(
        TFileAccessText::tr("%1; the old content could not be put back, and a copy of it is in %2")
            .arg(message, QDir::toNativeSeparators(m_copy.fileName())));
}

} // namespace tint
