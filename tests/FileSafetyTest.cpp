// What loads and saves do with paths that are not plain files, and with the file they replace:
// special files are refused before anything opens them, owners, modes, links and extended
// attributes are kept, long names and names that are not text save in place, a cancelled operation
// changes nothing and a load notices a change made while it reads. POSIX only.

#include "TestFiles.h"

#include "base/Progress.h"
#include "fileio/FileChecks.h"
#include "fileio/InterruptedSave.h"
#include "fileio/NativePath.h"
#include "fileio/ReplacingFile.h"
#include "huefile/HueTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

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

namespace {

// A file whose first read waits until the test lets it go on, so that the test can write to the file
// in the middle of a load. A wait that runs out lets the read go on, so a broken test fails, never hangs.
class PausingFile : public QFile
{
public:
    using QFile::QFile;
    QSemaphore Paused;
    QSemaphore Resume;

protected:
    qint64 readData(char *data, qint64 size) override
    {
        if (!m_waited) {
            m_waited = true;
            Paused.release();
            Resume.tryAcquire(1, 10000);
        }
        return QFile::readData(data, size);
    }

private:
    bool m_waited = false;
};

// Sets a file's modification time a day back, so that a write now is sure to change it.
void AgeFile(const QString &path)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct ChangeDuringReadCase
{
    const char *change;
    std::function<void(QFile &)> write; // done while the load waits, through a handle of its own
    bool noticed;
};

} // namespace

// Another program writes while the table is read: the load says so, and its stamp is the file's from
// before the read, so that the next Save sees the file as changed and asks.
TEST(LoadStamp, AWriteDuringTheReadIsNoticedAndTheStampIsFromBefore)
{
    const ChangeDuringReadCase cases[] = {
        {"nine bytes at offset 72", [](QFile &f) { f.seek(72), f.write("otherprog"); }, true},
        {"bytes appended", [](QFile &f) { f.seek(f.size()), f.write("more"); }, true},
        {"nothing", [](QFile &) {}, false},
    };
    for (const ChangeDuringReadCase &c : cases) {
        ScratchDir dir;
        const QString path = dir.Path("HUES.MUL");
        WriteAll(path, RandomBytes(708 * 3, 40));
        AgeFile(path);
        const TFileStamp before = StampOf(path);

        PausingFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        THueTable table;
        TReadStamp read;
        std::thread loader([&] { read = table.Load(file, path); });
        const bool paused = file.Paused.tryAcquire(1, 10000);
        QFile other(path);
        if (paused && other.open(QIODevice::ReadWrite))
            c.write(other);
        other.close();
        file.Resume.release();
        loader.join();
        ASSERT_TRUE(paused) << c.change << ": the load never read";

        EXPECT_EQ(read.Changed, c.noticed) << c.change;
        EXPECT_EQ(read.Before, before) << c.change;
        EXPECT_EQ(StampOf(path) != read.Before, c.noticed) << c.change;
    }
}

TEST(LoadStamp, TheStampOfAPathAndOfItsOpenFileAgree)
{
    ScratchDir dir;
    const QString path = dir.Path("a.mul");
    WriteAll(path, RandomBytes(708 + 9, 41));
    THueTable table;
    const TReadStamp read = table.Load(path);
    EXPECT_FALSE(read.Changed);
    EXPECT_EQ(read.Before, StampOf(path));
    EXPECT_EQ(read.Before.Size, 708 + 9);
    EXPECT_EQ(StampOf(dir.Path("missing.mul")).Size, -1);
}

namespace {

ino_t InodeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// A file with a second hard link is written in place: both names then hold the new table, and no
// copy of the old bytes is left. A file with one name is replaced as before.
TEST(SaveInPlace, AHardLinkedFileIsWrittenOverAndBothNamesSeeTheNewTable)
{
    CacheFolder cache;
    ScratchDir dir;
    const QString target = MakeHardLinked(dir, "HUES.MUL", "other-name.mul", RandomBytes(708 * 6, 42));
    const QString other = dir.Path("other-name.mul");
    const ino_t inode = InodeOf(target);
    const QByteArray shorter = RandomBytes(708 * 2 + 7, 43);

    EXPECT_EQ(TableOf(shorter).Save(target), TSaveWay::InPlace);
    EXPECT_EQ(InodeOf(target), inode);
    EXPECT_EQ(ReadAll(target), shorter);
    EXPECT_EQ(ReadAll(other), shorter);
    EXPECT_EQ(cache.Copies(), QStringList());
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden).size(), 2);

    ASSERT_EQ(::unlink(QFile::encodeName(other).constData()), 0);
    EXPECT_EQ(TableOf(shorter).Save(target), TSaveWay::Replaced);
    EXPECT_NE(InodeOf(target), inode);
}

