#include "FileAccess.h"

#include "colour/TintError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// A name for the temporary file that stays short whatever the target's name, so that any name the
// file system accepts can be saved in place.
QString TemporaryNameIn(const QString &folder)
{
    const quint64 random = QRandomGenerator::global()->generate64();
    return QDir(folder).filePath(
        QStringLiteral(".tintbench-%1").arg(random & 0xffffffffffULL, 10, 36, QLatin1Char('0')));
}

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
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

TReplacingFile::TReplacingFile(const QString &target, const QString &failure)
    : m_target(target)
    , m_failure(failure)
    , m_folder(QFileInfo(target).absolutePath())
{
    if (OpenUnnamed())
        return;
    // NewOnly never takes over a file that is already there; a clash of random names is retried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_file.setFileName(TemporaryNameIn(m_folder));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return;
        if (!QFileInfo::exists(m_file.fileName()))
            break;
    }
    Fail(failure, m_file.errorString());
}

TReplacingFile::~TReplacingFile()
{
    // An unnamed file goes with its handle; a named one has to be removed.
    if (!m_committed && !m_unnamed)
        m_file.remove();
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

// Gives the unnamed file a short name of its own beside the target; returns that name.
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
#ifdef Q_OS_UNIX
    const bool synced = ::fsync(m_file.handle()) == 0;
#elif defined(Q_OS_WIN)
    const bool synced = ::_commit(m_file.handle()) == 0;
#else
    const bool synced = true;
#endif
    if (!synced)
        Fail(m_failure, ReasonOf(std::error_code(errno, std::generic_category())));
    KeepOwnerAndMode();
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

void TReplacingFile::KeepOwnerAndMode()
{
#ifdef Q_OS_UNIX
    struct stat old;
    if (::stat(QFile::encodeName(m_target).constData(), &old) != 0)
        return;
    // The owner first: changing it may clear the set-user and set-group bits that fchmod restores.
    // Only a privileged process may give a file away; anyone else keeps the mode alone.
    if (::fchown(m_file.handle(), old.st_uid, old.st_gid) != 0) [[maybe_unused]]
        const int grouped = ::fchown(m_file.handle(), uid_t(-1), old.st_gid);
    ::fchmod(m_file.handle(), old.st_mode & 07777);
#else
    if (QFileInfo::exists(m_target))
        m_file.setPermissions(QFile::permissions(m_target));
#endif
}

} // namespace tint
