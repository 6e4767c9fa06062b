#pragma once

#include <QFile>
#include <QString>

namespace tint {

// A path as the system's bytes, and back: UTF-8, with every byte that is not part of valid UTF-8
// carried as RawByteMark + byte (see TextEscape.h). Every byte string comes back exactly from
// NativePath(PathFromNative(bytes)); every open, check and rename in this unit goes through them.
QString PathFromNative(QByteArrayView native);
QByteArray NativePath(const QString &path);

// The message of a file that cannot be created, before the reason: "Cannot create file X".
QString CreateFailure(const QString &path);

// Opens the file at path for reading, the one way in for a file a user named: it must be a regular
// file or a link to one, decided before anything opens it (RequireRegularFile). Throws
// TintError("Cannot open file X: reason").
void OpenForReading(QFile &file, const QString &path);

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

// What a file looked like when it was last read or written, to notice changes made by others.
struct TFileStamp
{
    qint64 Size = -1; // -1: there was no such file
    qint64 ModifiedMs = 0;
    friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};
TFileStamp StampOf(const QString &path);

// A file written beside its target under a short name of its own, which replaces the target in one
// step on Commit. Until then the target is untouched; a file that is never committed is removed.
// The replacement keeps the owner, group and permission bits of the file it replaces, where the
// system lets it keep the owner.
class TReplacingFile
{
public:
    // Throws TintError("<failure>: <reason>") when no file can be created in the target's folder.
    TReplacingFile(const QString &target, const QString &failure);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile &) = delete;
    TReplacingFile &operator=(const TReplacingFile &) = delete;

    // Unbuffered, so that every short write is seen by the writer.
    QIODevice &Device() { return m_file; }
    // Flushes the data to the disk and puts the file in place of the target. Throws TintError
    // ("<failure>: <reason>") and leaves the target as it was when that cannot be done.
    void Commit();

private:
    bool OpenUnnamed();
    QString OpenNamed();
    void PlaceUnnamed();
    void KeepOwnerAndMode();

    QString m_target;
    QString m_failure;
    QString m_folder;
    QFile m_file;
    QString m_name; // of the named file, while it is there
    bool m_unnamed = false;
    bool m_committed = false;
};

} // namespace tint