// A failed or cancelled write in place puts the old bytes back and removes the copy.
TEST(SaveInPlace, AFailedOrCancelledWriteInPlacePutsTheOldBytesBack)
{
    CacheFolder cache;
    ScratchDir dir;
    const QByteArray old = RandomBytes(708 * 4, 44);
    const QString target = MakeHardLinked(dir, "HUES.MUL", "b.mul", old);

    TReplacingFile failing(target, "Cannot create file " + target);
    EXPECT_EQ(ThrownMessage([&] {
        failing.Save([](QIODevice &device) {
            device.write(RandomBytes(708 * 6, 45));
            throw TintError("Cannot write file X: it broke");
        });
    }),
        "Cannot write file X: it broke");
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(cache.Copies(), QStringList());

    TProgress cancelled;
    cancelled.Cancel = true;
    EXPECT_THROW(TableOf(RandomBytes(708 * 6, 46)).Save(target, &cancelled), TintCancelled);
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(cache.Copies(), QStringList());
}

#ifdef Q_OS_LINUX
namespace {

// False where the file system keeps no such attribute; the test then skips and says why.
bool SetAttribute(const QString &path, const char *name, const QByteArray &value)
{
    return ::setxattr(
               QFile::encodeName(path).constData(), name, value.constData(), std::size_t(value.size()), 0)
        == 0;
}

QByteArray AttributeOf(const QString &path, const char *name)
{
    char value[256];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, n);
}

// Runs check as user nobody in a child process: 0 and 1 are its answers, 2 that it could not become nobody.
int AsNobody(const std::function<bool()> &check)
{
    const pid_t child = fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

} // namespace

namespace {

mode_t ModeOfHandle(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? info.st_mode & 07777 : 0;
}

mode_t ModeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the umask for as long as the object lives.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    { }
    ~Umask() { ::umask(m_old); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_old;
};

} // namespace

// While its bytes are written, the new file is this user's alone, whether it has a name yet or not:
// another user who opens it then, by its name or through /proc, is refused. Once whole it has the
// target's mode, or with no target the mode any new file gets.
TEST(SaveMode, TheTemporaryFileIsPrivateUntilWholeAndThenTakesItsMode)
{
    const struct
    {
        const char *name;
        mode_t target; // 0: there is none
        mode_t umask;
        mode_t saved;
    } cases[] = {
        {"a shared target", 0644, 022, 0644},
        {"a private target", 0600, 0, 0600},
        {"a group target", 0660, 077, 0660},
        {"no target, umask 022", 0, 022, 0644},
        {"no target, umask 077", 0, 077, 0600},
    };
    for (const auto &c : cases) {
        ScratchDir dir;
        ::chmod(QFile::encodeName(dir.Path("")).constData(), 0755);
        const QString target = dir.Path("HUES.MUL");
        if (c.target != 0) {
            WriteAll(target, RandomBytes(708, 51));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.target), 0);
        }
        const Umask mask(c.umask);
        mode_t whileWritten = 0;
        int refused = -1; // as AsNobody answers: 0 when user nobody's open was refused, -1 when not tried
        TReplacingFile file(target, "Cannot create file " + target);
        file.Save([&](QIODevice &device) {
            const int fd = static_cast<QFileDevice &>(device).handle();
            device.write(RandomBytes(708 * 2, 52));
            whileWritten = ModeOfHandle(fd);
            const QStringList named
                = QDir(dir.Path("")).entryList({".tintbench-*"}, QDir::Files | QDir::Hidden);
            const QByteArray door = named.isEmpty() ? "/proc/self/fd/" + QByteArray::number(fd)
                                                    : QFile::encodeName(dir.Path(named.constFirst()));
            if (::geteuid() == 0)
                refused = AsNobody([&] { return ::open(door.constData(), O_RDONLY) < 0 && errno == EACCES; });
        });
        EXPECT_EQ(whileWritten, 0600u) << c.name;
        if (refused != 2) {
            EXPECT_LE(refused, 0) << c.name << ": another user opened the file while it was written";
        }
        EXPECT_EQ(ModeOf(target), c.saved) << c.name;
        EXPECT_EQ(ReadAll(target), RandomBytes(708 * 2, 52)) << c.name;
    }
}

