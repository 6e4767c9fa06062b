/*
 * Writes and reads the append-only edit journal. TWriter serialises a record into a payload with a
 * little-endian QDataStream, and AppendTo frames it with its length and digest into a pending list
 * that TEditJournal::Flush writes and syncs. ReadJournal walks frames from offset 0 with
 * PayloadAt, requires the first to be the origin, and parses the rest with TReader until one is
 * torn or unreadable. It records WholeBytes so that the resuming constructor can cut the file back
 * to that point. Journal names come from JournalFolder plus a SHA-1 of the file's path, and a lock
 * file beside each journal marks the editor using it.
 */
#include "EditJournal.h"

#include "HueTable.h"
#include "base/TintError.h"
#include "fileio/FileChecks.h"
#include "fileio/NativePath.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace tint {

namespace {

// Every record: the payload's length (4 bytes, little-endian), the first bytes of its digest, the
// payload. The digest tells a torn or half-written record from a whole one.
constexpr int DigestLength = 8;
// 4 length bytes plus 8 digest bytes: 12 bytes precede every payload.
constexpr int FrameLength = 4 + DigestLength;
// Written into the origin record and compared on read, so a file that merely parses is still
// refused unless it carries this text.
constexpr char Magic[] = "tintbench edit journal 1";
constexpr qint64 CheckedEnds = 64 * 1024;
constexpr qsizetype LargeRecord = 64 * 1024;

// The kind byte opens every payload; RecordFrom yields nullopt for any value it does not know.
enum class TKind : quint8
{
    Origin = 'O',
    Push = 'P',
    Index = 'I',
    Earlier = 'E',
};

enum class TPartKind : quint8
{
    Size = 0,
    Hues = 1,
};

// A checksum to tell a whole record from a torn or damaged one, not a guard against tampering: a
// multiply-and-rotate over 8-byte words, fast enough that an edit of a million hues (84 MB) costs
// far less to check than to write.
QByteArray DigestOf(QByteArrayView payload)
{
    constexpr quint64 Multiplier = 0x9e3779b97f4a7c15ULL;
    // Seeding with the length makes payloads that differ only by trailing zero bytes hash
    // differently, as the last word is zero-padded.
    quint64 hash = quint64(payload.size()) * Multiplier;
    const char *at = payload.data();
    qsizetype left = payload.size();
    for (; left >= 8; left -= 8, at += 8)
        hash = (std::rotl(hash, 29) ^ qFromLittleEndian<quint64>(at)) * Multiplier;
    // The 0..7 leftover bytes are zero-padded into one more word; a 13-byte payload mixes one full
    // word, then 5 bytes and 3 zeros. With none left, a zero word is still mixed in.
    quint64 last = 0;
    std::memcpy(&last, at, std::size_t(left));
    hash = (std::rotl(hash, 29) ^ qFromLittleEndian(last)) * Multiplier;
    hash ^= hash >> 31;
    QByteArray digest(DigestLength, '\0');
    qToLittleEndian(hash, digest.data());
    return digest;
}

QByteArray FrameOf(const QByteArray &payload)
{
    QByteArray frame(4, '\0');
    qToLittleEndian(quint32(payload.size()), frame.data());
    return frame + DigestOf(payload);
}

// Hue fields as the file holds them, colour words little-endian on any host: on a little-endian
// one, the fields as they are.
void WriteFields(QDataStream &stream, const std::vector<THueFields> &fields)
{
    const auto length = uint(fields.size() * sizeof(THueFields));
    // writeBytes puts a quint32 length before the bytes, as QDataStream does for a QByteArray, so
    // both branches write the same stream and TReader reads either with >> QByteArray.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        stream.writeBytes(reinterpret_cast<const char *>(fields.data()), length);
        return;
    }
    QByteArray bytes(length, Qt::Uninitialized);
    char *at = bytes.data();
    for (const THueFields &hue : fields) {
        for (int i = 0; i < ColorsPerHue; ++i)
            qToLittleEndian(hue.Colors[i], at + 2 * i);
        // Only the colour words need byte-order care; the name bytes are copied as they are.
        std::memcpy(at + 2 * ColorsPerHue, hue.Name, NameLength);
        at += sizeof(THueFields);
    }
    stream << bytes;
}

