#include "HueDocument.h"

#include "base/TintError.h"

#include <QFileInfo>
#include <QLockFile>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace tint {

namespace {

// One edit of a run of hues. It holds a single copy of the run: the new fields until it is done,
// the old ones after, so that do and undo are the same swap and its memory grows with the run.
class THueEditCommand : public QUndoCommand
{
public:
    THueEditCommand(THueDocument &document, qint64 first, std::vector<THueFields> fields, const QString &text,
        QUndoCommand *parent = nullptr)
        : QUndoCommand(text, parent)
        , m_document(document)
        , m_first(first)
        , m_fields(std::move(fields))
    { }

    void redo() override { m_document.SwapHues(m_first, m_fields); }
    void undo() override { m_document.SwapHues(m_first, m_fields); }

    qint64 First() const { return m_first; }
    // The new fields while the step is undone, the old ones while it is done.
    const std::vector<THueFields> &Fields() const { return m_fields; }

private:
    THueDocument &m_document;
    qint64 m_first;
    std::vector<THueFields> m_fields;
};

// Growing or shrinking the table at its end. It holds the bytes of the blocks a shrink takes away,
// to put them back; a grow's blocks are fresh, and undoing it takes them away again.
class TTableSizeCommand : public QUndoCommand
{
public:
    TTableSizeCommand(
        THueDocument &document, qint64 blocks, const QString &text, QUndoCommand *parent = nullptr)
        : QUndoCommand(text, parent)
        , m_document(document)
        , m_before(document.Table().BlockCount())
        , m_after(blocks)
    {
        const qint64 dropped = m_before - m_after;
        if (dropped > 0)
            m_dropped = QByteArray(document.Table().Bytes() + m_after * BlockSize, dropped * BlockSize);
    }

    void redo() override { m_document.SetBlockCount(m_after, {}); }
    void undo() override { m_document.SetBlockCount(m_before, m_dropped); }

    TJournalSize Sizes() const { return {m_before, m_after, m_dropped}; }

private:
    THueDocument &m_document;
    qint64 m_before;
    qint64 m_after;
    QByteArray m_dropped;
};

QString ResizeText(qint64 before, qint64 after)
{
    const qint64 hues = std::abs(after - before) * HuesPerBlock;
    return after > before ? THueDocument::tr("Append %Ln Hue(s)", nullptr, int(hues))
                          : THueDocument::tr("Remove Last %Ln Hue(s)", nullptr, int(hues));
}

// Journal records wait at most this long before they are written, so that a burst of edits costs one
// write; records this large are written at once rather than held in memory beside the history.
constexpr int FlushDelayMs = 1000;
constexpr qint64 FlushAtOnce = 256 * 1024;

} // namespace

THueDocument::THueDocument(QObject *parent)
    : QObject(parent)
    , m_undo(new QUndoStack(this))
    , m_flushTimer(new QTimer(this))
    , m_untitledJournal(UntitledJournalPath())
{
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
    connect(m_undo, &QUndoStack::indexChanged, this, &THueDocument::JournalIndex);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(FlushDelayMs);
    connect(m_flushTimer, &QTimer::timeout, this, [this] { FlushJournal(); });
}

// A document that goes without a close (the program ending on a signal) keeps its journal for the
// next start; a failure here has nobody left to tell.
THueDocument::~THueDocument()
{
    if (m_journal) {
        try {
            m_journal->Flush();
        } catch (const std::exception &) { }
    }
}

bool THueDocument::Modified() const
{
    return !m_undo->isClean();
}

bool THueDocument::Open(const QString &path, const TJobRunner &run)
{
    THueTable table;
    TReadStamp read;
    NamingWork(tr("open %1").arg(path), [&] {
        run(
            tr("Opening %1...").arg(QFileInfo(path).fileName()),
            [&](TProgress &progress) { read = table.Load(path, &progress); },
            FileWorkLength(StampOf(path).Size));
    });
    Adopt(std::move(table), path, read.Before);
    return read.Changed;
}

TSaveWay THueDocument::Save(const TJobRunner &run)
{
    return SaveAs(m_fileName, run);
}

TSaveWay THueDocument::SaveAs(const QString &path, const TJobRunner &run)
{
    TSaveWay way = TSaveWay::Replaced;
    NamingWork(tr("save %1").arg(path), [&] {
        run(
            tr("Saving %1...").arg(QFileInfo(path).fileName()),
            [&](TProgress &progress) { way = m_table.Save(path, &progress); },
            // However small the table, the save waits for the disk to confirm it.
            TWorkLength::MayBeLong);
    });
    MarkSaved(path);
    return way;
}