// A create never replaces: a file that takes its name while it writes (here from the write itself,
// the latest moment there is) makes it fail at its last step, and that file stays as it was.
TEST(SaveMode, ACreateFailsWhenItsNameIsTakenWhileItWrites)
{
    ScratchDir dir;
    const QString target = dir.Path("new.mul");
    TReplacingFile file(target, CreateFailure(target), TTargetRule::MustBeNew);
    EXPECT_EQ(ThrownMessage([&] {
        file.Save([&](QIODevice &device) {
            device.write(RandomBytes(708, 53));
            WriteAll(target, "racer");
        });
    }),
        "Cannot create file " + target + ": it already exists");
    EXPECT_EQ(ReadAll(target), "racer");
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden), QStringList {"new.mul"});
    EXPECT_EQ(
        ThrownMessage([&] { TReplacingFile again(target, CreateFailure(target), TTargetRule::MustBeNew); }),
        "Cannot create file " + target + ": it already exists");
}

// A save in place has its record on the disk before the first byte of the target is written over,
// and a finished one leaves neither copy nor record. While it runs, a look at the file is told that
// a save of it is in progress, and a second save in place of it fails at once.
TEST(SaveInPlace, TheRecordIsThereBeforeTheFirstByteIsWrittenOver)
{
    CacheFolder cache;
    ScratchDir dir;
    const QByteArray old = RandomBytes(708 * 3, 54);
    const QString target = MakeHardLinked(dir, "HUES.MUL", "b.mul", old);
    std::optional<TInterruptedSave> looked;
    std::optional<TInterruptedSave> seen;
    QByteArray copied;
    QString second;
    TReplacingFile file(target, "Cannot save " + target);
    file.Save([&](QIODevice &device) {
        looked = FindInterruptedSave(target);
        seen = looked ? RecordInSlot(looked->Slot, target) : std::nullopt;
        copied = seen ? ReadAll(seen->Slot.Copy) : QByteArray();
        second = ThrownMessage(
            [&] { TReplacingFile(target, "Cannot save " + target).Save([](QIODevice &) {}); });
        device.write(RandomBytes(708 * 2, 55));
    });
    ASSERT_TRUE(looked);
    EXPECT_EQ(looked->Fate, TInterruptedSave::TFate::InProgress);
    EXPECT_EQ(InterruptedSaveMessage(*looked), "A save of " + target + " is in progress.");
    EXPECT_EQ(second, "Cannot save " + target + ": another save of it is in progress");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Fate, TInterruptedSave::TFate::Interrupted);
    EXPECT_EQ(seen->Size, old.size());
    EXPECT_EQ(copied, old);
    EXPECT_EQ(cache.Copies(), QStringList());
    EXPECT_FALSE(FindInterruptedSave(target));
}

// A record is taken only from a folder that nobody else can have put it in, and only when it is the
// user's own: a folder open to others, a folder or a record of another user's, as a user who made
// /tmp/tintbench-<uid> first could plant, is passed over, so nothing offers to write its copy back.
TEST(SaveInPlace, ARecordThatAnotherUserCouldHavePlantedIsIgnored)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &folder, const QString &record)> plant;
    } cases[] = {
        {"a folder anyone may write",
            [](const QString &folder, const QString &) { ::chmod(QFile::encodeName(folder), 0777); }},
        {"a folder of another user's",
            [](const QString &folder, const QString &) { ::chown(QFile::encodeName(folder), 65534, 65534); }},
        {"a record of another user's",
            [](const QString &, const QString &record) { ::chown(QFile::encodeName(record), 65534, 65534); }},
    };
    for (const auto &c : cases) {
        CacheFolder cache;
        ScratchDir dir;
        const QString target = MakeHardLinked(dir, "HUES.MUL", "b.mul", RandomBytes(708 * 3, 57));
        InterruptSaveInPlace(target, RandomBytes(708 * 3, 58), 1000);
        const std::optional<TInterruptedSave> genuine = FindInterruptedSave(target);
        ASSERT_TRUE(genuine) << c.name;
        if (::geteuid() != 0 && QByteArray(c.name).contains("another user"))
            continue; // only root can give a file away
        c.plant(cache.Path(), genuine->Slot.Record);
        EXPECT_FALSE(FindInterruptedSave(target)) << c.name;
        ::chmod(QFile::encodeName(cache.Path()), 0700);
    }
}