std::vector<THueFields> FieldsFrom(const QByteArray &bytes)
{
    // The division drops a partial hue, but TReader has already refused a length that is not a
    // multiple of sizeof(THueFields).
    std::vector<THueFields> fields(std::size_t(bytes.size()) / sizeof(THueFields));
    const char *at = bytes.constData();
    for (THueFields &hue : fields) {
        for (int i = 0; i < ColorsPerHue; ++i)
            hue.Colors[i] = qFromLittleEndian<quint16>(at + 2 * i);
        std::memcpy(hue.Name, at + 2 * ColorsPerHue, NameLength);
        at += sizeof(THueFields);
    }
    return fields;
}

class TWriter
{
public:
    // With room for the size the payload is expected to have, so that a large one is not copied
    // again each time it grows.
    explicit TWriter(qsizetype expected = 0)
    {
        m_payload.reserve(expected);
        m_stream.setDevice(&m_buffer);
        m_buffer.setBuffer(&m_payload);
        m_buffer.open(QIODevice::WriteOnly);
        m_stream.setByteOrder(QDataStream::LittleEndian);
    }

    // Each record begins with the kind byte and the milliseconds since the epoch; OriginFrom and
    // RecordFrom read these two fields first.
    void Kind(TKind kind) { m_stream << quint8(kind) << QDateTime::currentMSecsSinceEpoch(); }

    void Step(const TJournalStep &step)
    {
        // The part count goes after the text so the reader knows how many tagged parts follow.
        m_stream << step.Text.toUtf8() << quint32(step.Parts.size());
        for (const TJournalPart &part : step.Parts)
            std::visit([this](const auto &p) { Part(p); }, part);
    }

    void Part(const TJournalSize &size)
    {
        m_stream << quint8(TPartKind::Size) << size.Before << size.After << size.Dropped;
    }

    void Part(const TJournalHues &hues)
    {
        m_stream << quint8(TPartKind::Hues) << hues.First;
        WriteFields(m_stream, hues.New);
        WriteFields(m_stream, hues.Old);
    }

    QDataStream &Stream() { return m_stream; }
    // Adds the record, its frame and then its payload, to records; returns its length. Small records
    // share one array, so that a burst of edits costs no allocation each; a large payload is kept as
    // it is, never copied.
    qint64 AppendTo(std::vector<QByteArray> &records) const
    {
        // A 100 KiB payload gets two entries, frame and payload. A 200-byte one is appended to the
        // last shared array unless that array has reached 64 KiB, in which case a new array is
        // started with room for 64 KiB plus one frame. The returned 12 + payload bytes feed
        // PendingBytes.
        if (m_payload.size() >= LargeRecord) {
            records.push_back(FrameOf(m_payload));
            records.push_back(m_payload);
        } else {
            if (records.empty() || records.back().size() >= LargeRecord)
                records.emplace_back().reserve(LargeRecord + FrameLength);
            records.back().append(FrameOf(m_payload)).append(m_payload);
        }
        return FrameLength + m_payload.size();
    }

private:
    QByteArray m_payload;
    QBuffer m_buffer;
    QDataStream m_stream;
};

qsizetype ExpectedSize(const TJournalStep &step)
{
    // An estimate: 64 bytes for kind, time and counts, two bytes per text character, and 32 per
    // part header plus its data.
    qsizetype size = 64 + 2 * step.Text.size();
    for (const TJournalPart &part : step.Parts) {
        if (const auto *hues = std::get_if<TJournalHues>(&part))
            size += qsizetype((hues->New.size() + hues->Old.size()) * sizeof(THueFields)) + 32;
        else
            size += std::get<TJournalSize>(part).Dropped.size() + 32;
    }
    return size;
}

class TReader
{
public:
    explicit TReader(const QByteArray &payload)
        : m_stream(payload)
    {
        m_stream.setByteOrder(QDataStream::LittleEndian);
    }

    QDataStream &Stream() { return m_stream; }
    // Whether the payload was read as a whole and held nothing more.
    bool Whole() const { return m_stream.status() == QDataStream::Ok && m_stream.atEnd(); }

