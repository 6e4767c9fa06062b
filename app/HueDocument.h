#pragma once

#include "base/Progress.h"
#include "fileio/FileChecks.h"
#include "fileio/ReplacingFile.h"
#include "huefile/EditJournal.h"
#include "huefile/HueTable.h"
#include "huefile/HueValue.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QTimer;
class QUndoCommand;
class QUndoStack;

namespace tint {

// One open hue file: the table with the bytes after its last whole block, the file's name and how
// the file looked when last read or written, and the history of edits. "Modified" is the history
// not being at its clean point, so undoing back to the last Open or Save clears it. Only this
// object reads, writes and saves the table; every edit is one undo step. Its windows ask the user
// the questions and give it the runner that shows the progress.
class THueDocument : public QObject
{
    Q_OBJECT
public:
    explicit THueDocument(QObject *parent = nullptr);
    ~THueDocument() override;

    const THueTable &Table() const { return m_table; }
    bool Loaded() const { return m_loaded; }
    const QString &FileName() const { return m_fileName; }
    // A table made by New has no file until it is saved under a name.
    bool Untitled() const { return m_loaded && m_fileName.isEmpty(); }
    // The file's name without its folder, or "Untitled".
    QString DisplayName() const;
    // The file as the last Open or Save left it, to notice changes made by other programs.
    const TFileStamp &Stamp() const { return m_stamp; }
    bool Modified() const;
    QUndoStack *UndoStack() const { return m_undo; }

    // Reads path through run into a table of its own, then takes it as the document's with a new
    // history; a failed or cancelled read throws and changes nothing. Returns whether the file changed
    // while it was read: the stamp kept is then the one from before the read, so that the next Save
    // sees an outside change.
    bool Open(const QString &path, const TJobRunner &run = RunHere);
    // Writes the table to the document's file, or to path, through run; the document is then named
    // after the file written and clean. Throws TintError or TintCancelled, changing nothing.
    TSaveWay Save(const TJobRunner &run = RunHere);
    TSaveWay SaveAs(const QString &path, const TJobRunner &run = RunHere);
    // Whether another program has changed the file since the last Open or Save; not when it is gone.
    bool ChangedOnDisk() const;

    // Takes a fresh table of `blocks` blocks, every byte zero, as the document's, without a file
    // and with a new history. Throws TintError, changing nothing, when there is not enough memory.
    void New(qint64 blocks);

    // Takes a freshly read table as the document's, under path, with the stamp the file had when
    // the read began; the history starts anew.
    void Adopt(THueTable &&table, const QString &path, const TFileStamp &stamp);
    // Marks the document modified without an edit (true), or clean (false).
    void SetModified(bool value);

    THueValue Hue(qint64 hue) const;
    // Writes colours and name of one hue as one undo step called text.
    void EditHue(qint64 hue, const THueValue &value, const QString &text);
    // Writes hues first, first + 1, ... as one undo step; each name as WriteName stores it, while a
    // hue without a name (as most palettes bring them) keeps its name field.
    void ReplaceHues(qint64 first, std::span<const THueValue> values, const QString &text);
    // The same with the fields exactly as given, name bytes and all. Hues past the end of the table
    // come after the whole blocks that hold them, appended in the same undo step (its windows ask
    // first); throws TintError, changing nothing, when those would grow it past MostHues.
    void ReplaceHueFields(qint64 first, std::vector<THueFields> fields, const QString &text);

    // Makes the selected hues black with empty names (every name byte zero), as one undo step called
    // text; every other byte stays.
    void ClearHues(qint64 first, qint64 count, const QString &text);
    // Grows the table to `blocks` blocks with fresh ones at the end, or takes the blocks past it away,
    // as one undo step; undo gives back the very bytes. Throws TintError, changing nothing, for a size
    // of no blocks, a table grown past MostHues or not enough memory.
    void Resize(qint64 blocks);

    // Swaps the table's hues first... with fields: what an edit step does and undoes. Emits HuesChanged.
    void SwapHues(qint64 first, std::vector<THueFields> &fields);
    // Grows the table to `blocks` with the blocks' bytes of restored (or fresh ones when it is
    // empty), or shrinks it to them: what a size step does and undoes. Emits SizeChanged.
    void SetBlockCount(qint64 blocks, QByteArrayView restored);