// A record of a file that another file has replaced since is the user's to discard: an ordinary save
// in place of the new file fails and leaves it, and a restore asked for before the replacement
// writes nothing over the new file.
TEST(SaveInPlace, ARecordOfAReplacedFileIsNeitherClearedNorRestoredOverTheNewFile)
{
    CacheFolder cache;
    ScratchDir dir;
    const QString target = MakeHardLinked(dir, "HUES.MUL", "b.mul", RandomBytes(708 * 3, 59));
    InterruptSaveInPlace(target, RandomBytes(708 * 3, 60), 1000);
    const std::optional<TInterruptedSave> asked = FindInterruptedSave(target);
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->Fate, TInterruptedSave::TFate::Interrupted);

    const QByteArray fresh = RandomBytes(708 * 2, 61);
    const QString replacement = MakeHardLinked(dir, "new.mul", "c.mul", fresh);
    ASSERT_EQ(::rename(QFile::encodeName(replacement), QFile::encodeName(target)), 0);
    const QString kept = "its old contents stay in " + asked->Slot.Copy;
    EXPECT_EQ(ThrownMessage([&] { RestoreInterruptedSave(*asked); }),
        "Cannot restore " + target + ": it has been replaced since an earlier save of it was interrupted; "
            + kept);
    EXPECT_EQ(ReadAll(target), fresh);
    EXPECT_EQ(ThrownMessage([&] {
        TReplacingFile(target, "Cannot save " + target).Save([](QIODevice &device) { device.write("x"); });
    }),
        "Cannot save " + target + ": it has been replaced since an earlier save of it was interrupted; "
            + kept);
    EXPECT_EQ(ReadAll(target), fresh);
    const std::optional<TInterruptedSave> after = FindInterruptedSave(target);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Fate, TInterruptedSave::TFate::Replaced);
    EXPECT_EQ(cache.Copies().size(), 3) << "the copy and the record under both its names";
}

// A save keeps the user attributes and the ACL of the file it replaces: a user the ACL shuts out
// stays shut out, though the permission bits alone would let them read.
TEST(SaveAttributes, TheReplacementKeepsUserAttributesAndTheAcl)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to try the file as user nobody";
    ScratchDir dir;
    ::chmod(QFile::encodeName(dir.Path("")).constData(), 0755);
    const QString target = dir.Path("HUES.MUL");
    WriteAll(target, RandomBytes(708 * 2, 47));
    ::chmod(QFile::encodeName(target).constData(), 0644);
    if (!SetAttribute(target, "user.origin", "made by the test"))
        GTEST_SKIP() << "the file system of " << dir.Path("").toStdString() << " keeps no user attributes";
    if (QProcess::execute("setfacl", {"-m", "u:nobody:---", target}) != 0)
        GTEST_SKIP() << "setfacl (package acl) is missing or the file system keeps no ACLs";
    const auto nobodyReads = [&] { return QFile(target).open(QIODevice::ReadOnly); };
    ASSERT_EQ(AsNobody(nobodyReads), 1) << "the ACL does not shut nobody out to begin with";

    const QByteArray content = RandomBytes(708 * 3, 48);
    EXPECT_EQ(TableOf(content).Save(target), TSaveWay::Replaced);
    EXPECT_EQ(ReadAll(target), content);
    EXPECT_EQ(AttributeOf(target, "user.origin"), "made by the test");
    EXPECT_EQ(AsNobody(nobodyReads), 1) << "nobody can read the saved file";
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A file capability may be read by anyone but given to a new file only with privilege: user nobody
// saving such a file writes it in place, and its user attribute stays with it.
TEST(SaveAttributes, AnAttributeThatCannotBeCopiedMakesTheSaveGoInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set a file capability and become user nobody";
    CacheFolder cache;
    ScratchDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.Path(""), QFileDevice::Permissions(0x7777)));
    const QString target = dir.Path("HUES.MUL");
    WriteAll(target, RandomBytes(708 * 2, 49));
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    // Revision 2 of the capability record, little-endian: one permitted capability, nothing more.
    const char capability[20] = {0, 0, 0, 2, 0, 4};
    if (!SetAttribute(target, "user.origin", "made by the test")
        || !SetAttribute(target, "security.capability", QByteArray(capability, sizeof capability)))
        GTEST_SKIP() << "the file system of " << dir.Path("").toStdString() << " keeps no such attributes";
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &before), 0);

    const QByteArray content = RandomBytes(708 * 3, 50);
    const int saved = AsNobody([&] { return TableOf(content).Save(target) == TSaveWay::InPlace; });
    if (saved == 2)
        GTEST_SKIP() << "cannot become user nobody here";
    EXPECT_EQ(saved, 0) << "not saved in place";
    EXPECT_EQ(ReadAll(target), content);
    EXPECT_EQ(AttributeOf(target, "user.origin"), "made by the test");
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(cache.Copies(), QStringList());
}
#endif
