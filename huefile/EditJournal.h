#pragma once

#include "HueValue.h"
#include "fileio/FileChecks.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tint {

class THueTable;

// The unsaved edits of an open file, kept in the user's cache folder so that a crash, a kill or a
// power cut loses none of them. The journal starts from the file as it was read or last saved and
// holds the undo history since then: each step as it was pushed, each undo and redo as the new
// index, and a step from before the last save once it is undone (the file no longer holds what it
// undoes to). Every record carries its length and checksum, so a record torn by a kill during its
// write is seen and dropped with nothing after it.

// A run of hues a step writes: the fields it writes (New) and, for a step undone from before the
// last save, the fields it wrote over (Old), which the file does not hold.
struct TJournalHues
{
    qint64 First = 0;
    std::vector<THueFields> New;
    std::vector<THueFields> Old;
};

// A change of the table's size in blocks. A shrink undone from before the last save keeps the bytes
// of the blocks it took away (Dropped); any other step finds them in the table when it is replayed,
// and grown blocks are fresh, every byte zero.
struct TJournalSize
{
    qint64 Before = 0;
    qint64 After = 0;
    QByteArray Dropped;
};

using TJournalPart = std::variant<TJournalSize, TJournalHues>;

// One undo step: its text ("Edit Hue 26") and what it does, in the order it does it.
struct TJournalStep
{
    QString Text;
    std::vector<TJournalPart> Parts;
};

// A step pushed at the current index, dropping any steps above it.
struct TJournalPush
{
    TJournalStep Step;
};
// Undo or redo went to Index; 0 is the file as read or saved, below it the steps before that.
struct TJournalIndex
{
    qint64 Index = 0;
};
// A step from before the last save, just undone, with what it wrote over: it comes below every step
// the journal held until then.
struct TJournalEarlier
{
    TJournalStep Step;
};

using TJournalRecord = std::variant<TJournalPush, TJournalIndex, TJournalEarlier>;

// The file the edits were made on, as it was when the journal began; for an untitled table (no
// path), the number of blocks of the fresh table it began as.
struct TJournalOrigin
{
    QString Path;
    TFileStamp Stamp;
    QByteArray Check; // FileCheck of its bytes
    qint64 BlankBlocks = 0;
};

// A journal as read back: its origin and every whole record, in order.
struct TJournalContents
{
    TJournalOrigin Origin;
    std::vector<TJournalRecord> Records;
    qint64 WholeBytes = 0; // the length of the journal up to the end of its last whole record
    QDateTime LastEdit; // when the last record was made

    // How many steps before the last save the records bring back, and how many the history then holds.
    qint64 EarlierSteps() const;
    qint64 StepCount() const;
};

// Where the journal of the file at path lives: a folder of the user's cache folder (else the
// temporary one), under a name made from the file's canonical path, so that every name of one file
// finds the same journal.
QString JournalPathFor(const QString &path);

// Where this process keeps the journal of an untitled table: a name of its own in the same folder,
// made from the process and the time, so that a later process never takes it for its own.
QString UntitledJournalPath();
// The journals of untitled tables that no running editor writes, the latest first.
QStringList LeftUntitledJournals();
// Takes the lock beside the journal at journalPath, which tells every other editor that this one
// writes or weighs that journal; nullptr when a running editor holds it. Throws TintError when the
// lock cannot be made at all.
std::unique_ptr<QLockFile> LockJournal(const QString &journalPath);

// A digest of the table's bytes as a file holds them, its first and last 64 KiB with its size: with
// the stamp, it tells whether a file is still the one the edits were made on, at a cost that does
// not grow with the table.
QByteArray FileCheck(const THueTable &table);

// Reads the journal at journalPath up to its last whole record; nullopt when there is none, it is
// not a regular file of this user's (OpenOwnFile), or it is not a journal (its first record is torn
// or of another kind).
std::optional<TJournalContents> ReadJournal(const QString &journalPath);
// Removes a journal. A journal is the program's own file in its private folder, never one a user
// named, so it takes no regular-file check or replacing save; removing a name never follows a link.
void RemoveJournal(const QString &journalPath);

// A journal being written. Records wait in memory until Flush, which appends them and asks the
// disk to keep them: appending costs the size of the records, never a rewrite of the journal.
// Every failure throws TintError; the journal file is left for the caller to remove. Its writer
// holds the journal's lock (LockJournal) for as long as it writes it.
class TEditJournal
{
public:
    // Starts the journal at journalPath afresh, replacing any there.
    TEditJournal(const QString &journalPath, const TJournalOrigin &origin);
    // Goes on with the journal at journalPath as read, after its last whole record.
    TEditJournal(const QString &journalPath, const TJournalContents &read);
    TEditJournal(const TEditJournal &) = delete;
    TEditJournal &operator=(const TEditJournal &) = delete;

    void Append(const TJournalRecord &record);
    qint64 PendingBytes() const { return m_pendingBytes; }
    void Flush();
    // Removes the journal file; what was not flushed is dropped.
    void Remove();

private:
    void OpenFile(QIODevice::OpenMode mode);
    [[noreturn]] void Fail(const QString &reason) const;

    // Opened directly rather than through a replacing save: records are appended one by one, and a
    // replacing save would write the whole journal again every second.
    QFile m_file;
    std::vector<QByteArray> m_pending; // records not yet written, each frame and payload as made
    qint64 m_pendingBytes = 0;
};

} // namespace tint
