#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tint {

// A save in place cannot be atomic: a save killed midway leaves a file that holds part of each
// version. So that this is never met unknowingly, the save first puts a whole copy of the old bytes
// and a small record of it (the file's path, device and inode, old size and checksum, the time) in
// the user's cache folder, and removes both once the new bytes are on the disk. What is left of them
// is found again from the file's path alone, and put back or let go here.

// Where a save in place of one file keeps its copy and record: named from the hash of the file's
// canonical path, so that every save of that file reuses the one place and copies never pile up.
struct TSaveSlot
{
    QString Copy;
    QString Record;
    QString Lock; // there while a save in place of the file holds it (or left by one that was killed)
    // The record again, named from the file's device and inode, so that a look through another hard
    // link of the file finds it too; empty for a file that is not there.
    QString Alias;
};

// The hold of one save in place on its slot, so that no other save, restore or discard of that file
// runs beside it and a look at the slot meanwhile is told that a save is in progress. Released with
// its descriptor, by the end of the process too, however it ends; a lock file left by a killed save
// holds nothing and is taken over by the next.
class TSlotLock
{
public:
    TSlotLock() = default;
    TSlotLock(TSlotLock &&other) noexcept;
    TSlotLock &operator=(TSlotLock &&other) noexcept;
    ~TSlotLock();

private:
    friend TSlotLock LockSaveSlot(const TSaveSlot &slot, const QString &failure);
    TSlotLock(int fd, const QByteArray &path)
        : m_fd(fd)
        , m_path(path)
    { }
    int m_fd = -1;
    QByteArray m_path;
};

// What the record of an unfinished save in place says, and what became of its file since.
struct TInterruptedSave
{
    enum class TFate
    {
        Interrupted, // the same file is there, and may be torn
        Replaced, // another file has taken its name
        Removed, // no file has its name
        InProgress, // a save of the file holds its slot now; nothing else of the record is known
    };
    QString File; // as the caller named it
    QString Target; // the canonical path on record
    TSaveSlot Slot;
    QDateTime Time;
    qint64 Size = 0;
    QByteArray Checksum; // SHA-256 of the old bytes, in hex
    quint64 Device = 0;
    quint64 Inode = 0;
    TFate Fate = TFate::Interrupted;
};

// The slot for a save in place of target (a canonical path), in the first of the user's cache folder
// or a private one in the temporary folder that can be made. Throws TintError("<failure>: reason")
// when neither can.
TSaveSlot SaveSlotFor(const QString &target, const QString &failure);

// Takes the slot for a save in place, at once or not at all: a save that finds another running
// throws TintError("<failure>: another save of it is in progress") rather than waiting, since that
// save may take as long as its file is large, and the user can simply save again.
TSlotLock LockSaveSlot(const TSaveSlot &slot, const QString &failure);

// Writes and flushes the record of a save in place of target whose old bytes, size bytes with this
// SHA-256, are in slot.Copy; it replaces an earlier record in one step. Throws TintError("<failure>:
// reason").
void WriteSaveRecord(const TSaveSlot &slot, const QString &target, qint64 size, const QByteArray &checksum,
    const QString &failure);

// Removes the record and then the copy, so that a record never names a copy that is gone.
void RemoveSaveSlot(const TSaveSlot &slot);

// The record of an unfinished save in place of the file at path, when there is one, or a save of it
// in progress (TFate::InProgress). Records are read only from private folders (IsPrivateFolder) and
// only when this user owns them, so that nobody else can plant one. Cheap enough to ask of every
// file a command names: a stat of the file and of the record, one small read.
std::optional<TInterruptedSave> FindInterruptedSave(const QString &path);

// The record in slot of a save in place of target (a canonical path), with what became of the file
// since, when there is one; for the save that holds the slot's lock.
std::optional<TInterruptedSave> RecordInSlot(const TSaveSlot &slot, const QString &target);

// "An earlier save of FILE was interrupted on DATE; the file may hold part of each version. Its
// contents before that save are in COPY.", what became of the file since, or that a save of it is
// in progress.
QString InterruptedSaveMessage(const TInterruptedSave &save);

// Puts the copy's bytes back into the file, written over in place so that it keeps its inode and
// its other names, then removes the copy and its record. A file that has been replaced or removed is
// refused, as is a copy that no longer matches its record, and so is a file that another file has
// replaced since the record was read, checked on the file as it is opened. Throws TintError.
void RestoreInterruptedSave(const TInterruptedSave &save);

// Keeps the file as it is: removes the copy and its record. Throws TintError while a save of the
// file is in progress.
void DiscardInterruptedSave(const TInterruptedSave &save);

} // namespace tint
