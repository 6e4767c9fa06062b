#include "FileAccess.h"

#include "colour/TintError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <exception>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace tint {

namespace {

namespace fs = std::filesystem;

QString tr(const char *text)
{
    return QCoreApplication::translate("TFileAccess", text);
}

fs::path FsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

[[noreturn]] void Fail(const QString &failure, const QString &reason)
{
    throw TintError(failure + QStringLiteral(": ") + reason);
}

QString ReasonOf(const std::error_code &code)
{
    return QString::fromLocal8Bit(code.message());
}

// Throws unless an existing path's type is a regular file; type is that of the link's target.
void RequireRegularType(fs::file_type type, const QString &failure)
{
    if (type == fs::file_type::regular)
        return;
    if (type == fs::file_type::directory)
        Fail(failure, tr("it is a folder"));
    Fail(failure, tr("it is not a regular file"));
}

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

QString ErrnoReason()
{
    return ReasonOf(std::error_code(errno, std::generic_category()));
}

bool Flushed(const QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

// Where the old bytes of a file saved in place wait: the user's cache folder, else the temporary one.
QStringList CopyFolders()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QStringList folders;
    if (!cache.isEmpty() && QDir().mkpath(cache + QStringLiteral("/tintbench")))
        folders << cache + QStringLiteral("/tintbench");
    return folders << QDir::tempPath();
}

// Named after the file it keeps, so that a user who finds it knows what it is.
QString CopyNameIn(const QString &folder, const QString &target)
{
    return QDir(folder).filePath(QFileInfo(target).fileName().left(64) + QLatin1Char('.') + RandomPiece());
}

// Copies every byte of from over the start of to; false when a read or write fails.
bool CopyBytes(QFileDevice &from, QFileDevice &to)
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
    }
}

// A folder that refuses new files to this user, though the file in it may be written.
bool FolderTakesNoNewFile(const QString &folder)
{
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0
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
    return ::stat(QFile::encodeName(target).constData(), &info) == 0 && info.st_nlink > 1;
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

#ifdef Q_OS_LINUX
TFileStamp StampOfStatus(const struct stat &info)
{
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}
#endif

} // namespace

void RequireRegularFile(const QString &path, const QString &failure)
{
    std::error_code code;
    const fs::file_status status = fs::status(FsPath(path), code);
    if (code)
        Fail(failure, ReasonOf(code));
    RequireRegularType(status.type(), failure);
}

QString SaveTargetOf(const QString &path, const QString &failure)
{
    const fs::path native = FsPath(path);
    std::error_code code;
    const fs::file_status status = fs::status(native, code);
    if (status.type() == fs::file_type::not_found) {
        // A link to a file that is not there yet writes that file, and the link stays.
        const QFileInfo info(path);
        return info.isSymLink() ? info.symLinkTarget() : path;
    }
    if (code)
        Fail(failure, ReasonOf(code));
    RequireRegularType(status.type(), failure);
    const QFileInfo info(path);
    if (!info.isWritable())
        Fail(failure, ReasonOf(std::make_error_code(std::errc::permission_denied)));
    return info.canonicalFilePath();
}

TFileStamp StampOf(const QString &path)
{
#ifdef Q_OS_LINUX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return StampOfStatus(info);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#endif
}

TFileStamp StampOf(const QFileDevice &file)
{
#ifdef Q_OS_LINUX
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return {};
    return StampOfStatus(info);
#else
    return {file.size(), file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() * 1000000};
#endif
}

TReplacingFile::TReplacingFile(const QString &target, const QString &failure)
    : m_target(target)
    , m_failure(failure)
    , m_folder(QFileInfo(target).absolutePath())
{
    const bool exists = QFileInfo::exists(target);
    if (exists && (HasOtherNames(target) || FolderTakesNoNewFile(m_folder))) {
        OpenInPlace();
        return;
    }
    if (!OpenReplacement())
        Fail(failure, m_file.errorString());
    if (exists && !GiveOldAttributes()) {
        DropReplacement();
        OpenInPlace();
    }
}