    // Writes what the journal has not written yet to the disk now, so that a program ending without
    // asking (on SIGTERM, say) keeps every edit for the next start. A failure goes to JournalMessage.
    // True when every unsaved edit is then on the disk: there is none, or the journal holds them all.
    bool FlushJournal();
    // Ends the journal of the edits since the last Open or Save: the user chose to lose them, or
    // there are none. While the table differs from its file, later edits are then not journalled.
    void DropJournal();
    // The journal that another run left for the document's file, if any; none while a running editor
    // writes it. Its lock is held from here until Recover, RecoverAsUntitled or DiscardLeftJournal.
    std::optional<TJournalContents> LeftJournal();
    // Whether the file is still the one the journal's edits were made on.
    bool JournalFits(const TJournalContents &journal) const;
    // Brings the journal's history back over the file it fits: the same steps, undoable one by one,
    // at the index they were at; undoing back to the file makes the table unmodified. The journal
    // goes on from there.
    void Recover(const TJournalContents &journal);
    // Takes the file as it is now as an untitled table and replays the journal's steps on it as undo
    // steps, so that Save asks for a name and never writes the changed file. The left journal stays
    // until that table is saved or its edits are dropped.
    void RecoverAsUntitled(const TJournalContents &journal);
    // Removes the journal that another run left for the document's file, and lets its lock go.
    void DiscardLeftJournal();
    // Makes the fresh table that the journal at journalPath, left by a run with an untitled table,
    // began from, and brings its history back as Recover does; the journal goes on from there under
    // lock, the journal's lock that the caller took before it read it.
    void RecoverUntitled(
        const TJournalContents &journal, const QString &journalPath, std::unique_ptr<QLockFile> lock);

signals:
    void HuesChanged(qint64 first, qint64 last);
    void TableReplaced();
    // Blocks were added at the end or taken away from it: the hue numbers before them stay.
    void SizeChanged();
    void FileNameChanged(const QString &path);
    void ModifiedChanged(bool modified);
    void JournalMessage(const QString &text);

private:
    // Throws TintError for a table of `blocks` blocks that Resize cannot make.
    void CheckBlockCount(qint64 blocks) const;
    // After the table was written to path: the document is named after it and clean.
    void MarkSaved(const QString &path);
    // Adopt; a fresh table of blankBlocks blocks (0: a table read from a file) is journalled untitled.
    void AdoptAs(THueTable &&table, const QString &path, const TFileStamp &stamp, qint64 blankBlocks);
    // Pushes step and journals it.
    void PushStep(QUndoCommand *step);

    // The journal starts anew from the file as the table now is, or ends.
    void RestartJournal();
    // Takes the lock of the journal at journalPath unless it is held already; false when another
    // editor holds it.
    bool HoldJournalLock(const QString &journalPath);
    void JournalLockedOut();
    void StopJournal();
    void ForgetKeptJournal();
    QString JournalPath() const;
    // Appends the record that record() makes, unless the journal has ended.
    void Journal(const std::function<TJournalRecord()> &record);
    // Undo and redo: the new index, and each step from before the journal's start that it undid.
    void JournalIndex(int index);
    void JournalFailed(const QString &reason);
    // The step as the journal keeps it; an undone one with the fields it wrote over.
    TJournalStep StepOf(const QUndoCommand &command, bool undone) const;
    std::vector<THueFields> FieldsAt(qint64 first, qint64 count) const;
    // Replays the journal's history; with earlier, from the state before its earliest step.
    void Replay(const TJournalContents &journal, bool earlier);
    // Replays journal and goes on writing it at journalPath.
    void GoOnWith(const TJournalContents &journal, const QString &journalPath);
    void ReplayStep(const TJournalStep &step);
    // Puts the table back to how it was before an earlier step, outside the history.
    void UndoEarlier(const TJournalStep &step);

    THueTable m_table;
    bool m_loaded = false;
    QString m_fileName;
    TFileStamp m_stamp;
    QUndoStack *m_undo = nullptr;

    std::unique_ptr<QLockFile> m_journalLock; // of the journal written, or of the one kept
    std::unique_ptr<TEditJournal> m_journal; // made with the first record after an Open or Save
    QTimer *m_flushTimer;
    QString m_untitledJournal; // where an untitled table's journal goes
    qint64 m_blankBlocks = 0; // the blocks of the fresh table an untitled one began as
    QByteArray m_fileCheck; // FileCheck of the file as it was last read or saved
    qint64 m_journalBase = 0; // the history's index at which the table is the file
    qint64 m_journalLow = 0; // the lowest index from which the journal holds every step
    bool m_journalling = false; // false for an untitled table, after a failure or a drop
    bool m_journalQuiet = false; // while the history moves by the journal's own doing
    QString m_keptLeftJournal; // the left journal of the file an untitled table was taken from
    QString m_toldLockedOut; // the file whose journal another editor holds, told once
};

} // namespace tint
