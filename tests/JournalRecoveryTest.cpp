// Unsaved edits that outlive the window that made them: a window that goes without a close (as the
// program does when it is killed or ends on a signal) leaves its journal, and the next Open of the
// file offers the edits back through the real question box.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "huefile/EditJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tint;
using namespace tint::test;

namespace {

// The bytes a save of the document would write.
QByteArray BytesOf(const THueDocument &document)
{
    return QByteArray(document.Table().Bytes(), document.Table().ByteSize()) + document.Table().Tail();
}

// What the history holds: each step's text, and the index.
struct THistory
{
    QStringList texts;
    int index = 0;
    friend bool operator==(const THistory &, const THistory &) = default;
};

THistory HistoryOf(const THueDocument &document)
{
    THistory history {{}, document.UndoStack()->index()};
    for (int i = 0; i < document.UndoStack()->count(); ++i)
        history.texts << document.UndoStack()->text(i);
    return history;
}

std::ostream &operator<<(std::ostream &out, const THistory &history)
{
    return out << history.texts.join(QStringLiteral(", ")).toStdString() << " at " << history.index;
}

class JournalRecovery : public ::testing::Test
{
protected:
    JournalRecovery()
        : path(dir.Path("HUES.MUL"))
    {
        WriteAll(path, original);
    }

    std::unique_ptr<TfrmHues> OpenWindow()
    {
        auto window = std::make_unique<TfrmHues>();
        window->show();
        window->Files().OpenFile(path);
        return window;
    }

    // Edits through every kind of step, with an undo and a push after it that drops a step; the
    // window then goes without a close, its journal written. Returns the bytes it held.
    QByteArray EditAndLeave()
    {
        auto window = OpenWindow();
        THueDocument &doc = *window->Document();
        doc.ReplaceHueFields(3, {FieldsNumbered(1)}, QStringLiteral("Edit Hue 3"));
        // Past the end: grows the table by two blocks in the same step.
        doc.ReplaceHueFields(38, {FieldsNumbered(2), FieldsNumbered(3)}, QStringLiteral("Paste 2 Hues"));
        doc.Resize(2);
        doc.UndoStack()->undo();
        doc.ClearHues(0, 2, QStringLiteral("Clear 2 Hues"));
        doc.Resize(3);
        doc.UndoStack()->undo();
        left = HistoryOf(doc);
        window->FlushJournal();
        return BytesOf(doc);
    }

    ScratchDir dir;
    const QByteArray original = NumberedTable(4) + "tail";
    QString path;
    THistory left;
};

} // namespace

// Recover brings back the same steps at the same index, undoable one by one back to the file, and
// Save then writes exactly what the editor held.
TEST_F(JournalRecovery, RecoverGivesBackTheStepsAndTheBytes)
{
    const QByteArray edited = EditAndLeave();
    ASSERT_TRUE(QFileInfo::exists(JournalPathFor(path)));

    const auto box = AnswerNextBox("&Recover unsaved changes");
    auto window = OpenWindow();
    THueDocument &doc = *window->Document();
    EXPECT_TRUE(box->text.startsWith("HUES.MUL has unsaved changes")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains("4 steps")) << box->text.toStdString();
    EXPECT_EQ(HistoryOf(doc), left);
    EXPECT_EQ(BytesOf(doc), edited);
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(window->isWindowModified());
    while (doc.UndoStack()->canUndo())
        doc.UndoStack()->undo();
    EXPECT_EQ(BytesOf(doc), original);
    EXPECT_FALSE(doc.Modified());
    while (doc.UndoStack()->index() < left.index)
        doc.UndoStack()->redo();
    EXPECT_EQ(BytesOf(doc), edited);

    ASSERT_TRUE(window->Files().Save());
    EXPECT_EQ(ReadAll(path), edited);
    EXPECT_FALSE(QFileInfo::exists(JournalPathFor(path)));
}

// The recovered journal goes on: a second crash after more edits brings back both runs' edits.
TEST_F(JournalRecovery, ARecoveredJournalGoesOn)
{
    EditAndLeave();
    QByteArray edited;
    {
        AnswerNextBox("&Recover unsaved changes");
        auto window = OpenWindow();
        window->Document()->ReplaceHueFields(9, {FieldsNumbered(9)}, QStringLiteral("Edit Hue 9"));
        left = HistoryOf(*window->Document());
        edited = BytesOf(*window->Document());
        window->FlushJournal();
    }
    const auto box = AnswerNextBox("&Recover unsaved changes");
    auto window = OpenWindow();
    EXPECT_TRUE(box->text.contains("4 steps")) << box->text.toStdString();
    EXPECT_EQ(HistoryOf(*window->Document()), left);
    EXPECT_EQ(BytesOf(*window->Document()), edited);
}

