// The journal of unsaved edits as a file: what goes in comes back, a torn record is dropped with
// nothing after it, and the file it belongs to is told by its path, stamp and check.

#include "TestFiles.h"

#include "huefile/EditJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tint;
using namespace tint::test;

namespace {

bool SameFields(const std::vector<THueFields> &a, const std::vector<THueFields> &b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
            [](const THueFields &x, const THueFields &y) { return std::memcmp(&x, &y, sizeof x) == 0; });
}

// One of each record: a hue step, a grow with hues in it, an undo, a shrink undone from before the
// last save with the bytes it took away.
std::vector<TJournalRecord> SampleRecords()
{
    TJournalStep edit {QStringLiteral("Edit Hue 26"), {TJournalHues {26, {FieldsNumbered(1)}, {}}}};
    TJournalStep grow {QStringLiteral("Paste 2 Hues"),
        {TJournalSize {2, 3, {}}, TJournalHues {23, {FieldsNumbered(2), FieldsNumbered(3)}, {}}}};
    TJournalStep shrink {
        QStringLiteral("Remove Last 8 Hues"), {TJournalSize {3, 2, RandomBytes(BlockSize, 7)}}};
    TJournalStep cleared {
        QStringLiteral("Clear Hue 0"), {TJournalHues {0, {THueFields {}}, {FieldsNumbered(4)}}}};
    return {TJournalPush {edit}, TJournalPush {grow}, TJournalIndex {1}, TJournalEarlier {shrink},
        TJournalIndex {-1}, TJournalEarlier {cleared}, TJournalIndex {-2}};
}

void ExpectSameStep(const TJournalStep &a, const TJournalStep &b)
{
    EXPECT_EQ(a.Text, b.Text);
    ASSERT_EQ(a.Parts.size(), b.Parts.size());
    for (std::size_t i = 0; i < a.Parts.size(); ++i) {
        ASSERT_EQ(a.Parts[i].index(), b.Parts[i].index());
        if (const auto *hues = std::get_if<TJournalHues>(&a.Parts[i])) {
            const auto &other = std::get<TJournalHues>(b.Parts[i]);
            EXPECT_EQ(hues->First, other.First);
            EXPECT_TRUE(SameFields(hues->New, other.New));
            EXPECT_TRUE(SameFields(hues->Old, other.Old));
        } else {
            const auto &size = std::get<TJournalSize>(a.Parts[i]);
            const auto &other = std::get<TJournalSize>(b.Parts[i]);
            EXPECT_EQ(size.Before, other.Before);
            EXPECT_EQ(size.After, other.After);
            EXPECT_EQ(size.Dropped, other.Dropped);
        }
    }
}

void ExpectSameRecord(const TJournalRecord &a, const TJournalRecord &b)
{
    ASSERT_EQ(a.index(), b.index());
    if (const auto *index = std::get_if<TJournalIndex>(&a))
        EXPECT_EQ(index->Index, std::get<TJournalIndex>(b).Index);
    else if (const auto *push = std::get_if<TJournalPush>(&a))
        ExpectSameStep(push->Step, std::get<TJournalPush>(b).Step);
    else
        ExpectSameStep(std::get<TJournalEarlier>(a).Step, std::get<TJournalEarlier>(b).Step);
}

const TJournalOrigin SampleOrigin {
    QStringLiteral("/some/where/HUES.MUL"), {2832, 1700000000123456789}, "check"};

// Writes the records one flush each; returns the journal's length after each.
std::vector<qint64> WriteJournal(const QString &path, const std::vector<TJournalRecord> &records)
{
    TEditJournal journal(path, SampleOrigin);
    std::vector<qint64> ends;
    for (const TJournalRecord &record : records) {
        journal.Append(record);
        journal.Flush();
        ends.push_back(QFileInfo(path).size());
    }
    return ends;
}

} // namespace

