/*
 * Holds the file checks and file access that reads and saves share: opening a named file only when
 * it is a regular file, reading it whole in pieces with progress and cancel, writing all bytes
 * with a reason that can name a full disk, finding the real file a save replaces, and making and
 * checking per-user cache folders. Failures throw TintError whose text is the caller's failure
 * text, a colon and a reason. On Unix, files are opened by descriptor from the name's native
 * bytes, and their type, and where it matters their owner, is checked again on the open
 * descriptor, since a name can change between the check and the open. File stamps pair the size
 * with the modification time in nanoseconds.
 */
#include "FileChecks.h"

#include "NativePath.h"
#include "base/Progress.h"
#include "base/TintError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace tint {

[[noreturn]] void Fail(const QString &failure, const QString &reason)
{
    throw TintError(failure + QStringLiteral(": ") + reason);
}

// Reads errno as it is at the call, so it must come before any other call that may change errno.
QString ErrnoReason()
{
    return QString::fromLocal8Bit(std::error_code(errno, std::generic_category()).message());
}

QString ReasonOf(const std::error_code &code)
{
    return QString::fromLocal8Bit(code.message());
}

QString FolderOf(const QString &path)
{
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(FsPath(path), code);
    // Falls back to QFileInfo's absolute path when std::filesystem cannot make the path absolute.
    return code ? QFileInfo(path).absolutePath() : PathOf(absolute.parent_path());
}

namespace {

namespace fs = std::filesystem;

// This file's texts, written TFileAccessText::tr("..."), where lupdate reads them with their context
// "TFileAccess".
struct TFileAccessText
{
    Q_DECLARE_TR_FUNCTIONS(TFileAccess)
};

// A file dialog hands over a name that is not valid text with U+FFFD in place of its bytes: unless
// a file truly has that name, it stands for another one, which neither a read nor a write may take.
void RequireNameThatIsThere(const fs::path &native, const QString &path, const QString &failure)
{
    // Names without U+FFFD pass without touching the file system.
    if (!path.contains(QChar::ReplacementCharacter))
        return;
    std::error_code code;
    if (fs::symlink_status(native, code).type() == fs::file_type::not_found)
        Fail(failure,
            TFileAccessText::tr(
                "no file has this name: its U+FFFD stands in for bytes that are not valid text, "
                "so the name cannot reach the file; rename the file"));
}

// A link that points nowhere yet: its target, relative to the link's folder; "" for anything else.
QString DanglingTargetOf(const fs::path &native)
{
    std::error_code code;
    if (!fs::is_symlink(fs::symlink_status(native, code)))
        return {};
    const fs::path target = fs::read_symlink(native, code);
    if (code)
        return {};
    // A relative target is taken from the link's folder: a link /a/b/l pointing to ../c gives
    // /a/b/../c, not normalised.
    return PathOf(target.is_absolute() ? target : native.parent_path() / target);
}

bool MayWrite(const fs::path &native)
{
#ifdef Q_OS_UNIX
    return ::access(native.c_str(), W_OK) == 0;
#else
    return QFileInfo(PathOf(native)).isWritable();
#endif
}

// Throws unless an existing path's type is a regular file; type is that of the link's target.
void RequireRegularType(fs::file_type type, const QString &failure)
{
    if (type == fs::file_type::regular)
        return;
    if (type == fs::file_type::directory)
        Fail(failure, TFileAccessText::tr("it is a folder"));
    Fail(failure, TFileAccessText::tr("it is not a regular file"));
}

#ifdef Q_OS_LINUX
TFileStamp StampOfStatus(const struct stat &info)
{
    // Seconds times a billion plus nanoseconds: 2 s and 5 ns give 2000000005.
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}
#endif

// The reason a write failed. Only the system's word that space ran out names a full disk.
QString WriteFailureReason(const QIODevice &device, int code)
{
    const QString reason = device.errorString();
    // EDQUOT is counted only where the platform defines it.
    const bool full = code == ENOSPC || code == EFBIG
#ifdef EDQUOT
        || code == EDQUOT
#endif
        ;
    if (full)
        return TFileAccessText::tr("the disk may be full: %1").arg(reason);
    return reason.isEmpty() ? TFileAccessText::tr("unknown error") : reason;
}

} // namespace