TReplacingFile::~TReplacingFile()
{
    // An unnamed file goes with its handle; a named one has to be removed. The target itself, when
    // written in place, stays whatever happens.
    if (!m_committed && !m_unnamed && !m_inPlace)
        m_file.remove();
    if (!m_keepCopy && !m_copy.fileName().isEmpty())
        m_copy.remove();
}

TSaveWay TReplacingFile::Save(const std::function<void(QIODevice &device)> &write, qint64 size)
{
    if (m_inPlace)
        return SaveInPlace(write, size);
    write(m_file);
    Commit();
    return TSaveWay::Replaced;
}

bool TReplacingFile::OpenReplacement()
{
    if (OpenUnnamed())
        return true;
    // NewOnly never takes over a file that is already there; a clash of random names is retried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_file.setFileName(TemporaryNameIn(m_folder));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!QFileInfo::exists(m_file.fileName()))
            break;
    }
    return false;
}

void TReplacingFile::DropReplacement()
{
    if (m_unnamed)
        m_file.close();
    else
        m_file.remove();
    m_unnamed = false;
}

// Gives the new file the old one's owner, group and extended attributes; false when the system does
// not let it have one of them. The permission bits follow on Commit, as writing may clear some.
bool TReplacingFile::GiveOldAttributes()
{
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(m_target);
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
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
// with nothing between the two calls: a save killed there leaves that name behind.
void TReplacingFile::PlaceUnnamed()
{
#ifdef O_TMPFILE
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    const QByteArray target = QFile::encodeName(m_target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = QFile::encodeName(TemporaryNameIn(m_folder));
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
    if (!Flushed(m_file))
        Fail(m_failure, ErrnoReason());
    KeepMode();
    if (m_unnamed) {
        PlaceUnnamed();
        m_committed = true;
        m_file.close();
        return;
    }
    m_file.close();
    std::error_code code;
    fs::rename(FsPath(m_file.fileName()), FsPath(m_target), code);
    if (code)
        Fail(m_failure, ReasonOf(code)); // the destructor removes the named file
    m_committed = true;
}

void TReplacingFile::KeepMode()
{
#ifdef Q_OS_UNIX
    // After the owner and the writes, which may both clear the set-user and set-group bits.
    struct stat old;
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0)
        ::fchmod(m_file.handle(), old.st_mode & 07777);
#else
    if (QFileInfo::exists(m_target))
        m_file.setPermissions(QFile::permissions(m_target));
#endif
}

// The target opened for writing over, without truncating: its old bytes stay until new ones cover them.
void TReplacingFile::OpenInPlace()
{
    m_file.setFileName(m_target);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        Fail(m_failure, m_file.errorString());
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
    m_copy.remove();
    return TSaveWay::InPlace;
}

void TReplacingFile::KeepOldBytes()
{
    for (const QString &folder : CopyFolders()) {
        m_copy.setFileName(CopyNameIn(folder, m_target));
        // Readable by this user alone: the old file may have been private to a group.
        if (m_copy.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            break;
    }
    if (!m_copy.isOpen())
        Fail(m_failure, tr("no copy of the old file can be made: %1").arg(m_copy.errorString()));
    if (!CopyBytes(m_file, m_copy) || !Flushed(m_copy))
        Fail(m_failure,
            tr("no copy of the old file can be made in %1: %2").arg(m_copy.fileName(), ErrnoReason()));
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
    if (!Flushed(m_file))
        Fail(m_failure, ErrnoReason());
}

// After a failed or cancelled write: the old bytes go back, and the failure travels on as it was.
// When they cannot go back, the copy stays and the error says where it is.
void TReplacingFile::PutOldBytesBack(const std::exception_ptr &failed)
{
    if (CopyBytes(m_copy, m_file) && m_file.resize(m_copy.size()) && Flushed(m_file)) {
        m_copy.remove();
        std::rethrow_exception(failed);
    }
    m_keepCopy = true;
    QString message = m_failure;
    try {
        std::rethrow_exception(failed);
    } catch (const TintError &error) {
        message = error.message();
    } catch (...) { }
    throw TintError(tr("%1; the old content could not be put back, and a copy of it is in %2")
                        .arg(message, QDir::toNativeSeparators(m_copy.fileName())));
}

} // namespace tint
