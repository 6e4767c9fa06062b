#include "TestFiles.h"

#include "huefile/HueTable.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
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