// With SIGXFSZ ignored, a write past the process's file-size limit fails with EFBIG instead of
// ending the process, and WriteFailureReason then reports it as a disk that may be full.
void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void RequireSizeWithinLimit(const QString &path, qint64 size)
{
#ifdef Q_OS_UNIX
    struct rlimit limit;
    // Returns quietly for a negative size, a failed getrlimit, no limit, or a size within the soft
    // limit; only the soft limit is compared. Off Unix it never throws.
    if (size < 0 || ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || rlim_t(size) <= limit.rlim_cur)
        return;
    throw TintError(TFileAccessText::tr("Cannot save %1: %2")
                        .arg(path, ReasonOf(std::make_error_code(std::errc::file_too_large))));
#else
    Q_UNUSED(path)
    Q_UNUSED(size)
#endif
}

void ReadExactly(QIODevice &device, char *data, qint64 size, const QString &path, qint64 moved, qint64 wanted)
{
    // Loops because a read may return fewer bytes than asked. The end message counts from the
    // start of the file: with moved 1000, 200 bytes read in this call and wanted 5000, it says it
    // ended after 1200 of 5000 bytes.
    for (qint64 read = 0; read < size;) {
        const qint64 n = device.read(data + read, size - read);
        if (n < 0)
            throw TintError(TFileAccessText::tr("Cannot read file %1: %2").arg(path, device.errorString()));
        if (n == 0) {
            throw TintError(TFileAccessText::tr("Cannot read file %1: it ended after %2 of %3 bytes")
                                .arg(path)
                                .arg(moved + read)
                                .arg(wanted));
        }
        read += n;
    }
}

void WriteAll(QIODevice &device, QByteArrayView bytes,
    const std::function<QString(qint64 written, const QString &reason)> &failure)
{
    for (qint64 written = 0; written < bytes.size();) {
        // errno is cleared before each write so that the code read just after it belongs to that
        // write; a leftover value could otherwise make a failure look like a full disk.
        errno = 0;
        const qint64 n = device.write(bytes.data() + written, bytes.size() - written);
        const int code = errno;
        // A write that takes nothing counts as a failure too, so the loop cannot spin without
        // progress.
        if (n <= 0)
            throw TintError(failure(written, WriteFailureReason(device, code)));
        written += n;
    }
}

QString CreateFailure(const QString &path)
{
    return TFileAccessText::tr("Cannot create file %1").arg(path);
}

void RequireRegularFile(const QString &path, const QString &failure)
{
    const fs::path native = FsPath(path);
    RequireNameThatIsThere(native, path, failure);
    std::error_code code;
    const fs::file_status status = fs::status(native, code);
    if (code)
        Fail(failure, ReasonOf(code));
    RequireRegularType(status.type(), failure);
}

void OpenForReading(QFile &file, const QString &path)
{
    const QString failure = TFileAccessText::tr("Cannot open file %1").arg(path);
    // The name is checked before the open, so a folder or missing file gets its own reason rather
    // than an open error.
    RequireRegularFile(path, failure);
#ifdef Q_OS_UNIX
    // By descriptor, since Qt's own name encoding would lose the bytes that are not text. Should the
    // name be swapped for a FIFO since the check, O_NONBLOCK keeps the open from waiting for a
    // writer, and the type of what was opened is checked again; a regular file ignores the flag.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        Fail(failure, ErrnoReason());
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        Fail(failure, TFileAccessText::tr("it is not a regular file"));
    }
    // Once the open succeeds QFile owns the descriptor and closes it; on failure it is closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Fail(failure, file.errorString());
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail(failure, file.errorString());
#endif
}

QByteArray ReadWholeFile(
    const QString &path, const std::function<void(qint64 size)> &admit, TProgress *progress)
{
    QFile file;
    OpenForReading(file, path);
    // The size is taken once, after opening: a file that grows later is read only up to it, and
    // one that shrinks makes ReadExactly throw.
    const qint64 size = file.size();
    StartProgress(progress, size);
    // admit runs after StartProgress, so it may refuse the file before any memory is allocated, or
    // start the progress again with a larger total, as ReadPicture does with twice the size.
    if (admit)
        admit(size);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qint64 read = 0; read < size;) {
        // A cancel is heard before each piece, so it never interrupts a read midway.
        CheckCancel(progress);
        const qint64 piece = std::min(size - read, ReadPieceBytes);
        ReadExactly(file, bytes.data() + read, piece, path, read, size);
        read += piece;
        Advance(progress, piece);
    }
    return bytes;
}

void RequireOtherFile(const QString &output, const QString &input, const QString &failure)
{
    std::error_code code; // a missing output, or input, is another file
    if (fs::equivalent(FsPath(output), FsPath(input), code))
        Fail(failure, TFileAccessText::tr("it is the same file as %1, which it would replace").arg(input));
}

