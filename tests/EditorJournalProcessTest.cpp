// The real editor killed with unsaved edits: on a display of its own (Xvfb with openbox), keys typed
// as a user types them, kill -9, and the next start on the same file recovers the edits.

#include "OwnDesktop.h"
#include "TestFiles.h"

#include "huefile/HueValue.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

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

// The editor on a display of its own, with a home and a cache folder of the test's.
class EditorJournal : public ::testing::Test
{
protected:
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

    // Waits past the journal's second, then kill -9.
    void KillAfterTheJournalsSecond()
    {
        QThread::msleep(1500);
        editor.kill();
        ASSERT_TRUE(editor.waitForFinished(WaitMs));
    }

    // SIGTERM at once, with no wait for the journal's second: the editor writes the journal itself and
    // ends without asking.
    void TerminateAtOnce()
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

enum class TEnd
{
    KillAfterTheJournalsSecond,
    TerminateAtOnce,
};

class EditorJournalEnd : public EditorJournal, public ::testing::WithParamInterface<TEnd>
{
};

INSTANTIATE_TEST_SUITE_P(Ends, EditorJournalEnd,
    ::testing::Values(TEnd::KillAfterTheJournalsSecond, TEnd::TerminateAtOnce),
    [](const ::testing::TestParamInfo<TEnd> &info) {
        return info.param == TEnd::TerminateAtOnce ? "TerminateAtOnce" : "KillAfterTheJournalsSecond";
    });

// Clears hue 0, clears hue 1 and undoes it, clears hue 2; is killed a second and a half later, or
// sent SIGTERM at once (which asks nothing). The next start on the file offers the edits, Recover
// (the default) takes them and Save writes what a save before the end would have.
TEST_P(EditorJournalEnd, EditsSurviveAndAreRecoveredAtTheNextStart)
{
    const QString path = dir.Path("HUES.MUL");
    const QByteArray original = SoundHueFile(4);
    WriteAll(path, original);
    Start({path});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL"), WaitMs));
    display.Keys({"Delete", "Down", "Delete", "ctrl+z", "Down", "Delete"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL*"), WaitMs));
    if (GetParam() == TEnd::TerminateAtOnce)
        TerminateAtOnce();
    else
        KillAfterTheJournalsSecond();
    ASSERT_EQ(ReadAll(path), original);

    THueTable expected = TableOf(original);
    for (const qint64 hue : {0, 2})
        StoreFields(expected.Entry(hue), THueFields {});
    const QByteArray saved(expected.Bytes(), expected.ByteSize());

    Start({path});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Tintbench"), WaitMs)) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL*"), WaitMs));
    display.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == saved; }));
    EXPECT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - HUES.MUL"), WaitMs));
    EXPECT_TRUE(JournalsGone()) << "Save ends the journal";
}

// An untitled table (New, 3,000 hues) grown by a block (Append Hues), killed; a start without a file
// offers it, and Save As writes the 376 fresh blocks.
TEST_F(EditorJournal, AnUntitledTableSurvivesAKill)
{
    Start({});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues"), WaitMs));
    display.Keys({"ctrl+n"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("New"), WaitMs));
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - Untitled"), WaitMs));
    display.Keys({"alt+e", "d"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Append Hues"), WaitMs));
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - Untitled*"), WaitMs));
    KillAfterTheJournalsSecond();

    Start({});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Tintbench"), WaitMs)) << "the recovery question";
    display.Keys({"Return"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - Untitled*"), WaitMs));
    display.Keys({"ctrl+shift+s"});
    ASSERT_TRUE(display.WaitForActiveTitle(QStringLiteral("Select where to save the file."), WaitMs));
    const QString path = dir.Path("SAVED.MUL");
    display.Keys({"ctrl+a"});
    display.Ask(QStringLiteral("xdotool"), {"type", "--delay", "20", path});
    display.Keys({"Return"});
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(path).size() == 376 * BlockSize; }));
    EXPECT_EQ(ReadAll(path), QByteArray(376 * BlockSize, '\0'));
    EXPECT_TRUE(display.WaitForActiveTitle(QStringLiteral("Hues - SAVED.MUL"), WaitMs));
    EXPECT_TRUE(JournalsGone()) << "Save As ends the journal";
}