bool THueDocument::ChangedOnDisk() const
{
    const TFileStamp now = StampOf(m_fileName);
    return now.Size >= 0 && now != m_stamp;
}

QString THueDocument::DisplayName() const
{
    return m_fileName.isEmpty() ? tr("Untitled") : QFileInfo(m_fileName).fileName();
}

void THueDocument::New(qint64 blocks)
{
    AdoptAs(THueTable::Blank(blocks), {}, {}, blocks);
}

void THueDocument::Adopt(THueTable &&table, const QString &path, const TFileStamp &stamp)
{
    AdoptAs(std::move(table), path, stamp, 0);
}

void THueDocument::AdoptAs(
    THueTable &&table, const QString &path, const TFileStamp &stamp, qint64 blankBlocks)
{
    StopJournal();
    ForgetKeptJournal();
    m_blankBlocks = blankBlocks;
    m_table = std::move(table);
    m_loaded = true;
    m_stamp = stamp;
    m_undo->clear();
    m_undo->setClean();
    m_fileName = path;
    RestartJournal();
    emit TableReplaced();
    emit FileNameChanged(path);
}

void THueDocument::MarkSaved(const QString &path)
{
    StopJournal();
    ForgetKeptJournal();
    m_stamp = StampOf(path);
    m_undo->setClean();
    const bool renamed = path != m_fileName;
    m_fileName = path;
    RestartJournal();
    if (renamed)
        emit FileNameChanged(path);
}

void THueDocument::SetModified(bool value)
{
    if (value)
        m_undo->resetClean();
    else
        m_undo->setClean();
}

THueValue THueDocument::Hue(qint64 hue) const
{
    return HueValueOf(m_table.Entry(hue));
}

void THueDocument::EditHue(qint64 hue, const THueValue &value, const QString &text)
{
    ReplaceHues(hue, std::span(&value, 1), text);
}

void THueDocument::ReplaceHues(qint64 first, std::span<const THueValue> values, const QString &text)
{
    std::vector<THueFields> fields;
    fields.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A hue past the end lies in a fresh block, every byte zero.
        const qint64 at = first + qint64(i);
        THueFields hue = at < m_table.HueCount() ? FieldsOf(m_table.Entry(at)) : THueFields {};
        std::copy(values[i].Colors.begin(), values[i].Colors.end(), hue.Colors);
        if (values[i].Name)
            WriteName(hue.Name, *values[i].Name);
        fields.push_back(hue);
    }
    ReplaceHueFields(first, std::move(fields), text);
}

void THueDocument::ReplaceHueFields(qint64 first, std::vector<THueFields> fields, const QString &text)
{
    const qint64 blocks = (first + qint64(fields.size()) + HuesPerBlock - 1) / HuesPerBlock;
    if (blocks <= m_table.BlockCount()) {
        PushStep(new THueEditCommand(*this, first, std::move(fields), text));
        return;
    }
    CheckBlockCount(blocks);
    // The room is made before the step is pushed: no undo or redo of a size step may fail. The size
    // step comes first, so that undo takes the hues back before it takes the blocks away.
    m_table.Reserve(blocks);
    auto step = std::make_unique<QUndoCommand>(text);
    new TTableSizeCommand(*this, blocks, text, step.get());
    new THueEditCommand(*this, first, std::move(fields), text, step.get());
    PushStep(step.release());
}

void THueDocument::ClearHues(qint64 first, qint64 count, const QString &text)
{
    ReplaceHueFields(first, std::vector<THueFields>(std::size_t(count), THueFields {}), text);
}

void THueDocument::Resize(qint64 blocks)
{
    const qint64 before = m_table.BlockCount();
    CheckBlockCount(blocks);
    if (blocks == before)
        return;
    // The room is made before the step is pushed: no undo or redo of a size step may fail.
    m_table.Reserve(blocks);
    PushStep(new TTableSizeCommand(*this, blocks, ResizeText(before, blocks)));
}

void THueDocument::CheckBlockCount(qint64 blocks) const
{
    if (blocks < 1)
        throw TintError(tr("A table holds at least one block of %1 hues").arg(HuesPerBlock));
    if (blocks > m_table.BlockCount() && blocks * HuesPerBlock > MostHues)
        throw TintError(tr("A table holds at most %1").arg(tr("%Ln hue(s)", nullptr, int(MostHues))));
}

