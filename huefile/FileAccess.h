#pragma once

#include <QFile>
#include <QString>

#include <functional>

namespace tint {

// Throws TintError("<failure>: <reason>") unless path names a regular file, directly or through
// symbolic links. Decided from the file's type alone, before anything opens it, so that a FIFO or a
// device can never block or feed the caller.
void RequireRegularFile(const QString &path, const QString &failure);

// The file a save to path writes: path itself, or the file a symbolic link at path points to, so
// that the link stays a link. A missing file is fine (it will be created); anything else that is
// not a regular file, a link loop, or an existing file we may not write throws
// TintError("<failure>: <reason>").
QString SaveTargetOf(const QString &path, const QString &failure);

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

// How a save put its bytes on the disk.
enum class TSaveWay
{
    Replaced, // a new file took the old one's place in one step
    InPlace, // the old file was written over, with its old bytes kept aside until the new ones were down
};

// The one way a file is saved. As a rule, a file written beside its target under a short name of
// its own, which replaces the target in one step once all of it is on the disk; until then the
// target is untouched. The replacement keeps the owner, group, permission bits and every extended
// attribute (ACLs among them) of the file it replaces. Where a new file cannot be all that (the
// folder takes no new file, the target has other hard links, its owner, group or an attribute
// cannot be given to a new file), the target is written over instead: its old bytes are first
// copied to the user's cache folder (else the temporary folder), and put back if the write fails.
class TReplacingFile
{
public:
    // Throws TintError("<failure>: <reason>") when the target can neither be replaced nor written.
    TReplacingFile(const QString &target, const QString &failure);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile &) = delete;
    TReplacingFile &operator=(const TReplacingFile &) = delete;

    // Writes the new content through write, which gets an unbuffered device (so that every short
    // write is seen) and throws when it cannot write it all; size is its length where known, or -1.
    // Then puts it on the disk in place of the target and says how. Whatever throws, the target
    // keeps its old content; when even putting the old bytes back fails, the TintError says where
    // the copy of them is.
    TSaveWay Save(const std::function<void(QIODevice &device)> &write, qint64 size = -1);

private:
    bool OpenReplacement();
    bool OpenUnnamed();
    void DropReplacement();
    bool GiveOldAttributes();
    void Commit();
    void PlaceUnnamed();
    void KeepMode();
    void OpenInPlace();
    TSaveWay SaveInPlace(const std::function<void(QIODevice &device)> &write, qint64 size);
    void KeepOldBytes();
    void Reserve(qint64 size);
    void FinishInPlace();
    [[noreturn]] void PutOldBytesBack(const std::exception_ptr &failed);

    QString m_target;
    QString m_failure;
    QString m_folder;
    QFile m_file; // the replacement, or the target itself when saving in place
    QFile m_copy; // the old bytes while saving in place
    bool m_unnamed = false;
    bool m_committed = false;
    bool m_inPlace = false;
    bool m_keepCopy = false;
};

} // namespace tint