    // A step whose text or count failed to read still comes back; the callers' Whole check then
    // discards it.
    std::optional<TJournalStep> Step()
    {
        QByteArray text;
        quint32 parts = 0;
        m_stream >> text >> parts;
        TJournalStep step {QString::fromUtf8(text), {}};
        // The stream status is checked on each pass, so a damaged, huge part count stops at the
        // first failed read instead of looping on.
        for (quint32 i = 0; i < parts && m_stream.status() == QDataStream::Ok; ++i) {
            std::optional<TJournalPart> part = Part();
            if (!part)
                return std::nullopt;
            step.Parts.push_back(std::move(*part));
        }
        return step;
    }

private:
    std::optional<TJournalPart> Part()
    {
        quint8 kind = 0;
        m_stream >> kind;
        if (kind == quint8(TPartKind::Size)) {
            TJournalSize size;
            m_stream >> size.Before >> size.After >> size.Dropped;
            // Negative block counts are refused.
            if (size.Before < 0 || size.After < 0)
                return std::nullopt;
            return size;
        }
        QByteArray fresh, old;
        TJournalHues hues;
        m_stream >> hues.First >> fresh >> old;
        // New must hold whole hues, and Old is either empty (a step after the last save) or
        // exactly as long as New.
        const bool fits
            = fresh.size() % sizeof(THueFields) == 0 && (old.isEmpty() || old.size() == fresh.size());
        // The tag is checked only after the read, so any tag other than Size is read as hues and
        // then refused unless it is Hues.
        if (kind != quint8(TPartKind::Hues) || !fits || hues.First < 0)
            return std::nullopt;
        hues.New = FieldsFrom(fresh);
        hues.Old = FieldsFrom(old);
        return hues;
    }

    QDataStream m_stream;
};

// The record's payload at offset of journal, or nullopt when none is whole there.
std::optional<QByteArray> PayloadAt(const QByteArray &journal, qint64 offset)
{
    // E.g. a 20-byte journal at offset 10 leaves 10 bytes, fewer than a 12-byte frame, so there is
    // no record.
    if (journal.size() - offset < FrameLength)
        return std::nullopt;
    const qint64 length = qFromLittleEndian<quint32>(journal.constData() + offset);
    // The length is checked against what remains before mid, so a torn payload is never handed
    // back short.
    if (journal.size() - offset - FrameLength < length)
        return std::nullopt;
    QByteArray payload = journal.mid(offset + FrameLength, length);
    // A digest mismatch ends the read just as a short record does.
    if (DigestOf(payload) != journal.mid(offset + 4, DigestLength))
        return std::nullopt;
    return payload;
}

std::optional<TJournalOrigin> OriginFrom(const QByteArray &payload)
{
    TReader reader(payload);
    quint8 kind = 0;
    qint64 made = 0;
    QByteArray magic, path;
    TJournalOrigin origin;
    reader.Stream() >> kind >> made >> magic >> path >> origin.Stamp.Size >> origin.Stamp.ModifiedNs
        >> origin.Check >> origin.BlankBlocks;
    // Whole also demands that nothing follows, so a longer payload of another layout is refused.
    if (kind != quint8(TKind::Origin) || magic != Magic || !reader.Whole() || origin.BlankBlocks < 0)
        return std::nullopt;
    origin.Path = PathFromNative(path);
    return origin;
}

// The record in payload, with when it was made; nullopt when it is not one.
std::optional<TJournalRecord> RecordFrom(const QByteArray &payload, qint64 &made)
{
    TReader reader(payload);
    quint8 kind = 0;
    reader.Stream() >> kind >> made;
    std::optional<TJournalRecord> record;
    // An Index record holds only the new index, a qint64.
    if (kind == quint8(TKind::Index)) {
        TJournalIndex index;
        reader.Stream() >> index.Index;
        record = index;
    } else if (kind == quint8(TKind::Push) || kind == quint8(TKind::Earlier)) {
        if (std::optional<TJournalStep> step = reader.Step()) {
            if (kind == quint8(TKind::Push))
                record = TJournalPush {std::move(*step)};
            else
                record = TJournalEarlier {std::move(*step)};
        }
    }
    // For an unknown kind, record stays empty, so nullopt comes back whether or not the stream is
    // whole.
    if (!reader.Whole())
        return std::nullopt;
    return record;
}

QString FailureText(const QString &journal, const QString &reason)
{
    return QCoreApplication::translate("TEditJournal", "Cannot write the journal %1: %2")
        .arg(journal, reason);
}

// The first cache folder in which a journal folder of the user's own can be made: a read-only home
// leaves the temporary folder. When none can, the first one is named, and writing there fails.
QString JournalFolder()
{
    // Tried in the order PrivateCacheFolders gives, taking the first where MakePrivateFolder
    // succeeds.
    const QStringList folders = PrivateCacheFolders();
    for (const QString &folder : folders) {
        const QString journals = folder + QStringLiteral("/journal");
        if (MakePrivateFolder(journals))
            return journals;
    }
    return folders.constFirst() + QStringLiteral("/journal");
}

} // namespace

