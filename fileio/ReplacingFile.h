#pragma once

#include "InterruptedSave.h"

#include <QFile>
#include <QString>

#include <exception>
#include <functional>

namespace tint {

// How a save put its bytes on the disk.
enum class TSaveWay
{
    Replaced, // a new file took the old one's place in one step
    InPlace, // the old file was written over, with its old bytes kept aside until the new ones were down
};

// What a save may do to the file it is given.
enum class TTargetRule
{
    MayReplace, // the usual save: a new file takes the old one's place
    MustBeNew, // a create: fails with "it already exists" if a file has the name, however late it came
    WriteOver, // always in place, where the file must keep its inode and its other names
};

// The one way a file is saved. As a rule, a file written beside its target under a short name of
// its own, which replaces the target in one step once all of it is on the disk; until then the
// target is untouched. The replacement keeps the owner, group, permission bits and every extended
// attribute (ACLs among them) of the file it replaces. Where a new file cannot be all that (the
// folder takes no new file, the target has other hard links, its owner, group or an attribute
// cannot be given to a new file), the target is written over instead: its old bytes are first
// copied to the user's cache folder (else the temporary folder) with a record of it (see
// InterruptedSave.h), and put back if the write fails. The new file is readable by this user alone
// until its last byte is written; it then gets the target's mode, or that of any new file.
class TReplacingFile
{
public:
    // Throws TintError("<failure>: <reason>") when the target can neither be replaced nor written, and
    // with MustBeNew when it is there already.
    TReplacingFile(const QString &target, const QString &failure, TTargetRule rule = TTargetRule::MayReplace);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile &) = delete;
    TReplacingFile &operator=(const TReplacingFile &) = delete;

    // Writes the new content through write, which gets an unbuffered device (so that every short
    // write is seen) and throws when it cannot write it all; size is its length where known, or -1.
    // Then puts it on the disk in place of the target and says how. Whatever throws, the target
    // keeps its old content; when even putting the old bytes back fails, the TintError says where
    // the copy of them is. A size past the file-size limit is refused before anything is written,
    // with TintError("Cannot save <target>: File too large").
    TSaveWay Save(const std::function<void(QIODevice &device)> &write, qint64 size = -1);

private:
    QString OpenReplacement();
    bool OpenUnnamed();
    QString OpenNamed();
    void DropReplacement();
    bool GiveOldAttributes();
    void Commit();
    void PlaceUnnamed();
    void PlaceNamed();
    void KeepMode();
    void OpenInPlace();
    TSaveWay SaveInPlace(const std::function<void(QIODevice &device)> &write, qint64 size);
    void KeepOldBytes();
    bool IsOpenFile(const TInterruptedSave &save) const;
    void Reserve(qint64 size);
    void FinishInPlace();
    [[noreturn]] void PutOldBytesBack(const std::exception_ptr &failed);

    QString m_target;
    QString m_failure;
    QString m_folder;
    QFile m_file; // the replacement, or the target itself when saving in place
    QString m_name; // of the named replacement, while it is there
    QFile m_copy; // the old bytes while saving in place
    TSaveSlot m_slot; // where the copy and its record are, while saving in place
    TSlotLock m_slotLock; // held from the copy until the slot is cleared; after m_slot, so released first
    TTargetRule m_rule;
    bool m_unnamed = false;
    bool m_committed = false;
    bool m_inPlace = false;
    bool m_keepCopy = false; // the copy stays: the file may be torn
};

} // namespace tint
