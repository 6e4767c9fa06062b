#include "FileAccess.h"

#include "TextEscape.h"
#include "colour/TintError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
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
    return fs::path(NativePath(path).toStdString());
#endif
}

QString PathOf(const fs::path &native)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(native.native());
#else
    return PathFromNative(native.native());
#endif
}

// The length of the well-formed UTF-8 sequence that bytes start with, or 0 when they start with none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype Utf8SequenceLength(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    const quint8 lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    quint8 low = 0x80; // the range of the second byte
    quint8 high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

[[noreturn]] void Fail(const QString &failure, const QString &reason)
{
    throw TintError(failure + QStringLiteral(": ") + reason);
}

QString ReasonOf(const std::error_code &code)
{
    return QString::fromLocal8Bit(code.message());
}

QString ReasonOfErrno()
{
    return ReasonOf(std::error_code(errno, std::generic_category()));
}

// A file dialog hands over a name that is not valid text with U+FFFD in place of its bytes: unless
// a file truly has that name, it stands for another one, which neither a read nor a write may take.
void RequireNameThatIsThere(const fs::path &native, const QString &path, const QString &failure)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return;
    std::error_code code;
    if (fs::symlink_status(native, code).type() == fs::file_type::not_found)
        Fail(failure,
            tr("no file has this name: its U+FFFD stands in for bytes that are not valid text, "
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
    return PathOf(target.is_absolute() ? target : native.parent_path() / target);
}

// The folder a file is in, from the system's own idea of the current folder, byte for byte.
QString FolderOf(const QString &path)
{
    std::error_code code;
    const fs::path absolute = fs::absolute(FsPath(path), code);
    return code ? QFileInfo(path).absolutePath() : PathOf(absolute.parent_path());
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

QString PathFromNative(QByteArrayView native)
{
    QString path;
    path.reserve(native.size());
    while (!native.isEmpty()) {
        qsizetype text = 0; // the run of valid UTF-8 at the start
        for (qsizetype n; text < native.size() && (n = Utf8SequenceLength(native.sliced(text))) > 0;)
            text += n;
        path += QString::fromUtf8(native.first(text));
        native = native.sliced(text);
        if (!native.isEmpty()) {
            path += QChar(char16_t(RawByteMark + quint8(native.front())));
            native = native.sliced(1);
        }
    }
    return path;
}

QByteArray NativePath(const QString &path)
{
    QByteArray native;
    native.reserve(path.size());
    qsizetype text = 0; // where the text since the last raw byte starts
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsRawByteAt(path, i))
            continue;
        native += QStringView(path).sliced(text, i - text).toUtf8();
        native += char(path[i].unicode() - RawByteMark);
        text = i + 1;
    }
    native += QStringView(path).sliced(text).toUtf8();
    return native;
}

QString CreateFailure(const QString &path)
{
    return tr("Cannot create file %1").arg(path);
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
    const QString failure = tr("Cannot open file %1").arg(path);
    RequireRegularFile(path, failure);
#ifdef Q_OS_UNIX
    // By descriptor, since Qt's own name encoding would lose the bytes that are not text. Should the
    // name be swapped for a FIFO since the check, O_NONBLOCK keeps the open from waiting for a
    // writer, and the type of what was opened is checked again; a regular file ignores the flag.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        Fail(failure, ReasonOfErrno());
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        Fail(failure, tr("it is not a regular file"));
    }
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

void RequireOtherFile(const QString &output, const QString &input, const QString &failure)
{
    std::error_code code; // a missing output, or input, is another file
    if (fs::equivalent(FsPath(output), FsPath(input), code))
        Fail(failure, tr("it is the same file as %1, which it would replace").arg(input));
}

QString SaveTargetOf(const QString &path, const QString &failure)
{
    const fs::path native = FsPath(path);
    RequireNameThatIsThere(native, path, failure);
    std::error_code code;
    const fs::file_status status = fs::status(native, code);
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
    const fs::path canonical = fs::canonical(native, code);
    if (code)
        Fail(failure, ReasonOf(code));
    return PathOf(canonical);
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
    , m_folder(FolderOf(target))
{
    if (OpenUnnamed())
        return;
    // A clash of random names is retried.
    QString reason;
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_name = TemporaryNameIn(m_folder);
        reason = OpenNamed();
        if (reason.isEmpty())
            return;
        std::error_code code;
        if (!fs::exists(FsPath(m_name), code))
            break;
    }
    Fail(failure, reason);
}

TReplacingFile::~TReplacingFile()
{
    // An unnamed file goes with its handle; a named one has to be removed.
    if (!m_committed && !m_name.isEmpty()) {
        m_file.close();
        std::error_code code;
        fs::remove(FsPath(m_name), code);
    }
}

// Creates the file m_name, never taking over one that is already there. Returns "" or the reason.
QString TReplacingFile::OpenNamed()
{
#ifdef Q_OS_UNIX
    // By descriptor, so that a folder name that is not valid text is kept exactly.
    const int fd = ::open(NativePath(m_name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return ReasonOfErrno();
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

// Where the system has them, a file without a name: a save that is killed midway leaves nothing
// behind, since the file only gets a name once all of it is on the disk.
bool TReplacingFile::OpenUnnamed()
{
#ifdef O_TMPFILE
    // The file is named later through /proc; without it, a named file it is.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        return false;
    const int fd = ::open(NativePath(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
    const QByteArray target = NativePath(m_target);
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
    fs::rename(FsPath(m_name), FsPath(m_target), code);
    if (code)
        Fail(m_failure, ReasonOf(code)); // the destructor removes the named file
    m_committed = true;
}

void TReplacingFile::KeepOwnerAndMode()
{
#ifdef Q_OS_UNIX
    struct stat old;
    if (::stat(NativePath(m_target).constData(), &old) != 0)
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
