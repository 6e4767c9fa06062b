// Saves and loads that need a child process: a file-size limit that binds only there, an
// unprivileged user, a saver killed at random. POSIX only.

#include "TestFiles.h"

#include "huefile/HueTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tint;
using namespace tint::test;

namespace {

// Saves in a child process and kills it after `delayMicros` (never when negative); returns true when
// the save finished before the kill.
bool SaveAndKill(const THueTable &table, const QString &target, long delayMicros)
{
    const pid_t child = fork();
    if (child == 0) {
        table.Save(target);
        _exit(0);
    }
    if (delayMicros >= 0) {
        usleep(useconds_t(delayMicros));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A save killed at any moment leaves the old content or the new one, whole, and nothing beside it.
TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    ScratchDir dir;
    const QString target = dir.Path("HUES.MUL");
    const QByteArray contents[2] = {RandomBytes(708 * 45000, 21), RandomBytes(708 * 45000, 22)};
    const THueTable tables[2] = {TableOf(contents[0]), TableOf(contents[1])};
    WriteAll(target, contents[0]);

    QElapsedTimer timer;
    timer.start();
    tables[1].Save(target);
    const long saveMicros = long(timer.nsecsElapsed() / 1000);
    int onDisk = 1;

    std::mt19937 engine(7);
    std::uniform_int_distribution<long> delay(0, saveMicros * 6 / 5);
    int completed = 0;
    for (int round = 0; round < 60; ++round) {
        const int next = 1 - onDisk;
        // Every tenth save is left to finish, so the new content is seen whatever the machine's load.
        if (SaveAndKill(tables[next], target, round % 10 == 9 ? -1 : delay(engine)))
            ++completed;
        const QByteArray now = ReadAll(target);
        ASSERT_TRUE(now == contents[onDisk] || now == contents[next])
            << "round " << round << ": " << now.size() << " bytes";
        onDisk = now == contents[next] ? next : onDisk;
        ASSERT_EQ(
            QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {"HUES.MUL"})
            << "round " << round;
    }
    RecordProperty("saves_completed_before_the_kill", completed);
}

// A save that hits the file-size limit after `room` bytes, in a child process so the limit binds
// only there. The old file must come through unchanged.
class HueTableFullDisk : public ::testing::TestWithParam<rlim_t>
{
};

TEST_P(HueTableFullDisk, FailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    const QByteArray oldContent = RandomBytes(708 * 5, 6);
    const QString target = dir.Path("HUES.MUL");
    WriteAll(target, oldContent);
    THueTable table = TableOf(RandomBytes(708 * 4, 7));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {GetParam(), GetParam()};
        setrlimit(RLIMIT_FSIZE, &limit);
        const QString message = ThrownMessage([&] { table.Save(target); });
        // The system said why: the file-size limit, which stands for a full disk.
        _exit(message.startsWith("Cannot write file " + target)
                    && message.endsWith("(the disk may be full: File too large)")
                ? 0
                : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the full disk";
    EXPECT_EQ(ReadAll(target), oldContent);
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden), QStringList {"HUES.MUL"});
}

INSTANTIATE_TEST_SUITE_P(Room, HueTableFullDisk, ::testing::Values(0, 100, 708 * 2 + 50, 708 * 4 - 1));

// Root reads any file, so the check runs as an unprivileged user in a child process.
TEST(HueTable, UnreadableFileFailsToOpen)
{
    ScratchDir dir;
    const QString path = dir.Path("locked.mul");
    WriteAll(path, RandomBytes(708, 3));
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile::setPermissions(dir.Path(""),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(2);
        THueTable table;
        _exit(ThrownMessage([&] { table.Load(path); }) == "Cannot open file " + path + ": Permission denied"
                ? 0
                : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
