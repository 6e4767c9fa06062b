// The real editor killed with unsaved edits: on a display of its own (Xvfb with openbox), keys typed
// as a user types them, kill -9, and the next start on the same file recovers the edits.

#include "OwnDesktop.h"
#include "TestFiles.h"

#include "huefile/EditJournal.h"
#include "huefile/HueValue.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace tint;
using namespace tint::test;

namespace {

constexpr int WaitMs = 15000;

bool WaitFor(const std::function<bool()> &condition)
{
    return WaitUntil(condition, WaitMs);
}

// How a run with unsaved edits ends: kill -9, or SIGTERM.
enum class TEnd
{
    Kill,
    Terminate,
};

// The editor on a display of its own, with a home and a cache folder of the test's.
class EditorJournal : public ::testing::Test
{
protected:
    void EditEndAndRecover(TEnd end);

    void SetUp() override
    {
        if (!display.Missing().isEmpty())
            GTEST_SKIP() << display.Missing().toStdString();
        ASSERT_EQ(display.Failure(), "");
        QProcessEnvironment environment = display.Environment();
        environment.insert(QStringLiteral("HOME"), dir.Path("home"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.Path("cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path("config"));
        editor.setProcessEnvironment(environment);
    }

    void TearDown() override
    {
        editor.kill();
        editor.waitForFinished(WaitMs);
    }

    void Start(const QStringList &arguments) { editor.start(QStringLiteral(TINTBENCH_EXE), arguments); }

    // Waits for the editor's window of this title and gives it the focus, as a click on it would, so
    // that the keys that follow go to it.
    bool Focus(const QString &title) const
    {
        const QByteArray window = display.WaitForWindow(editor.processId(),
            QRegularExpression::anchoredPattern(QRegularExpression::escape(title)), WaitMs);
        return !window.isEmpty() && display.Activate(window);
    }

    // Waits until the journal on the disk holds this many records after its origin: the keys typed
    // before have all been taken, and their steps written.
    bool Journalled(std::size_t records) const
    {
        return WaitFor([&] {
            const QDir folder(dir.Path("cache/tintbench/journal"));
            for (const QString &name : folder.entryList({QStringLiteral("*.journal")}, QDir::Files)) {
                const std::optional<TJournalContents> journal = ReadJournal(folder.filePath(name));
                if (journal && journal->Records.size() == records)
                    return true;
            }
            return false;
        });
    }

    void Kill()
    {
        editor.kill();
        ASSERT_TRUE(editor.waitForFinished(WaitMs));
    }

    // SIGTERM: the editor writes the journal itself and ends without asking.
    void Terminate()
    {
        editor.terminate();
        ASSERT_TRUE(editor.waitForFinished(WaitMs));
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);
    }

    bool JournalsGone() const
    {
        return QDir(dir.Path("cache/tintbench/journal")).entryList(QDir::Files).isEmpty();
    }

    const TOwnDesktop display;
    const ScratchDir dir;
    QProcess editor;
};

} // namespace

// Clears hue 0, clears hue 1 and undoes it, clears hue 2; once the journal holds the four steps
// (within a second of the last), is killed, or sent SIGTERM, which asks nothing. The next start on
// the file offers the edits, Recover (the default) takes them and Save writes what a save before the
// end would have.
void EditorJournal::EditEndAndRecover(TEnd end)
{
    const QString path = dir.Path("HUES.MUL");
    const QByteArray original = SoundHueFile(4);
    WriteAll(path, original);
    Start({path});
    ASSERT_TRUE(Focus(QStringLiteral("Hues - HUES.MUL")));
    display.Keys({"Delete", "Down", "Delete", "ctrl+z", "Down", "Delete"});
    ASSERT_TRUE(Journalled(4)) << "two clears, an undo and a clear";
    if (end == TEnd::Terminate)
        Terminate();
    else
        Kill();
    ASSERT_EQ(ReadAll(path), original);

    THueTable expected = TableOf(original);
    for (const qint64 hue : {0, 2})
        StoreFields(expected.Entry(hue), THueFields {});
    const QByteArray saved(expected.Bytes(), expected.ByteSize());

    Start({path});
    ASSERT_TRUE(Focus(QStringLiteral("Tintbench"))) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(Focus(QStringLiteral("Hues - HUES.MUL*")));
    display.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == saved; }));
    EXPECT_TRUE(Focus(QStringLiteral("Hues - HUES.MUL")));
    EXPECT_TRUE(JournalsGone()) << "Save ends the journal";
}

TEST_F(EditorJournal, EditsSurviveAKillAndAreRecoveredAtTheNextStart)
{
    EditEndAndRecover(TEnd::Kill);
}

TEST_F(EditorJournal, EditsSurviveSigtermAndAreRecoveredAtTheNextStart)
{
    EditEndAndRecover(TEnd::Terminate);
}

// An untitled table (New, 3,000 hues) grown by a block (Append Hues), killed once the journal holds
// the step; a start without a file offers it, and Save As writes the 376 fresh blocks.
TEST_F(EditorJournal, AnUntitledTableSurvivesAKill)
{
    Start({});
    ASSERT_TRUE(Focus(QStringLiteral("Hues")));
    display.Keys({"ctrl+n"});
    ASSERT_TRUE(Focus(QStringLiteral("New")));
    display.Keys({"Return"});
    ASSERT_TRUE(Focus(QStringLiteral("Hues - Untitled")));
    display.Keys({"alt+e", "d"});
    ASSERT_TRUE(Focus(QStringLiteral("Append Hues")));
    display.Keys({"Return"});
    ASSERT_TRUE(Journalled(1)) << "the appended block";
    Kill();

    Start({});
    ASSERT_TRUE(Focus(QStringLiteral("Tintbench"))) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(Focus(QStringLiteral("Hues - Untitled*")));
    display.Keys({"ctrl+shift+s"});
    ASSERT_TRUE(Focus(QStringLiteral("Select where to save the file.")));
    const QString path = dir.Path("SAVED.MUL");
    display.Keys({"ctrl+a"});
    display.Ask(QStringLiteral("xdotool"), {"type", "--delay", "20", path});
    display.Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(path).size() == 376 * BlockSize; }));
    EXPECT_EQ(ReadAll(path), QByteArray(376 * BlockSize, '\0'));
    EXPECT_TRUE(Focus(QStringLiteral("Hues - SAVED.MUL")));
    EXPECT_TRUE(JournalsGone()) << "Save As ends the journal";
}
