// What loads and saves do with paths that are not plain files, and with the file they replace:
// special files are refused before anything opens them, owners, modes and links are kept, long
// names save in place and a cancelled operation changes nothing. POSIX only.

#include "TestFiles.h"

#include "huefile/HueTable.h"
#include "huefile/Progress.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tint;
using namespace tint::test;

namespace {

class FileSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteAll(dir.Path("plain.mul"), RandomBytes(708 * 2, 31));
        ASSERT_EQ(::mkfifo(Native("fifo.mul").constData(), 0644), 0);
        ASSERT_EQ(::mkfifo(Native("fed.mul").constData(), 0644), 0);
        // A FIFO that has a writer: opening it for reading would not block, but it has no size.
        writer = ::open(Native("fed.mul").constData(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::symlink("loop-b.mul", Native("loop-a.mul").constData()), 0);
        ASSERT_EQ(::symlink("loop-a.mul", Native("loop-b.mul").constData()), 0);
        ASSERT_EQ(::symlink("nowhere.mul", Native("dangling.mul").constData()), 0);
        ASSERT_EQ(::symlink("plain.mul", Native("link.mul").constData()), 0);
        QDir(dir.Path("")).mkdir("folder.mul");
    }
    void TearDown() override { ::close(writer); }

    QByteArray Native(const QString &name) const { return QFile::encodeName(dir.Path(name)); }

    ScratchDir dir;
    int writer = -1;
};

struct RefusedCase
{
    const char *path; // in the scratch folder, or absolute
    const char *reason;
};

const RefusedCase RefusedOpens[] = {
    {"missing.mul", "No such file or directory"},
    {"folder.mul", "it is a folder"},
    {"fifo.mul", "it is not a regular file"},
    {"fed.mul", "it is not a regular file"},
    {"/dev/zero", "it is not a regular file"},
    {"loop-a.mul", "Too many levels of symbolic links"},
    {"dangling.mul", "No such file or directory"},
};

} // namespace

TEST_F(FileSafety, OpenRefusesWhatIsNotARegularFileAndKeepsTheTable)
{
    THueTable table;
    table.Load(dir.Path("plain.mul"));
    for (const RefusedCase &c : RefusedOpens) {
        const QString path = c.path[0] == '/' ? QString(c.path) : dir.Path(c.path);
        EXPECT_EQ(ThrownMessage([&] { table.Load(path); }), "Cannot open file " + path + ": " + c.reason);
        EXPECT_EQ(table.BlockCount(), 2) << c.path;
    }
}

TEST_F(FileSafety, SaveRefusesSpecialFilesAndLeavesThemInPlace)
{
    const THueTable table = TableOf(RandomBytes(708, 32));
    const RefusedCase cases[] = {
        {"fifo.mul", "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {"folder.mul", "it is a folder"},
        {"loop-a.mul", "Too many levels of symbolic links"},
    };
    for (const RefusedCase &c : cases) {
        const QString path = c.path[0] == '/' ? QString(c.path) : dir.Path(c.path);
        EXPECT_EQ(ThrownMessage([&] { table.Save(path); }), "Cannot create file " + path + ": " + c.reason);
    }
    struct stat info;
    ASSERT_EQ(::stat(Native("fifo.mul").constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(FileSafety, SaveThroughALinkWritesItsTargetAndKeepsTheLink)
{
    const QByteArray content = RandomBytes(708 * 3 + 5, 33);
    TableOf(content).Save(dir.Path("link.mul"));
    EXPECT_TRUE(QFileInfo(dir.Path("link.mul")).isSymLink());
    EXPECT_EQ(ReadAll(dir.Path("plain.mul")), content);
    TableOf(content).Save(dir.Path("dangling.mul"));
    EXPECT_TRUE(QFileInfo(dir.Path("dangling.mul")).isSymLink());
    EXPECT_EQ(ReadAll(dir.Path("nowhere.mul")), content);
}

TEST_F(FileSafety, SaveKeepsTheOwnerGroupAndMode)
{
    const QByteArray target = Native("plain.mul");
    ASSERT_EQ(::chmod(target.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.constData(), 65534, 65534), 0);
    }
    TableOf(RandomBytes(708, 34)).Save(dir.Path("plain.mul"));
    struct stat info;
    ASSERT_EQ(::stat(target.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
}

TEST(FileNames, ALongNameSavesInPlaceWithNothingLeftBeside)
{
    ScratchDir dir;
    const QString name = QString(248, QLatin1Char('n')) + ".mul";
    ASSERT_EQ(QFile::encodeName(name).size(), 252);
    const QByteArray content = RandomBytes(708 * 2, 35);
    WriteAll(dir.Path(name), RandomBytes(708, 36));
    TableOf(content).Save(dir.Path(name));
    EXPECT_EQ(ReadAll(dir.Path(name)), content);
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden), QStringList {name});
}

TEST(Cancel, ACancelledLoadOrSaveChangesNothing)
{
    ScratchDir dir;
    const QByteArray old = RandomBytes(708 * 3, 37);
    WriteAll(dir.Path("a.mul"), old);
    THueTable table = TableOf(RandomBytes(708 * 5, 38));
    TProgress cancelled;
    cancelled.Cancel = true;
    EXPECT_THROW(table.Load(dir.Path("a.mul"), &cancelled), TintCancelled);
    EXPECT_EQ(table.BlockCount(), 5);
    EXPECT_THROW(table.Save(dir.Path("a.mul"), &cancelled), TintCancelled);
    EXPECT_EQ(ReadAll(dir.Path("a.mul")), old);
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden), QStringList {"a.mul"});

    TProgress counted;
    table.Save(dir.Path("a.mul"), &counted);
    EXPECT_EQ(counted.Done, 708 * 5);
    EXPECT_EQ(counted.Total, 708 * 5);
}
