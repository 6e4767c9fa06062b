// Saves and loads that need a child process: a file-size limit that binds only there, an
// unprivileged user, a saver killed at random, saves in place under each of them. POSIX only.

#include "TestFiles.h"

#include "fileio/FileChecks.h"
#include "fileio/InterruptedSave.h"
#include "fileio/ReplacingFile.h"
#include "huefile/HueTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tint;
using namespace tint::test;

namespace {

// How a save in a child process ended.
enum SaveEnd
{
    Replaced = 0,
    InPlace = 1,
    NoSuchUser = 2, // the child could not take on the user asked for
    Threw = 3,
    Killed = 4,
};

// Saves in a child process, as the user becomeUser makes it (root when empty), and kills it after
// `delayMicros` (never when negative).
SaveEnd SaveAndKill(const THueTable &table, const QString &target, long delayMicros,
    const std::function<bool()> &becomeUser = {})
{
    const pid_t child = fork();
    if (child == 0) {
        if (becomeUser && !becomeUser())
            _exit(NoSuchUser);
        try {
            _exit(table.Save(target) == TSaveWay::InPlace ? InPlace : Replaced);
        } catch (...) {
            _exit(Threw);
        }
    }
    if (delayMicros >= 0) {
        usleep(useconds_t(delayMicros));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? SaveEnd(WEXITSTATUS(status)) : Killed;
}

} // namespace

// A save killed at any moment leaves the old content or the new one, whole, and nothing beside it.
// The kills fall anywhere in a save timed here just before, child process and all, so a file of a
// few megabytes is hit at every stage of its save as a larger one would be, in a fraction of the time.
TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    ScratchDir dir;
    const QString target = dir.Path("HUES.MUL");
    const QByteArray contents[2] = {RandomBytes(708 * 4500, 21), RandomBytes(708 * 4500, 22)};
    const THueTable tables[2] = {TableOf(contents[0]), TableOf(contents[1])};
    WriteAll(target, contents[0]);

    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(SaveAndKill(tables[1], target, -1), Replaced);
    const long saveMicros = long(timer.nsecsElapsed() / 1000);
    int onDisk = 1;

    std::mt19937 engine(7);
    std::uniform_int_distribution<long> delay(0, saveMicros * 6 / 5);
    int completed = 0;
    int namedNotPlaced = 0;
    for (int round = 0; round < 60; ++round) {
        const int next = 1 - onDisk;
        // Every tenth save is left to finish, so the new content is seen whatever the machine's load.
        if (SaveAndKill(tables[next], target, round % 10 == 9 ? -1 : delay(engine)) == Replaced)
            ++completed;
        const QByteArray now = ReadAll(target);
        ASSERT_TRUE(now == contents[onDisk] || now == contents[next])
            << "round " << round << ": " << now.size() << " bytes";
        onDisk = now == contents[next] ? next : onDisk;
        // Between naming the whole new file and moving it into the target's place there is one
        // moment where a kill leaves that name behind; a small file's save is hit there often enough
        // to see it. Nothing else may be left beside the target.
        QStringList beside = QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        ASSERT_TRUE(beside.removeOne("HUES.MUL")) << "round " << round;
        ASSERT_LE(beside.size(), 1) << "round " << round;
        if (!beside.isEmpty()) {
            ASSERT_TRUE(beside[0].startsWith(".tintbench-") && ReadAll(dir.Path(beside[0])) == contents[next])
                << "round " << round << ": " << beside[0].toStdString();
            QFile::remove(dir.Path(beside[0]));
            ++namedNotPlaced;
        }
    }
    RecordProperty("saves_completed_before_the_kill", completed);
    RecordProperty("whole_new_files_left_named_beside_it", namedNotPlaced);
}

// A save that would pass the file-size limit after `room` bytes, in a child process so the limit
// binds only there: it is refused before a byte is written, and the old file comes through unchanged.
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
        _exit(message == "Cannot save " + target + ": File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the file-size limit";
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

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t SharedGroup = 4242; // a group that nobody is given as a second group

bool BecomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

bool BecomeNobodyInSharedGroup()
{
    const gid_t groups[] = {SharedGroup};
    return ::setgroups(1, groups) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

// For a file or a folder.
bool Own(const QString &path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), owner, group) == 0 && ::chmod(native.constData(), mode) == 0;
}

struct InPlaceCase
{
    const char *name;
    // Gives the target and its folder their owners and modes; false when that cannot be done.
    std::function<bool(const QString &root, const QString &target)> make;
    std::function<bool()> becomeUser; // empty: the save runs as root
    uid_t owner; // of the target, before and after
};

const InPlaceCase InPlaceCases[] = {
    {"a folder the user cannot write",
        [](const QString &root, const QString &target) {
            return Own(root, 0, 0, 0755) && Own(target, Nobody, Nobody, 0644);
        },
        BecomeNobody, Nobody},
    {"a second hard link",
        [](const QString &root, const QString &target) {
            return Own(root, 0, 0, 0755) && Own(target, 0, 0, 0644)
                && ::link(QFile::encodeName(target).constData(),
                       QFile::encodeName(root + "/other.mul").constData())
                == 0;
        },
        {}, 0},
    {"a group-writable file of another user in a setgid folder",
        [](const QString &root, const QString &target) {
            return Own(root, 0, SharedGroup, 02775) && Own(target, 0, SharedGroup, 0664);
        },
        BecomeNobodyInSharedGroup, 0},
};