TEST(EditJournal, GivesBackEveryRecordAsItWasWritten)
{
    const ScratchDir dir;
    const QString path = dir.Path("deep/folder/a.journal");
    const std::vector<TJournalRecord> records = SampleRecords();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    WriteJournal(path, records);

    const std::optional<TJournalContents> read = ReadJournal(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Origin.Path, SampleOrigin.Path);
    EXPECT_EQ(read->Origin.Stamp, SampleOrigin.Stamp);
    EXPECT_EQ(read->Origin.Check, SampleOrigin.Check);
    ASSERT_EQ(read->Records.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        ExpectSameRecord(read->Records[i], records[i]);
    EXPECT_EQ(read->WholeBytes, QFileInfo(path).size());
    EXPECT_GE(read->LastEdit, before);
    EXPECT_LE(read->LastEdit, QDateTime::currentDateTime().addSecs(1));
    // Two steps pushed, then undone down to two below the save point: four steps in the history.
    EXPECT_EQ(read->EarlierSteps(), 2);
    EXPECT_EQ(read->StepCount(), 4);
}

// A kill during a write leaves any prefix of the last record; a bad disk block any byte. Every cut
// and every flipped byte of a record loses that record and the ones after it, never one before.
TEST(EditJournal, DropsATornOrDamagedRecordAndAllAfterIt)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.journal");
    const std::vector<TJournalRecord> records = SampleRecords();
    const std::vector<qint64> ends = WriteJournal(path, records);
    const QByteArray whole = ReadAll(path);
    for (qint64 cut = 0; cut < whole.size(); cut += 7) {
        WriteAll(path, whole.left(cut));
        const std::optional<TJournalContents> read = ReadJournal(path);
        const auto kept = std::size_t(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
        if (!read) {
            // Only a cut within the first record, the origin, leaves no journal.
            EXPECT_LT(cut, ends[0]);
            continue;
        }
        EXPECT_EQ(read->Records.size(), kept) << cut;
        if (kept > 0)
            EXPECT_EQ(read->WholeBytes, ends[kept - 1]) << cut;
        else
            EXPECT_LT(read->WholeBytes, ends[0]) << cut;
    }
    for (std::size_t record = 1; record < ends.size(); ++record) {
        QByteArray damaged = whole;
        damaged[ends[record] - 3] = char(damaged[ends[record] - 3] ^ 0x40);
        WriteAll(path, damaged);
        const std::optional<TJournalContents> read = ReadJournal(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Records.size(), record) << record;
    }
}

// After a torn record, the journal goes on from the last whole one: what is appended is read back.
TEST(EditJournal, GoesOnAfterTheLastWholeRecord)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.journal");
    const std::vector<TJournalRecord> records = SampleRecords();
    const std::vector<qint64> ends = WriteJournal(path, records);
    WriteAll(path, ReadAll(path).left(ends[2] + 5));
    const std::optional<TJournalContents> torn = ReadJournal(path);
    ASSERT_TRUE(torn);
    ASSERT_EQ(torn->Records.size(), 3u);
    {
        TEditJournal journal(path, *torn);
        journal.Append(TJournalIndex {7});
        journal.Flush();
    }
    const std::optional<TJournalContents> read = ReadJournal(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Records.size(), 4u);
    ExpectSameRecord(read->Records[3], TJournalIndex {7});
}

TEST(EditJournal, IsNoneWhereThereIsNoJournal)
{
    const ScratchDir dir;
    EXPECT_FALSE(ReadJournal(dir.Path("missing.journal")));
    WriteAll(dir.Path("other.journal"), SoundHueFile(2));
    EXPECT_FALSE(ReadJournal(dir.Path("other.journal")));
    WriteAll(dir.Path("empty.journal"), {});
    EXPECT_FALSE(ReadJournal(dir.Path("empty.journal")));
}

TEST(EditJournal, RemoveTakesTheFileAway)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.journal");
    TEditJournal journal(path, SampleOrigin);
    journal.Append(TJournalIndex {0});
    journal.Flush();
    ASSERT_TRUE(QFileInfo::exists(path));
    journal.Remove();
    EXPECT_FALSE(QFileInfo::exists(path));
}