void THueDocument::SetBlockCount(qint64 blocks, QByteArrayView restored)
{
    const qint64 now = m_table.BlockCount();
    if (blocks > now)
        m_table.AppendBlocks(blocks - now, restored);
    else
        m_table.DropLastBlocks(now - blocks);
    emit SizeChanged();
}

void THueDocument::SwapHues(qint64 first, std::vector<THueFields> &fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        THueEntry &entry = m_table.Entry(first + qint64(i));
        const THueFields old = FieldsOf(entry);
        StoreFields(entry, fields[i]);
        fields[i] = old;
    }
    emit HuesChanged(first, first + qint64(fields.size()) - 1);
}

void THueDocument::PushStep(QUndoCommand *step)
{
    {
        // The push's own move of the index is the step itself, not an undo or redo.
        const QScopedValueRollback quiet(m_journalQuiet, true);
        m_undo->push(step);
    }
    if (m_journalQuiet)
        return;
    Journal([this] { return TJournalPush {StepOf(*m_undo->command(m_undo->index() - 1), false)}; });
}

// An untitled table is journalled only as long as it began as a fresh one, which a later start can
// make again.
void THueDocument::RestartJournal()
{
    m_journalling = m_loaded && (!m_fileName.isEmpty() || m_blankBlocks > 0);
    m_fileCheck = m_journalling && !m_fileName.isEmpty() ? FileCheck(m_table) : QByteArray();
    m_journalBase = m_undo->index();
    m_journalLow = m_journalBase;
}

// The journal's lock is held for as long as the document writes the journal, or weighs one left by
// an ended editor, so that a second editor on the same file neither takes the journal for a left
// one nor writes one of its own over it. Throws TintError when the lock cannot be made.
bool THueDocument::HoldJournalLock(const QString &journalPath)
{
    if (m_journalLock && m_journalLock->fileName() == journalPath + QStringLiteral(".lock"))
        return true;
    m_journalLock.reset();
    m_journalLock = LockJournal(journalPath);
    return m_journalLock != nullptr;
}

// Another editor writes this file's journal: this one keeps none rather than write over it.
void THueDocument::JournalLockedOut()
{
    m_journalling = false;
    if (m_toldLockedOut == m_fileName)
        return;
    m_toldLockedOut = m_fileName;
    emit JournalMessage(
        tr("Unsaved changes of %1 are not kept for recovery: another Tintbench window has it open")
            .arg(DisplayName()));
}

// The journal kept for a table taken as untitled from a changed file goes once that table is saved
// or its edits are given up: until then it is what a crash leaves to recover them from.
void THueDocument::ForgetKeptJournal()
{
    if (m_keptLeftJournal.isEmpty())
        return;
    RemoveJournal(m_keptLeftJournal);
    m_keptLeftJournal.clear();
    m_journalLock.reset();
}

void THueDocument::StopJournal()
{
    m_journalling = false;
    m_flushTimer->stop();
    if (m_journal) {
        m_journal->Remove();
        m_journal.reset();
    }
    if (m_keptLeftJournal.isEmpty())
        m_journalLock.reset();
}

void THueDocument::DropJournal()
{
    StopJournal();
    ForgetKeptJournal();
    // At the file's own state the history can start again from it.
    if (m_undo->isClean())
        RestartJournal();
}

