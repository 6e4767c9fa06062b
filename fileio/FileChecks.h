#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <system_error>

namespace tint {

struct TProgress;

// Makes a write past the file-size limit fail with EFBIG like any other write error, instead of
// ending the process by SIGXFSZ with the file half written and the user's edits gone. Both programs
// call it first.
void IgnoreFileSizeSignal();

// Throws TintError("<failure>: <reason>"), the form of every error of a file.
[[noreturn]] void Fail(const QString &failure, const QString &reason);
// The system's reason for the last failed call (errno), as text.
QString ErrnoReason();

// The message of a file that cannot be created, before the reason: "Cannot create file X".
QString CreateFailure(const QString &path);

// Opens the file at path for reading, the one way in for a file a user named: it must be a regular
// file or a link to one, decided before anything opens it (RequireRegularFile). Throws
// TintError("Cannot open file X: reason").
void OpenForReading(QFile &file, const QString &path);

// The whole of the file a user named, opened as OpenForReading does and read through ReadExactly,
// for a file that is taken in one piece (a picture, say). Throws their TintErrors. admit, when given,
// is shown the open file's size before anything is allocated for it, and throws to refuse a file
// too large to take in. With progress, the file is read a piece of ReadPieceBytes at a time: Total
// is set to the size before admit is called (which may set it larger, for work that follows the
// read), each piece adds its length to Done, and a cancel between pieces throws TintCancelled.
QByteArray ReadWholeFile(
    const QString &path, const std::function<void(qint64 size)> &admit = {}, TProgress *progress = nullptr);

// Bytes read between two looks at the progress: the read of a piece is well under a frame.
constexpr qint64 ReadPieceBytes = qint64(4) << 20;

// Reads exactly size bytes into data, going on after a short read: the one read loop for what is
// taken in from a file a user named (a table, a palette, a picture, a report's runs of blocks); only
// the copy a save in place keeps of a file's old bytes reads with a loop of its own (ReplacingFile),
// since it writes each piece as it reads it. moved and wanted place this read in a larger one for
// the message of a file that ends early, TintError("Cannot read file <path>: it ended after <bytes>
// of <wanted> bytes"); an error throws TintError("Cannot read file <path>: <reason>").
void ReadExactly(
    QIODevice &device, char *data, qint64 size, const QString &path, qint64 moved, qint64 wanted);

// Writes all of bytes to device, going on after a short write, the one write loop for a file a user
// named. When the device takes no more, throws TintError(failure(written, reason)): written counts
// the bytes of this call that went down, and the reason names a full disk only when the system said
// that space ran out.
void WriteAll(QIODevice &device, QByteArrayView bytes,
    const std::function<QString(qint64 written, const QString &reason)> &failure);

// Throws TintError("<failure>: it is the same file as <input>, ...") when output and input name one
// file, through links and hard links alike, so that a write cannot replace what it was made from.
void RequireOtherFile(const QString &output, const QString &input, const QString &failure);

// Throws TintError("<failure>: <reason>") unless path names a regular file, directly or through
// symbolic links. Decided from the file's type alone, before anything opens it, so that a FIFO or a
// device can never block or feed the caller. A name holding U+FFFD that names no file is refused
// with its own reason: it is what a file dialog makes of a name that is not valid text, and so
// stands for some other file.
void RequireRegularFile(const QString &path, const QString &failure);

// The file a save to path writes: path itself, or the file a symbolic link at path points to, so
// that the link stays a link. A missing file is fine (it will be created); anything else that is
// not a regular file, a link loop, an existing file we may not write, or a missing name holding
// U+FFFD (as RequireRegularFile) throws TintError("<failure>: <reason>").
QString SaveTargetOf(const QString &path, const QString &failure);

// Where the program keeps files of its own about a user's work (copies of old bytes, journals of
// unsaved edits), first choice first: "tintbench" in the user's cache folder, and where there is none
// a folder of this user's own in the temporary folder, since a name there that anyone could make first
// must not be trusted.
QStringList PrivateCacheFolders();
// Whether folder is one that only this user can have put files in: a folder itself (not a link to
// one) that this user owns, with no permission for group or others. What is read back from a
// private folder must pass this, since a name in the temporary folder can be made first by anyone.
// reason, when given, gets why not.
bool IsPrivateFolder(const QString &folder, QString *reason = nullptr);
// Makes folder (and the folders above it) when missing and takes group and other permission from
// it; false unless it is then a private folder as IsPrivateFolder says, with why not in reason.
bool MakePrivateFolder(const QString &folder, QString *reason = nullptr);

// Puts what was written to file on the disk (fsync); false with errno set when it cannot. The one
// flush for every file the program writes.
bool FlushToDisk(const QFileDevice &file);
// Opens one of the program's own files in a private folder (a copy, a record, a journal) for
// reading: never through a link, and only a regular file of this user's, since nobody else's bytes
// may be taken for what the program kept of the user's work. False when it cannot.
bool OpenOwnFile(QFile &file, const QString &path);
// Puts folder's entries (a file just made or renamed in it) on the disk; false with errno set.
bool FlushFolder(const QString &folder);

// What a file looked like when it was last read or written, to notice changes made by others.
struct TFileStamp
{
    qint64 Size = -1; // -1: there was no such file
    qint64 ModifiedNs = 0;
    friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};
TFileStamp StampOf(const QString &path);
// The same asked of an open file rather than of a name, which may by then name another file.
TFileStamp StampOf(const QFileDevice &file);

// What a read of a whole file saw of it: how it looked when the read began, and whether it looked
// otherwise when the read ended. A later save compares with Before, so that it also notices a
// change that was made while the file was being read.
struct TReadStamp
{
    TFileStamp Before;
    bool Changed = false;
};

// Throws TintError("Cannot save <path>: File too large") when size bytes (-1: not known) would pass
// the process's file-size limit, so that the limit is met before a file is touched rather than by a
// write midway, which would leave a save in place torn until the old bytes are back.
void RequireSizeWithinLimit(const QString &path, qint64 size);

// The system's words for an error code.
QString ReasonOf(const std::error_code &code);
// The folder a file is in, from the system's own idea of the current folder, byte for byte.
QString FolderOf(const QString &path);

} // namespace tint