#ifdef Q_OS_UNIX
// Every name of one file finds one journal, in the cache folder; another file has its own.
TEST(EditJournal, IsNamedAfterTheFileItselfInTheCacheFolder)
{
    const CacheFolder cache;
    const ScratchDir dir;
    WriteAll(dir.Path("HUES.MUL"), SoundHueFile(1));
    WriteAll(dir.Path("OTHER.MUL"), SoundHueFile(1));
    ASSERT_TRUE(QFile::link(dir.Path("HUES.MUL"), dir.Path("link.mul")));
    const QString journal = JournalPathFor(dir.Path("HUES.MUL"));
    EXPECT_TRUE(journal.startsWith(cache.Path() + QStringLiteral("/journal/"))) << journal.toStdString();
    EXPECT_EQ(JournalPathFor(dir.Path("link.mul")), journal);
    EXPECT_EQ(JournalPathFor(dir.Path("sub/../HUES.MUL")), journal);
    EXPECT_NE(JournalPathFor(dir.Path("OTHER.MUL")), journal);
}
#endif

// The check sees a change at either end of a large file, and in the bytes after its last block.
TEST(EditJournal, FileCheckSeesAChangeAtEitherEnd)
{
    QByteArray bytes = SoundHueFile(400) + "tail";
    const QByteArray check = FileCheck(TableOf(bytes));
    EXPECT_EQ(FileCheck(TableOf(bytes)), check);
    for (const qsizetype at : {qsizetype(0), qsizetype(BlockSize * 399 + 10), bytes.size() - 1}) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 1);
        EXPECT_NE(FileCheck(TableOf(changed)), check) << at;
    }
    EXPECT_NE(FileCheck(TableOf(bytes.left(bytes.size() - 1))), check);
}

#ifdef Q_OS_UNIX
namespace {

// The records of a long run of edits: each a step of many hues, so that a write takes a while.
TJournalRecord RunRecord(int i)
{
    std::vector<THueFields> fields;
    for (int h = 0; h < 2000; ++h)
        fields.push_back(FieldsNumbered(i + h));
    return TJournalPush {{QStringLiteral("Paste %1").arg(i), {TJournalHues {i, std::move(fields), {}}}}};
}

constexpr int RunRecords = 12;

// Writes the run in a child process, flushing after each record, killed after delayMicros.
void WriteAndKill(const QString &path, long delayMicros)
{
    const pid_t child = fork();
    if (child == 0) {
        try {
            TEditJournal journal(path, SampleOrigin);
            for (int i = 0; i < RunRecords; ++i) {
                journal.Append(RunRecord(i));
                journal.Flush();
            }
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    if (delayMicros >= 0) {
        usleep(useconds_t(delayMicros));
        kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
}

} // namespace

// A journal killed at any moment of its writing reads back as a run of whole records from the first,
// each as it was written.
TEST(EditJournal, AKilledWriterLeavesWholeRecordsFromTheFirst)
{
    const ScratchDir dir;
    const QString path = dir.Path("a.journal");
    QElapsedTimer timer;
    timer.start();
    WriteAndKill(path, -1);
    const long runMicros = long(timer.nsecsElapsed() / 1000);
    ASSERT_EQ(ReadJournal(path)->Records.size(), std::size_t(RunRecords));

    std::mt19937 random(5);
    std::set<std::size_t> seen;
    for (int run = 0; run < 30; ++run) {
        QFile::remove(path);
        WriteAndKill(path, long(std::uniform_int_distribution<long>(0, runMicros)(random)));
        const std::optional<TJournalContents> read = ReadJournal(path);
        if (!read)
            continue; // killed before the origin was down
        seen.insert(read->Records.size());
        for (std::size_t i = 0; i < read->Records.size(); ++i)
            ExpectSameRecord(read->Records[i], RunRecord(int(i)));
    }
    // The kills fell at different points of the run.
    EXPECT_GE(seen.size(), 3u);
}
#endif