// Each byte of now is the new content's or the old one's at its offset.
bool EachByteOldOrNew(const QByteArray &now, const QByteArray &old, const QByteArray &fresh)
{
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (!(i < fresh.size() && now[i] == fresh[i]) && !(i < old.size() && now[i] == old[i]))
            return false;
    }
    return true;
}

struct stat StatusOf(const QString &path)
{
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Writes bytes over the file without replacing it, as a user putting a copy back would.
void PutBack(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.resize(bytes.size()));
}

void PrintTo(const InPlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class SaveInPlaceKill : public ::testing::TestWithParam<InPlaceCase>
{
};

} // namespace

// The three cases where a new file cannot stand in for the old one are saved in place: the first
// save says so and keeps the file, its owner and its other names; a save killed at any moment leaves
// every byte old or new, and where the file is neither whole, a whole copy of the old bytes in the
// cache folder.
TEST_P(SaveInPlaceKill, AKilledSaveInPlaceLeavesOldOrNewBytesAndTheCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up owners and become user nobody";
    const InPlaceCase c = GetParam();
    CacheFolder cache;
    ScratchDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.Path(""), QFileDevice::Permissions(0x7755)));
    const QString root = dir.Path("folder");
    const QString target = root + "/HUES.MUL";
    const QByteArray contents[2] = {RandomBytes(708 * 3000, 23), RandomBytes(708 * 2900 + 300, 24)};
    const THueTable tables[2] = {TableOf(contents[0]), TableOf(contents[1])};
    QDir().mkpath(root);
    WriteAll(target, contents[0]);
    ASSERT_TRUE(c.make(root, target)) << "cannot build the case";
    const struct stat before = StatusOf(target);
    const QStringList beside = QDir(root).entryList(QDir::Files | QDir::Hidden);

    QElapsedTimer timer;
    timer.start();
    const SaveEnd first = SaveAndKill(tables[1], target, -1, c.becomeUser);
    const long saveMicros = long(timer.nsecsElapsed() / 1000);
    if (first == NoSuchUser)
        GTEST_SKIP() << "cannot become user nobody here";
    ASSERT_EQ(first, InPlace);
    ASSERT_EQ(ReadAll(target), contents[1]);
    EXPECT_EQ(cache.Copies(), QStringList());
    int onDisk = 1;

    std::mt19937 engine(9);
    std::uniform_int_distribution<long> delay(0, saveMicros * 6 / 5);
    int mixed = 0;
    for (int round = 0; round < 24; ++round) {
        const int next = 1 - onDisk;
        const SaveEnd end
            = SaveAndKill(tables[next], target, round % 8 == 7 ? -1 : delay(engine), c.becomeUser);
        ASSERT_TRUE(end == InPlace || end == Killed) << "round " << round << ": " << end;
        const QByteArray now = ReadAll(target);
        ASSERT_TRUE(EachByteOldOrNew(now, contents[onDisk], contents[next])) << "round " << round;
        if (now != contents[onDisk] && now != contents[next]) {
            ++mixed;
            bool kept = false;
            for (const QString &copy : cache.Copies())
                kept = kept || ReadAll(cache.Path() + "/" + copy) == contents[onDisk];
            ASSERT_TRUE(kept) << "round " << round << ": the file is torn and no whole copy is left";
            PutBack(target, contents[onDisk]);
        } else {
            onDisk = now == contents[next] ? next : onDisk;
        }
        QDir(cache.Path()).removeRecursively();
        const struct stat after = StatusOf(target);
        ASSERT_EQ(after.st_ino, before.st_ino) << "round " << round;
        ASSERT_EQ(after.st_uid, c.owner) << "round " << round;
        ASSERT_EQ(after.st_gid, before.st_gid) << "round " << round;
        ASSERT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), beside) << "round " << round;
    }
    RecordProperty("saves_torn_by_the_kill", mixed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveInPlaceKill, ::testing::ValuesIn(InPlaceCases));

namespace {

void SetFileSizeLimit(rlim_t soft)
{
    const rlimit limit {soft, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

// A write in place that fails, after which the old bytes cannot go back either (the file-size limit
// drops in between): the error says where the copy is, and the copy holds the old bytes.
TEST(SaveInPlace, WhenTheOldBytesCannotGoBackTheErrorSaysWhereTheCopyIs)
{
    CacheFolder cache;
    ScratchDir dir;
    const QByteArray old = RandomBytes(708 * 5, 25);
    const QString target = MakeHardLinked(dir, "HUES.MUL", "b.mul", old);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const QString message = ThrownMessage([&] {
            TReplacingFile file(target, "Cannot create file " + target);
            file.Save([&](QIODevice &device) {
                device.write(RandomBytes(708 * 2, 26));
                SetFileSizeLimit(100);
                throw TintError("Cannot write file " + target + ": stopped by the test");
            });
        });
        SetFileSizeLimit(RLIM_INFINITY);
        WriteAll(dir.Path("message.txt"), message.toUtf8());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QString message = QString::fromUtf8(ReadAll(dir.Path("message.txt")));
    const QString said = "Cannot write file " + target
        + ": stopped by the test; the old content could not be put back, and a copy of it is in ";
    ASSERT_TRUE(message.startsWith(said)) << message.toStdString();
    const QString copy = message.mid(said.size());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), cache.Path());
    EXPECT_EQ(ReadAll(copy), old);
    // The copy and its record (under the file's path and its identity), which the next open finds.
    EXPECT_EQ(cache.Copies().size(), 3);
    const std::optional<TInterruptedSave> found = FindInterruptedSave(target);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Slot.Copy, copy);
    EXPECT_EQ(found->Fate, TInterruptedSave::TFate::Interrupted);
}