qint64 TJournalContents::EarlierSteps() const
{
    return std::count_if(Records.begin(), Records.end(),
        [](const TJournalRecord &record) { return std::holds_alternative<TJournalEarlier>(record); });
}

qint64 TJournalContents::StepCount() const
{
    // Earlier steps sit below the save point, so counting starts above them. A push at index i
    // makes the count i + 1, dropping anything above, and an Index record, saved relative to the
    // save point, is shifted by earlier. E.g. two Earlier records, then Push, Push, Index 1, Push:
    // index 2 to 3 to 4, back to 3, then 4, so the count is 4.
    const qint64 earlier = EarlierSteps();
    qint64 count = earlier;
    qint64 index = earlier;
    for (const TJournalRecord &record : Records) {
        if (std::holds_alternative<TJournalPush>(record))
            count = ++index;
        else if (const auto *moved = std::get_if<TJournalIndex>(&record))
            index = moved->Index + earlier;
    }
    return count;
}

QString UntitledJournalPath()
{
    // The process id and the time in milliseconds together make the name.
    return JournalFolder()
        + QStringLiteral("/untitled-%1-%2.journal")
              .arg(QCoreApplication::applicationPid())
              .arg(QDateTime::currentMSecsSinceEpoch());
}

QStringList LeftUntitledJournals()
{
    const QDir folder(JournalFolder());
    QStringList left;
    for (const QFileInfo &journal :
        folder.entryInfoList({QStringLiteral("untitled-*.journal")}, QDir::Files, QDir::Time)) {
        QLockFile lock(journal.filePath() + QStringLiteral(".lock"));
        if (lock.tryLock(0))
            left << journal.filePath();
    }
    return left;
}

std::unique_ptr<QLockFile> LockJournal(const QString &journalPath)
{
    auto lock = std::make_unique<QLockFile>(journalPath + QStringLiteral(".lock"));
    // No wait: a lock whose process has ended is taken over at once.
    if (lock->tryLock(0))
        return lock;
    // LockFailedError means another live process holds the lock; any other error means the lock
    // file cannot be made, which throws.
    if (lock->error() == QLockFile::LockFailedError)
        return nullptr;
    throw TintError(FailureText(journalPath,
        QCoreApplication::translate("TEditJournal", "its lock cannot be made in %1")
            .arg(QFileInfo(journalPath).path())));
}

QString JournalPathFor(const QString &path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // The canonical path resolves links, so every name of one file finds one journal. A file not
    // yet there has no canonical path and uses its absolute path.
    const QByteArray name = NativePath(canonical.isEmpty() ? file.absoluteFilePath() : canonical);
    // The first 32 hex digits of the SHA-1 make the name.
    return JournalFolder() + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(32))
        + QStringLiteral(".journal");
}

QByteArray FileCheck(const THueTable &table)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file size goes first, as 8 little-endian bytes.
    QByteArray size(8, '\0');
    qToLittleEndian(table.FileSize(), size.data());
    hash.addData(size);
    const QByteArrayView blocks(table.Bytes(), table.ByteSize());
    const QByteArrayView tail(table.Tail());
    // A 100 KiB file is hashed whole. In a 1 MiB file, the first 64 KiB of blocks are hashed, then
    // the blocks' end short of the tail's length, so that together with the tail the last 64 KiB
    // are covered.
    if (table.FileSize() <= 2 * CheckedEnds) {
        hash.addData(blocks);
    } else {
        // The tail is under a block, so the first 64 KiB lie in the blocks.
        hash.addData(blocks.first(CheckedEnds));
        hash.addData(blocks.last(CheckedEnds - tail.size()));
    }
    hash.addData(tail);
    return hash.result();
}

std::optional<TJournalContents> ReadJournal(const QString &journalPath)
{
    QFile file;
    if (!OpenOwnFile(file, journalPath))
        return std::nullopt;
    const QByteArray journal = file.readAll();
    const std::optional<QByteArray> first = PayloadAt(journal, 0);
    // The first record must be a whole origin, or the file is not taken as a journal at all.
    std::optional<TJournalOrigin> origin = first ? OriginFrom(*first) : std::nullopt;
    if (!origin)
        return std::nullopt;
    // WholeBytes starts just past the origin's frame and payload and grows with each record that
    // parses.
    TJournalContents contents {std::move(*origin), {}, FrameLength + first->size(), {}};
    while (const std::optional<QByteArray> payload = PayloadAt(journal, contents.WholeBytes)) {
        qint64 made = 0;
        std::optional<TJournalRecord> record = RecordFrom(*payload, made);
        // The first record that does not parse ends the read; what follows it is left out of
        // WholeBytes, and the resuming constructor cuts it away.
        if (!record)
            break;
        contents.Records.push_back(std::move(*record));
        // With only the origin present, LastEdit stays a default, invalid QDateTime.
        contents.LastEdit = QDateTime::fromMSecsSinceEpoch(made);
        contents.WholeBytes += FrameLength + payload->size();
    }
    return contents;
}