// The record is made inside the guard: a step the journal cannot hold, for want of memory or any
// other failure, ends the journal rather than leaving it with a gap, and nothing escapes into the
// undo stack's signals.
void THueDocument::Journal(const std::function<TJournalRecord()> &record)
{
    if (!m_journalling)
        return;
    try {
        if (!m_journal && !HoldJournalLock(JournalPath())) {
            JournalLockedOut();
            return;
        }
        if (!m_journal)
            m_journal = std::make_unique<TEditJournal>(
                JournalPath(), TJournalOrigin {m_fileName, m_stamp, m_fileCheck, m_blankBlocks});
        m_journal->Append(record());
    } catch (const TintError &error) {
        JournalFailed(error.message());
        return;
    } catch (const std::bad_alloc &) {
        JournalFailed(tr("not enough memory"));
        return;
    } catch (const std::exception &error) {
        JournalFailed(QString::fromLocal8Bit(error.what()));
        return;
    }
    if (m_journal->PendingBytes() >= FlushAtOnce)
        FlushJournal();
    else if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

bool THueDocument::FlushJournal()
{
    m_flushTimer->stop();
    if (m_journal) {
        try {
            m_journal->Flush();
        } catch (const TintError &error) {
            JournalFailed(error.message());
        } catch (const std::bad_alloc &) {
            JournalFailed(tr("not enough memory"));
        }
    }
    return !Modified() || (m_journalling && m_journal);
}

// A journal that missed a record would bring back a wrong table: it goes, and editing goes on
// without one until the next Open or Save.
void THueDocument::JournalFailed(const QString &reason)
{
    StopJournal();
    emit JournalMessage(tr("Unsaved changes are not kept for recovery: %1").arg(reason));
}

void THueDocument::JournalIndex(int index)
{
    if (!m_journalling || m_journalQuiet)
        return;
    // Undo and redo move one step at a time: the table holds what step i wrote over.
    for (qint64 i = m_journalLow - 1; i >= index; --i)
        Journal([this, i] { return TJournalEarlier {StepOf(*m_undo->command(int(i)), true)}; });
    m_journalLow = std::min<qint64>(m_journalLow, index);
    Journal([this, index] { return TJournalIndex {index - m_journalBase}; });
}

std::vector<THueFields> THueDocument::FieldsAt(qint64 first, qint64 count) const
{
    // A hue past the end lies in a block a size step takes away; grown again, it is all zero.
    std::vector<THueFields> fields(std::size_t(count), THueFields {});
    for (qint64 i = 0; i < count && first + i < m_table.HueCount(); ++i)
        fields[std::size_t(i)] = FieldsOf(m_table.Entry(first + i));
    return fields;
}

TJournalStep THueDocument::StepOf(const QUndoCommand &command, bool undone) const
{
    TJournalStep step {command.text(), {}};
    const auto add = [&](const QUndoCommand &part) {
        if (const auto *edit = dynamic_cast<const THueEditCommand *>(&part)) {
            std::vector<THueFields> table = FieldsAt(edit->First(), qint64(edit->Fields().size()));
            if (undone)
                step.Parts.push_back(TJournalHues {edit->First(), edit->Fields(), std::move(table)});
            else
                step.Parts.push_back(TJournalHues {edit->First(), std::move(table), {}});
        } else if (const auto *size = dynamic_cast<const TTableSizeCommand *>(&part)) {
            TJournalSize sizes = size->Sizes();
            if (!undone)
                sizes.Dropped.clear();
            step.Parts.push_back(std::move(sizes));
        }
    };
    if (command.childCount() == 0)
        add(command);
    for (int i = 0; i < command.childCount(); ++i)
        add(*command.child(i));
    return step;
}

QString THueDocument::JournalPath() const
{
    return m_fileName.isEmpty() ? m_untitledJournal : JournalPathFor(m_fileName);
}

std::optional<TJournalContents> THueDocument::LeftJournal()
{
    if (!m_loaded || m_fileName.isEmpty())
        return std::nullopt;
    const QString path = JournalPathFor(m_fileName);
    try {
        // Without the lock, the journal there is another running editor's.
        if (!HoldJournalLock(path))
            return std::nullopt;
    } catch (const TintError &error) {
        JournalFailed(error.message());
        return std::nullopt;
    }
    std::optional<TJournalContents> journal = ReadJournal(path);
    if (!journal && !m_journal)
        m_journalLock.reset();
    return journal;
}

bool THueDocument::JournalFits(const TJournalContents &journal) const
{
    return journal.Origin.Stamp == m_stamp && journal.Origin.Check == m_fileCheck;
}

void THueDocument::DiscardLeftJournal()
{
    if (!m_journalLock || m_journal)
        return;
    RemoveJournal(JournalPathFor(m_fileName));
    m_journalLock.reset();
}

void THueDocument::Recover(const TJournalContents &journal)
{
    GoOnWith(journal, JournalPathFor(m_fileName));
}

void THueDocument::RecoverUntitled(
    const TJournalContents &journal, const QString &journalPath, std::unique_ptr<QLockFile> lock)
{
    New(journal.Origin.BlankBlocks);
    m_untitledJournal = journalPath;
    m_journalLock = std::move(lock);
    GoOnWith(journal, journalPath);
    // Undoing back to the fresh table still leaves a table that no file holds.
    m_undo->resetClean();
}

void THueDocument::GoOnWith(const TJournalContents &journal, const QString &journalPath)
{
    // Until every step is back, an edit must not start a journal over the one being read: a replay
    // that fails (for want of memory) leaves it for the next start.
    m_journalling = false;
    Replay(journal, true);
    m_journalBase = journal.EarlierSteps();
    m_journalLow = 0;
    m_journalling = true;
    try {
        m_journal = std::make_unique<TEditJournal>(journalPath, journal);
    } catch (const TintError &error) {
        JournalFailed(error.message());
    }
}

// The untitled table is not journalled (no later start could make the file as it is now again); the
// left journal stays, locked, until the table is saved or its edits given up, so that a crash before
// then offers the same edits again.
void THueDocument::RecoverAsUntitled(const TJournalContents &journal)
{
    const QString left = JournalPathFor(m_fileName);
    std::unique_ptr<QLockFile> lock = std::move(m_journalLock);
    THueTable table = std::move(m_table);
    Adopt(std::move(table), {}, {});
    Replay(journal, false);
    m_undo->resetClean();
    m_keptLeftJournal = left;
    m_journalLock = std::move(lock);
}

void THueDocument::Replay(const TJournalContents &journal, bool earlier)
{
    const QScopedValueRollback quiet(m_journalQuiet, true);
    // The earlier steps come in the order they were undone, the latest first.
    std::vector<const TJournalStep *> steps;
    for (const TJournalRecord &record : journal.Records)
        if (const auto *step = std::get_if<TJournalEarlier>(&record); step && earlier)
            steps.push_back(&step->Step);
    for (const TJournalStep *step : steps)
        UndoEarlier(*step);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        ReplayStep(**step);
    m_undo->setClean();
    const qint64 base = qint64(steps.size());
    for (const TJournalRecord &record : journal.Records) {
        if (const auto *push = std::get_if<TJournalPush>(&record))
            ReplayStep(push->Step);
        else if (const auto *moved = std::get_if<TJournalIndex>(&record))
            m_undo->setIndex(int(std::clamp<qint64>(moved->Index + base, 0, m_undo->count())));
    }
    emit TableReplaced();
}

void THueDocument::UndoEarlier(const TJournalStep &step)
{
    for (auto part = step.Parts.rbegin(); part != step.Parts.rend(); ++part) {
        if (const auto *hues = std::get_if<TJournalHues>(&*part)) {
            for (std::size_t i = 0; i < hues->Old.size() && hues->First + qint64(i) < m_table.HueCount(); ++i)
                StoreFields(m_table.Entry(hues->First + qint64(i)), hues->Old[i]);
        } else {
            const auto &size = std::get<TJournalSize>(*part);
            const qint64 grown = size.Before - m_table.BlockCount();
            const bool whole = grown > 0 && size.Dropped.size() == grown * BlockSize;
            m_table.Reserve(size.Before);
            SetBlockCount(size.Before, whole ? QByteArrayView(size.Dropped) : QByteArrayView());
        }
    }
}

// The step as it was pushed: a hue past the end of the table, as the file now is, grows the table as
// the step did, and a size step comes first, as the editor's own steps have it.
void THueDocument::ReplayStep(const TJournalStep &step)
{
    qint64 blocks = m_table.BlockCount();
    bool sized = false;
    for (const TJournalPart &part : step.Parts) {
        if (const auto *size = std::get_if<TJournalSize>(&part)) {
            blocks = size->After;
            sized = true;
        }
    }
    for (const TJournalPart &part : step.Parts) {
        if (const auto *hues = std::get_if<TJournalHues>(&part))
            blocks = std::max(
                blocks, (hues->First + qint64(hues->New.size()) + HuesPerBlock - 1) / HuesPerBlock);
    }
    CheckBlockCount(blocks);
    m_table.Reserve(blocks);
    auto command = std::make_unique<QUndoCommand>(step.Text);
    if (sized || blocks != m_table.BlockCount())
        new TTableSizeCommand(*this, blocks, step.Text, command.get());
    for (const TJournalPart &part : step.Parts) {
        if (const auto *hues = std::get_if<TJournalHues>(&part))
            new THueEditCommand(*this, hues->First, hues->New, step.Text, command.get());
    }
    PushStep(command.release());
}

} // namespace tint