TEST_F(JournalRecovery, DiscardOpensTheFileAsItIsAndRemovesTheJournal)
{
    EditAndLeave();
    AnswerNextBox("&Discard");
    auto window = OpenWindow();
    EXPECT_EQ(BytesOf(*window->Document()), original);
    EXPECT_EQ(window->Document()->UndoStack()->count(), 0);
    EXPECT_FALSE(window->Document()->Modified());
    EXPECT_FALSE(QFileInfo::exists(JournalPathFor(path)));
}

// Edits made on a file that has changed since are shown applied to it as it is now, in an untitled
// table; the changed file is not written. A hue past its end grows it as the edit did.
TEST_F(JournalRecovery, AChangedFileOffersTheEditsAsAnUntitledTable)
{
    EditAndLeave();
    const QByteArray changed = NumberedTable(2, 0x8000);
    WriteAll(path, changed);

    const auto box = AnswerNextBox("Open as &Untitled");
    auto window = OpenWindow();
    THueDocument &doc = *window->Document();
    EXPECT_TRUE(box->text.startsWith("HUES.MUL has changed since these edits were made"))
        << box->text.toStdString();
    EXPECT_TRUE(doc.Untitled());
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(HistoryOf(doc), left);
    // The steps as they were made, on the file as it is now.
    THueTable expected = TableOf(changed);
    expected.AppendBlocks(3);
    StoreFields(expected.Entry(3), FieldsNumbered(1));
    StoreFields(expected.Entry(38), FieldsNumbered(2));
    StoreFields(expected.Entry(39), FieldsNumbered(3));
    StoreFields(expected.Entry(0), THueFields {});
    StoreFields(expected.Entry(1), THueFields {});
    EXPECT_EQ(BytesOf(doc), QByteArray(expected.Bytes(), expected.ByteSize()));
    while (doc.UndoStack()->canUndo())
        doc.UndoStack()->undo();
    EXPECT_EQ(BytesOf(doc), changed);
    EXPECT_EQ(ReadAll(path), changed);
    // Until the untitled table is saved, a crash leaves the edits to be offered again.
    EXPECT_TRUE(QFileInfo::exists(JournalPathFor(path)));
    window->Files().SaveAsFile(dir.Path("SAVED.MUL"));
    EXPECT_FALSE(QFileInfo::exists(JournalPathFor(path)));
}

// A second window on a file whose journal the first writes leaves that journal alone: it offers
// nothing, keeps no journal of its own and says so once.
TEST_F(JournalRecovery, ASecondWindowOnTheFileLeavesTheFirstOnesJournal)
{
    auto first = OpenWindow();
    first->Document()->ReplaceHueFields(2, {FieldsNumbered(7)}, QStringLiteral("Edit Hue 2"));
    first->FlushJournal();
    const QByteArray written = ReadAll(JournalPathFor(path));

    auto second = OpenWindow();
    THueDocument &doc = *second->Document();
    doc.ReplaceHueFields(3, {FieldsNumbered(8)}, QStringLiteral("Edit Hue 3"));
    second->FlushJournal();
    EXPECT_EQ(second->statusBar()->currentMessage(),
        "Unsaved changes of HUES.MUL are not kept for recovery: another Tintbench window has it open");
    second->statusBar()->clearMessage();
    doc.ReplaceHueFields(4, {FieldsNumbered(9)}, QStringLiteral("Edit Hue 4"));
    second->FlushJournal();
    EXPECT_EQ(second->statusBar()->currentMessage(), "");
    EXPECT_EQ(ReadAll(JournalPathFor(path)), written);

    // The second window's edits are saved; the first one's journal still holds its own.
    EXPECT_TRUE(second->Files().Save());
    EXPECT_EQ(ReadAll(JournalPathFor(path)), written);
    first->Document()->ReplaceHueFields(5, {FieldsNumbered(10)}, QStringLiteral("Edit Hue 5"));
    first->FlushJournal();
    const std::optional<TJournalContents> journal = ReadJournal(JournalPathFor(path));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->Records.size(), 2u);
}