QStringList PrivateCacheFolders()
{
    QStringList folders;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        folders << cache + QStringLiteral("/tintbench");
#ifdef Q_OS_UNIX
    // The temporary folder carries the effective user id, so different users on one machine get
    // different folders.
    folders << QDir::tempPath() + QStringLiteral("/tintbench-%1").arg(::geteuid());
#else
    folders << QDir::tempPath() + QStringLiteral("/tintbench");
#endif
    return folders;
}

namespace {

#ifdef Q_OS_UNIX
// Looks at folder itself, not through a link; "" when it is a folder of this user's own, else why not.
QString NotOwnFolderReason(const QString &folder, struct stat &info)
{
    // lstat judges the name itself, so a link, even to a folder of our own, is refused as not a
    // folder.
    if (::lstat(NativePath(folder).constData(), &info) != 0)
        return ErrnoReason();
    if (!S_ISDIR(info.st_mode))
        return TFileAccessText::tr("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
    if (info.st_uid != ::geteuid())
        return TFileAccessText::tr("%1 belongs to another user").arg(QDir::toNativeSeparators(folder));
    return {};
}
#endif

bool Refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool IsPrivateFolder(const QString &folder, QString *reason)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (const QString why = NotOwnFolderReason(folder, info); !why.isEmpty())
        return Refuse(reason, why);
    // Any group or other permission bit refuses the folder, reading included: mode 0755 is
    // refused, 0700 accepted.
    if ((info.st_mode & 077) != 0)
        return Refuse(
            reason, TFileAccessText::tr("%1 may be written by others").arg(QDir::toNativeSeparators(folder)));
#else
    if (!QFileInfo(folder).isDir())
        return Refuse(
            reason, TFileAccessText::tr("%1 is not a folder").arg(QDir::toNativeSeparators(folder)));
#endif
    return true;
}

bool MakePrivateFolder(const QString &folder, QString *reason)
{
    // mkpath also succeeds when the folder is already there, so an existing folder goes through
    // the same checks.
    if (!QDir().mkpath(folder))
        return Refuse(reason, TFileAccessText::tr("%1 cannot be made").arg(QDir::toNativeSeparators(folder)));
#ifdef Q_OS_UNIX
    // Owner and type first: a folder of another user's, or a link, must not be made private to us.
    struct stat info;
    if (const QString why = NotOwnFolderReason(folder, info); !why.isEmpty())
        return Refuse(reason, why);
    if (::chmod(NativePath(folder).constData(), 0700) != 0)
        return Refuse(reason, ErrnoReason());
#endif
    // Checked again after the chmod, so the result reflects the mode the folder has now.
    return IsPrivateFolder(folder, reason);
}

bool OpenOwnFile(QFile &file, const QString &path)
{
#ifdef Q_OS_UNIX
    // O_NOFOLLOW makes the open fail when the last part of the name is a link; the file must then
    // be regular and owned by the effective user. Every refusal returns false with no reason.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
#endif
}

bool FlushToDisk(const QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    // Platforms with neither call report success without flushing.
    return true;
#endif
}

bool FlushFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    // errno is kept across close, so a caller can still read the reason fsync failed.
    const int code = errno;
    ::close(fd);
    errno = code;
    return flushed;
#else
    Q_UNUSED(folder)
    return true;
#endif
}

QString SaveTargetOf(const QString &path, const QString &failure)
{
    const fs::path native = FsPath(path);
    RequireNameThatIsThere(native, path, failure);
    std::error_code code;
    const fs::file_status status = fs::status(native, code);
    // A missing file is handled before the error code is looked at: a dangling link yields its
    // target, anything else the path as given.
    if (status.type() == fs::file_type::not_found) {
        // A link to a file that is not there yet writes that file, and the link stays.
        const QString target = DanglingTargetOf(native);
        return target.isEmpty() ? path : target;
    }
    if (code)
        Fail(failure, ReasonOf(code));
    RequireRegularType(status.type(), failure);
    if (!MayWrite(native))
        Fail(failure, ReasonOf(std::make_error_code(std::errc::permission_denied)));
    // Links and dots are resolved so the replacing save writes the real file and a link to it
    // stays a link.
    const fs::path canonical = fs::canonical(native, code);
    if (code)
        Fail(failure, ReasonOf(code));
    return PathOf(canonical);
}

TFileStamp StampOf(const QString &path)
{
#ifdef Q_OS_LINUX
    struct stat info;
    // An empty stamp stands for a file that cannot be looked at.
    if (::stat(NativePath(path).constData(), &info) != 0)
        return {};
    return StampOfStatus(info);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // The time has millisecond precision here, scaled to nanoseconds, so its last six digits are
    // zero.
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

} // namespace tint