TEditJournal::TEditJournal(const QString &journalPath, const TJournalOrigin &origin)
    : m_file(journalPath)
{
    // Truncate drops any older journal at this path. The origin is only queued here, and nothing
    // reaches the disk until Flush.
    OpenFile(QIODevice::WriteOnly | QIODevice::Truncate);
    TWriter writer;
    // Field order must match OriginFrom exactly: kind, time, magic, path, size, time stamp, check,
    // blank blocks.
    writer.Stream() << quint8(TKind::Origin) << QDateTime::currentMSecsSinceEpoch() << QByteArray(Magic)
                    << NativePath(origin.Path) << origin.Stamp.Size << origin.Stamp.ModifiedNs << origin.Check
                    << origin.BlankBlocks;
    m_pendingBytes += writer.AppendTo(m_pending);
}

TEditJournal::TEditJournal(const QString &journalPath, const TJournalContents &read)
    : m_file(journalPath)
{
    // Opened without truncation, so the records already read stay.
    OpenFile(QIODevice::ReadWrite);
    // A torn record after the last whole one goes, so that what follows is read again.
    if (!m_file.resize(read.WholeBytes) || !m_file.seek(read.WholeBytes))
        Fail(m_file.errorString());
}

void TEditJournal::OpenFile(QIODevice::OpenMode mode)
{
    // The journals hold the user's edits, which may be of a file that only the user may read.
    if (!MakePrivateFolder(QFileInfo(m_file.fileName()).path()))
        Fail(QCoreApplication::translate("TEditJournal", "its folder cannot be made"));
    // Unbuffered, so every write goes straight to the file before FlushToDisk asks the disk to
    // keep it.
    if (!m_file.open(mode | QIODevice::Unbuffered))
        Fail(m_file.errorString());
}

void TEditJournal::Fail(const QString &reason) const
{
    throw TintError(FailureText(m_file.fileName(), reason));
}

void TEditJournal::Append(const TJournalRecord &record)
{
    // The step is found first only so that the writer can reserve its expected size.
    const TJournalStep *step = nullptr;
    if (const auto *push = std::get_if<TJournalPush>(&record))
        step = &push->Step;
    else if (const auto *earlier = std::get_if<TJournalEarlier>(&record))
        step = &earlier->Step;
    TWriter writer(step ? ExpectedSize(*step) : 0);
    if (const auto *push = std::get_if<TJournalPush>(&record)) {
        writer.Kind(TKind::Push);
        writer.Step(push->Step);
    } else if (const auto *earlier = std::get_if<TJournalEarlier>(&record)) {
        writer.Kind(TKind::Earlier);
        writer.Step(earlier->Step);
    } else {
        writer.Kind(TKind::Index);
        writer.Stream() << std::get<TJournalIndex>(record).Index;
    }
    m_pendingBytes += writer.AppendTo(m_pending);
}

void TEditJournal::Flush()
{
    if (m_pending.empty())
        return;
    // m_pending is cleared only after every array is written; a throwing write leaves the list as
    // it was.
    for (const QByteArray &bytes : m_pending)
        WriteAll(m_file, bytes,
            [this](qint64, const QString &reason) { return FailureText(m_file.fileName(), reason); });
    m_pending.clear();
    m_pendingBytes = 0;
    // One sync after all the arrays, not one per record.
    if (!FlushToDisk(m_file))
        Fail(ErrnoReason());
}

void TEditJournal::Remove()
{
    // Pending records are dropped before closing, so nothing more is written.
    m_pending.clear();
    m_pendingBytes = 0;
    m_file.close();
    RemoveJournal(m_file.fileName());
}

void RemoveJournal(const QString &journalPath)
{
    // The result of QFile::remove is not checked, so a journal that is already gone raises no
    // error.
    QFile::remove(journalPath);
}

} // namespace tint