// Undoing past the last save reaches states the file no longer holds: the journal keeps what those
// steps undo to, the bytes a shrink took away among them.
TEST_F(JournalRecovery, UndoPastTheLastSaveIsRecoveredToo)
{
    QByteArray saved, afterAll;
    {
        auto window = OpenWindow();
        THueDocument &doc = *window->Document();
        doc.ReplaceHueFields(1, {FieldsNumbered(5)}, QStringLiteral("Edit Hue 1"));
        doc.Resize(2);
        ASSERT_TRUE(window->Files().Save());
        saved = ReadAll(path);
        doc.ReplaceHueFields(0, {FieldsNumbered(6)}, QStringLiteral("Edit Hue 0"));
        afterAll = BytesOf(doc);
        for (int i = 0; i < 3; ++i)
            doc.UndoStack()->undo();
        ASSERT_EQ(BytesOf(doc), original);
        left = HistoryOf(doc);
        window->FlushJournal();
    }
    AnswerNextBox("&Recover unsaved changes");
    auto window = OpenWindow();
    THueDocument &doc = *window->Document();
    EXPECT_EQ(HistoryOf(doc), left);
    EXPECT_EQ(BytesOf(doc), original);
    EXPECT_TRUE(doc.Modified());
    doc.UndoStack()->redo();
    doc.UndoStack()->redo();
    EXPECT_EQ(BytesOf(doc), saved);
    EXPECT_FALSE(doc.Modified());
    doc.UndoStack()->redo();
    EXPECT_EQ(BytesOf(doc), afterAll);
}

// The journal is written within a second of an edit without anything else happening.
TEST_F(JournalRecovery, IsWrittenWithinASecondOfAnEdit)
{
    auto window = OpenWindow();
    window->Document()->ReplaceHueFields(2, {FieldsNumbered(7)}, QStringLiteral("Edit Hue 2"));
    QTest::qWait(1300);
    const std::optional<TJournalContents> journal = ReadJournal(JournalPathFor(path));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->Records.size(), 1u);
}

// The journal goes with the edits: when they are saved, reverted, dropped or replaced by another
// table; it stays while the window does.
TEST_F(JournalRecovery, GoesWhenTheEditsAreSavedOrDropped)
{
    const QString other = dir.Path("OTHER.MUL");
    WriteAll(other, NumberedTable(1));
    struct Case
    {
        const char *what;
        std::function<void(TfrmHues &)> act;
        bool stays = false;
    };
    const Case cases[] {
        {"Save", [](TfrmHues &w) { EXPECT_TRUE(w.Files().Save()); }},
        {"Save As", [&](TfrmHues &w) { w.Files().SaveAsFile(dir.Path("COPY.MUL")); }},
        {"Revert",
            [](TfrmHues &w) {
                AnswerNextBox("&Revert");
                EXPECT_TRUE(w.Files().Revert());
            }},
        {"New", [](TfrmHues &w) { w.Document()->New(1); }},
        {"Open another", [&](TfrmHues &w) { w.Files().OpenFile(other); }},
        {"Close without saving",
            [](TfrmHues &w) {
                AnswerNextBox("&No");
                EXPECT_TRUE(w.close());
            }},
        {"An Open after No that fails",
            [&](TfrmHues &w) {
                AnswerNextBox("&No");
                EXPECT_ANY_THROW(w.Files().OpenWithCheck(dir.Path("MISSING.MUL")));
                EXPECT_TRUE(w.Document()->Modified());
            },
            true},
        {"Close cancelled",
            [](TfrmHues &w) {
                AnswerNextBox("Cancel");
                EXPECT_FALSE(w.close());
            },
            true},
    };
    for (const Case &c : cases) {
        WriteAll(path, original);
        auto window = OpenWindow();
        window->Document()->ReplaceHueFields(2, {FieldsNumbered(7)}, QStringLiteral("Edit Hue 2"));
        window->FlushJournal();
        ASSERT_TRUE(QFileInfo::exists(JournalPathFor(path))) << c.what;
        c.act(*window);
        EXPECT_EQ(QFileInfo::exists(JournalPathFor(path)), c.stays) << c.what;
        QFile::remove(JournalPathFor(path));
    }
}

#ifdef Q_OS_UNIX
// A journal that cannot be written never stops an edit: the status bar says so once.
TEST_F(JournalRecovery, AJournalThatCannotBeWrittenIsSaidOnce)
{
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    WriteAll(dir.Path("not-a-folder"), "x");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.Path("not-a-folder")));
    qputenv("TMPDIR", QFile::encodeName(dir.Path("not-a-folder")));
    auto window = OpenWindow();
    THueDocument &doc = *window->Document();
    doc.ReplaceHueFields(2, {FieldsNumbered(7)}, QStringLiteral("Edit Hue 2"));
    window->FlushJournal();
    const QString said = window->statusBar()->currentMessage();
    window->statusBar()->clearMessage();
    doc.ReplaceHueFields(3, {FieldsNumbered(8)}, QStringLiteral("Edit Hue 3"));
    window->FlushJournal();
    const QString again = window->statusBar()->currentMessage();
    qputenv("XDG_CACHE_HOME", oldCache);
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(said.startsWith("Unsaved changes are not kept for recovery: Cannot write the journal"))
        << said.toStdString();
    EXPECT_EQ(again, "");
    EXPECT_EQ(doc.UndoStack()->count(), 2);
    EXPECT_TRUE(doc.Modified());
}

