#include "HueDocument.h"

#include "colour/TintError.h"
#include "huefile/CountText.h"

#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <memory>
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

private:
    THueDocument &m_document;
    qint64 m_before;
    qint64 m_after;
    QByteArray m_dropped;
};

QString ResizeText(qint64 before, qint64 after)
{
    const qint64 hues = std::abs(after - before) * HuesPerBlock;
    return after > before
        ? CountText(hues, THueDocument::tr("Append %1 Hue"), THueDocument::tr("Append %1 Hues"))
        : CountText(hues, THueDocument::tr("Remove Last %1 Hue"), THueDocument::tr("Remove Last %1 Hues"));
}

} // namespace

THueDocument::THueDocument(QObject *parent)
    : QObject(parent)
    , m_undo(new QUndoStack(this))
{
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
}

THueDocument::~THueDocument() = default;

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
    Adopt(THueTable::Blank(blocks), {}, {});
}

void THueDocument::Adopt(THueTable &&table, const QString &path, const TFileStamp &stamp)
{
    m_table = std::move(table);
    m_loaded = true;
    m_stamp = stamp;
    m_undo->clear();
    m_undo->setClean();
    m_fileName = path;
    emit TableReplaced();
    emit FileNameChanged(path);
}

void THueDocument::MarkSaved(const QString &path)
{
    m_stamp = StampOf(path);
    m_undo->setClean();
    if (path != m_fileName) {
        m_fileName = path;
        emit FileNameChanged(path);
    }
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
    ReplaceHues(hue, {value}, text);
}

void THueDocument::ReplaceHues(qint64 first, const std::vector<THueValue> &values, const QString &text)
{
    std::vector<TPaletteHue> named;
    named.reserve(values.size());
    std::transform(values.begin(), values.end(), std::back_inserter(named), NamedHue);
    ReplaceHues(first, named, text);
}

void THueDocument::ReplaceHues(qint64 first, std::span<const TPaletteHue> values, const QString &text)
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
        m_undo->push(new THueEditCommand(*this, first, std::move(fields), text));
        return;
    }
    CheckBlockCount(blocks);
    // The room is made before the step is pushed: no undo or redo of a size step may fail. The size
    // step comes first, so that undo takes the hues back before it takes the blocks away.
    m_table.Reserve(blocks);
    auto step = std::make_unique<QUndoCommand>(text);
    new TTableSizeCommand(*this, blocks, text, step.get());
    new THueEditCommand(*this, first, std::move(fields), text, step.get());
    m_undo->push(step.release());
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
    m_undo->push(new TTableSizeCommand(*this, blocks, ResizeText(before, blocks)));
}

void THueDocument::CheckBlockCount(qint64 blocks) const
{
    if (blocks < 1)
        throw TintError(tr("A table holds at least one block of %1 hues").arg(HuesPerBlock));
    if (blocks > m_table.BlockCount() && blocks * HuesPerBlock > MostHues)
        throw TintError(tr("A table holds at most %1").arg(CountText(MostHues, tr("%1 hue"), tr("%1 hues"))));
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

} // namespace tint
