// What loads and saves do with paths that are not plain files, and with the file they replace:
// special files are refused before anything opens them, owners, modes and links are kept, long
// names and names that are not text save in place and a cancelled operation changes nothing.
// POSIX only.

#include "TestFiles.h"

#include "huefile/FileAccess.h"
#include "huefile/HueTable.h"
#include "huefile/Progress.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>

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
    const Deadline deadline(60); // an open that waited on the FIFO fails here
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
    const Deadline deadline(60);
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

// Names that are not valid UTF-8 are opened and saved under exactly their bytes; the file beside
// them that a U+FFFD name would stand for is never taken.
TEST(FileNames, BytesThatAreNotTextReachTheSystemExactly)
{
    ScratchDir dir;
    const QByteArray folder = QFile::encodeName(dir.Path(""));
    const QByteArray content = RandomBytes(708 * 2, 39);
    WriteAll(dir.Path("caf\xef\xbf\xbd.mul"), RandomBytes(708, 40)); // named with U+FFFD itself
    const auto path = [&](const QByteArray &name) { return PathFromNative(folder + '/' + name); };

    TableOf(content).Save(path("caf\xe9.mul"));
    TableOf(content).Save(path("caf\xe8.mul"));
    THueTable table;
    table.Load(path("caf\xe9.mul"));
    EXPECT_EQ(table.BlockCount(), 2);
    for (const char *name : {"caf\xe9.mul", "caf\xe8.mul"}) {
        std::ifstream saved((folder + '/' + name).constData(), std::ios::binary);
        const std::string bytes {std::istreambuf_iterator<char>(saved), {}};
        EXPECT_EQ(QByteArray::fromStdString(bytes), content) << name;
    }
    EXPECT_EQ(ReadAll(dir.Path("caf\xef\xbf\xbd.mul")), RandomBytes(708, 40));
    EXPECT_EQ(
        NamesIn(dir.Path("")), (std::set<QByteArray> {"caf\xe8.mul", "caf\xe9.mul", "caf\xef\xbf\xbd.mul"}));
    EXPECT_EQ(ThrownMessage([&] { table.Load(path("gone\xff.mul")); }),
        "Cannot open file " + path("gone\xff.mul") + ": No such file or directory");
}

// A file dialog shows a name that is not text with U+FFFD in it: unless a file has exactly that
// name, reading and saving are refused, and nothing is created.
TEST(FileNames, AReplacementCharacterThatNamesNoFileIsRefused)
{
    ScratchDir dir;
    WriteAll(dir.Path("real.mul"), RandomBytes(708, 41));
    const QString shown = dir.Path(QString::fromUtf8("caf\xef\xbf\xbd.mul"));
    const QString reason = ": no file has this name: its U+FFFD stands in for bytes that are not valid text, "
                           "so the name cannot reach the file; rename the file";
    THueTable table;
    EXPECT_EQ(ThrownMessage([&] { table.Load(shown); }), "Cannot open file " + shown + reason);
    EXPECT_EQ(ThrownMessage([&] { TableOf(RandomBytes(708, 42)).Save(shown); }),
        "Cannot create file " + shown + reason);
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden), QStringList {"real.mul"});

    WriteAll(shown, RandomBytes(708, 43));
    table.Load(shown);
    EXPECT_EQ(table.BlockCount(), 1);
}

// The same file under another name, through a link or a hard link, is the same file.
TEST_F(FileSafety, TheSameFileIsFoundUnderAnyOfItsNames)
{
    ASSERT_EQ(::link(Native("plain.mul").constData(), Native("hard.mul").constData()), 0);
    WriteAll(dir.Path("other.mul"), "x");
    const struct
    {
        const char *output;
        bool same;
    } cases[] = {
        {"plain.mul", true},
        {"link.mul", true},
        {"hard.mul", true},
        {"other.mul", false},
        {"missing.mul", false},
        {"dangling.mul", false},
    };
    for (const auto &c : cases) {
        const QString message
            = ThrownMessage([&] { RequireOtherFile(dir.Path(c.output), dir.Path("plain.mul"), "Stop"); });
        EXPECT_EQ(message,
            c.same ? "Stop: it is the same file as " + dir.Path("plain.mul") + ", which it would replace"
                   : "")
            << c.output;
    }
}