// A cache folder that cannot be made (a read-only home, say) leaves the temporary folder.
TEST_F(JournalRecovery, AnUnusableCacheFolderLeavesTheTemporaryOne)
{
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    WriteAll(dir.Path("not-a-folder"), "x");
    QDir().mkpath(dir.Path("tmp"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.Path("not-a-folder")));
    qputenv("TMPDIR", QFile::encodeName(dir.Path("tmp")));
    auto window = OpenWindow();
    window->Document()->ReplaceHueFields(2, {FieldsNumbered(7)}, QStringLiteral("Edit Hue 2"));
    window->FlushJournal();
    const QString journal = JournalPathFor(path);
    const QString said = window->statusBar()->currentMessage();
    window.reset();
    qputenv("XDG_CACHE_HOME", oldCache);
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(journal.startsWith(dir.Path("tmp/"))) << journal.toStdString();
    EXPECT_FALSE(said.startsWith("Unsaved changes")) << said.toStdString();
    const std::optional<TJournalContents> read = ReadJournal(journal);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Records.size(), 1u);
}
#endif

namespace {

// The untitled tables' journals go to a cache folder of the test's own, where no other test's are.
class UntitledJournal : public ::testing::Test
{
protected:
    // An untitled table edited, its window gone without a close.
    void EditUntitledAndLeave()
    {
        TfrmHues window;
        THueDocument &doc = *window.Document();
        doc.New(3);
        doc.ReplaceHueFields(5, {FieldsNumbered(1)}, QStringLiteral("Edit Hue 5"));
        doc.Resize(5);
        doc.ReplaceHueFields(36, {FieldsNumbered(2)}, QStringLiteral("Edit Hue 36"));
        doc.UndoStack()->undo();
        left = HistoryOf(doc);
        edited = BytesOf(doc);
        window.FlushJournal();
    }

    const CacheFolder cache;
    THistory left;
    QByteArray edited;
};

} // namespace

// A start without a file offers the edits of an untitled table that a run left; they come back as
// an untitled, modified table with the same history, and Save As ends their journal.
TEST_F(UntitledJournal, IsOfferedAtTheNextStart)
{
    EditUntitledAndLeave();
    ASSERT_EQ(LeftUntitledJournals().size(), 1);

    TfrmHues window;
    const auto box = AnswerNextBox("&Recover unsaved changes");
    window.Files().OfferUntitledRecovery();
    THueDocument &doc = *window.Document();
    EXPECT_TRUE(box->text.startsWith("The editor ended without saving an untitled table of 24 hues (3 steps"))
        << box->text.toStdString();
    EXPECT_TRUE(doc.Untitled());
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(HistoryOf(doc), left);
    EXPECT_EQ(BytesOf(doc), edited);
    // This window writes it now.
    EXPECT_TRUE(LeftUntitledJournals().isEmpty());

    const ScratchDir dir;
    window.Files().SaveAsFile(dir.Path("SAVED.MUL"));
    EXPECT_EQ(ReadAll(dir.Path("SAVED.MUL")), edited);
    EXPECT_TRUE(QDir(cache.Path() + QStringLiteral("/journal")).entryList(QDir::Files).isEmpty());
}

TEST_F(UntitledJournal, DiscardRemovesIt)
{
    EditUntitledAndLeave();
    TfrmHues window;
    AnswerNextBox("&Discard");
    window.Files().OfferUntitledRecovery();
    EXPECT_FALSE(window.Document()->Loaded());
    EXPECT_TRUE(QDir(cache.Path() + QStringLiteral("/journal")).entryList(QDir::Files).isEmpty());
}

// A journal that another starting editor has locked to weigh it is not offered a second time, and
// stays for the editor that weighs it.
TEST_F(UntitledJournal, AJournalAnotherStartWeighsIsNotOffered)
{
    EditUntitledAndLeave();
    const QStringList left = LeftUntitledJournals();
    ASSERT_EQ(left.size(), 1);
    const std::unique_ptr<QLockFile> weighing = LockJournal(left.first());
    ASSERT_TRUE(weighing);
    TfrmHues window;
    window.Files().OfferUntitledRecovery();
    EXPECT_FALSE(window.Document()->Loaded());
    EXPECT_TRUE(QFileInfo::exists(left.first()));
}

// The journal of an untitled table that a running editor still writes is its own: no other start
// offers it.
TEST_F(UntitledJournal, ARunningEditorsJournalIsNotOffered)
{
    TfrmHues running;
    running.Document()->New(1);
    running.Document()->ReplaceHueFields(0, {FieldsNumbered(1)}, QStringLiteral("Edit Hue 0"));
    running.FlushJournal();
    EXPECT_TRUE(LeftUntitledJournals().isEmpty());
    TfrmHues window;
    window.Files().OfferUntitledRecovery();
    EXPECT_FALSE(window.Document()->Loaded());
}
