// File, Open, Save and Save As on the main window: what they ask before losing or replacing
// anything, what they refuse at once, what a failure leaves as it was, and a file whose save in
// place was interrupted or is still going on.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "base/Progress.h"
#include "fileio/FileChecks.h"
#include "platform/ErrorBox.h"
#include "widgets/DrawGrid.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

// The tests of FIFOs, links and a full disk (a child process with a file-size limit).
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tint;
using namespace tint::test;

TEST_F(MainWindow, SaveAsRightAfterOpenWritesTheTableUnderTheNewName)
{
    const QByteArray content = NumberedTable(2);
    window.Files().OpenFile(MakeFile("a.mul", content));
    window.Files().SaveAsFile(dir.Path("b.mul"));
    EXPECT_EQ(ReadAll(dir.Path("b.mul")), content);
    EXPECT_EQ(Caption(), "Hues - b.mul");
    EXPECT_FALSE(Action("actSave")->isEnabled());
}

TEST_F(MainWindow, ModifiedMarkComesWithAnEditAndGoesWithSave)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    window.SetModified(true);
    EXPECT_EQ(Caption(), "Hues - a.mul*");
    EXPECT_TRUE(Action("actSave")->isEnabled());
    Action("actSave")->trigger();
    EXPECT_EQ(Caption(), "Hues - a.mul");
    EXPECT_FALSE(Action("actSave")->isEnabled());
}

struct OpenCheckCase
{
    const char *answer;
    bool saves;
    bool opens;
};

void PrintTo(const OpenCheckCase &c, std::ostream *out)
{
    *out << c.answer;
}

class MainWindowOpenCheck : public MainWindow, public ::testing::WithParamInterface<OpenCheckCase>
{
};

// Open asks about unsaved changes as closing does: Yes saves, then opens; No opens; Cancel keeps.
TEST_P(MainWindowOpenCheck, OpenAsksBeforeLosingChanges)
{
    const OpenCheckCase c = GetParam();
    const QString a = MakeFile("a.mul", NumberedTable(1));
    window.Files().OpenFile(a);
    WriteAll(a, "");
    const TFileStamp emptied = StampOf(a);
    window.SetModified(true);
    const QString b = MakeFile("b.mul", NumberedTable(2));

    QStringList texts;
    std::vector<std::function<void(QWidget *)>> steps {Answer(c.answer, &texts)};
    if (c.saves)
        steps.push_back(Answer("&Yes", &texts)); // a.mul was changed on disk: replace it
    if (c.opens)
        steps.push_back(Pick(b));
    InTurn(steps);
    Action("actOpen")->trigger();

    EXPECT_EQ(texts.value(0), "Would you like to save your changes?");
    EXPECT_EQ(ReadAll(a).size(), c.saves ? 708 : 0);
    EXPECT_EQ(window.FileName(), c.opens ? b : a);
    EXPECT_EQ(Grid()->RowCount(), c.opens ? 16 : 8);
    EXPECT_EQ(window.Modified(), !c.opens);
    EXPECT_EQ(StampOf(a) == emptied, !c.saves);
}

INSTANTIATE_TEST_SUITE_P(Answers, MainWindowOpenCheck,
    ::testing::Values(OpenCheckCase {"&Yes", true, true}, OpenCheckCase {"&No", false, true},
        OpenCheckCase {"Cancel", false, false}));

TEST_F(MainWindow, AFailedSaveInTheOpenCheckCancelsTheOpen)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    QDir(dir.Path("")).mkdir("gone");
    window.Files().SaveAsFile(dir.Path("gone/a.mul"));
    QDir(dir.Path("gone")).removeRecursively();
    window.SetModified(true);
    QStringList texts;
    InTurn({Answer("&Yes"), Answer("OK", &texts)});
    Action("actOpen")->trigger();
    EXPECT_EQ(
        texts, QStringList {"Cannot create file " + dir.Path("gone/a.mul") + ": No such file or directory."});
    EXPECT_EQ(window.FileName(), dir.Path("gone/a.mul"));
    EXPECT_TRUE(window.Modified());
}

// Item by item, a path that cannot be opened: at start and over a modified table, the error comes at
// once (nothing blocks on a FIFO) and the table, the file name and the "*" stay.
TEST_F(MainWindow, AFailedOpenChangesNothing)
{
    QDir(dir.Path("")).mkdir("folder.mul");
    QStringList paths = {dir.Path("gone/HUES.MUL"), dir.Path("folder.mul")};
#ifdef Q_OS_UNIX
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.Path("fifo.mul")).constData(), 0644), 0);
    ASSERT_EQ(::symlink("loop.mul", QFile::encodeName(dir.Path("loop.mul")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere.mul", QFile::encodeName(dir.Path("dangling.mul")).constData()), 0);
    paths << dir.Path("fifo.mul") << "/dev/zero" << dir.Path("loop.mul") << dir.Path("dangling.mul");
#endif
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int overcommitMode = 0;
    overcommit >> overcommitMode;
    QFile huge(dir.Path("huge.mul"));
    // A sparse file of a terabyte stands for one too large for memory, where the system refuses such
    // an allocation.
    if (overcommitMode != 1 && huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 40))
        paths << huge.fileName();
    huge.close();

    for (const QString &path : paths) {
        const QString message = ThrownMessage([&] { window.Files().OpenFile(path); });
        EXPECT_TRUE(message.startsWith("Cannot open file " + path + ": ")
            || message == "Not enough memory to load file " + path)
            << message.toStdString();
        EXPECT_EQ(Caption(), "Hues");
        EXPECT_FALSE(Action("actSaveAs")->isEnabled());
        EXPECT_EQ(Grid()->RowCount(), 1024);
    }

    const QByteArray content = NumberedTable(1);
    window.Files().OpenFile(MakeFile("a.mul", content));
    window.SetModified(true);
    for (const QString &path : paths) {
        EXPECT_FALSE(ThrownMessage([&] { window.Files().OpenFile(path); }).isEmpty());
        EXPECT_EQ(Caption(), "Hues - a.mul*");
        EXPECT_EQ(window.FileName(), dir.Path("a.mul"));
        EXPECT_TRUE(Action("actSave")->isEnabled());
        EXPECT_EQ(Grid()->RowCount(), 8);
        EXPECT_EQ(Bytes(), content);
    }
}

#ifdef Q_OS_UNIX
// Import, Export, Save As and Save refuse what is not a regular file at once, as Open does, and so
// does a name from a dialog whose U+FFFD stands for bytes that are not text; the table, its file and
// its name stay. A call that blocked would be ended by the deadline.
TEST_F(MainWindow, EveryDoorRefusesWhatIsNotARegularFileAtOnce)
{
    const Deadline deadline(60);
    const QByteArray content = NumberedTable(1);
    const QString a = MakeFile("a.mul", content);
    window.Files().OpenFile(a);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.Path("fifo.gpl")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.Path("zero.gpl")));
    ASSERT_TRUE(QDir(dir.Path("")).mkdir("folder.gpl"));
    ASSERT_TRUE(QFile::link("loop.gpl", dir.Path("loop.gpl")));
    ASSERT_TRUE(QFile::link("nowhere.gpl", dir.Path("dangling.gpl")));
    std::ofstream((QFile::encodeName(dir.Path("")) + "/caf\xe9.gpl").toStdString()) << "GIMP Palette\n";
    const QString shown = QString::fromUtf8("caf\xef\xbf\xbd.gpl");
    const struct
    {
        QString name;
        QString reason;
        bool writable; // a link to nothing is a new file to write
    } kinds[] = {
        {"fifo.gpl", "it is not a regular file", false},
        {"zero.gpl", "it is not a regular file", false},
        {"folder.gpl", "it is a folder", false},
        {"loop.gpl", "Too many levels of symbolic links", false},
        {"dangling.gpl", "No such file or directory", true},
        {shown,
            "no file has this name: its U+FFFD stands in for bytes that are not valid text, so the name "
            "cannot reach the file; rename the file",
            false},
    };
    for (const auto &kind : kinds) {
        const QString path = dir.Path(kind.name);
        const QString opening = "Cannot open file " + path + ": " + kind.reason;
        const QString creating
            = kind.writable ? QString() : "Cannot create file " + path + ": " + kind.reason;
        EXPECT_EQ(ThrownMessage([&] { window.Exchange().ImportHues(path); }), opening);
        EXPECT_EQ(
            ThrownMessage([&] { window.Exchange().ExportHues(path, TPaletteFormat::Gpl, 0, 8); }), creating);
        EXPECT_EQ(ThrownMessage([&] { window.Files().SaveAsFile(path); }), creating);
        window.Files().SaveAsFile(a);
        EXPECT_EQ(window.FileName(), a);
        EXPECT_EQ(Bytes(), content);
    }
    EXPECT_EQ(ReadAll(a), content);
    EXPECT_FALSE(QFileInfo::exists(dir.Path(shown)));

    // Save over a file that became a FIFO since it was opened: asked to replace it, still refused.
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_EQ(::mkfifo(QFile::encodeName(a).constData(), 0644), 0);
    const auto box = AnswerNextBox("&Yes");
    EXPECT_EQ(ThrownMessage([&] { window.Files().Save(); }),
        "Cannot create file " + a + ": it is not a regular file");
}
#endif

// An export over the open table's own file would replace the hue file with palette text.
TEST_F(MainWindow, ExportNeverReplacesTheOpenFile)
{
    const QByteArray content = NumberedTable(1);
    const QString a = MakeFile("a.mul", content);
    window.Files().OpenFile(a);
    EXPECT_EQ(ThrownMessage([&] { window.Exchange().ExportHues(a, TPaletteFormat::Gpl, 0, 8); }),
        "Cannot create file " + a + ": it is the same file as " + a + ", which it would replace");
    EXPECT_EQ(ReadAll(a), content);
}

// A message may quote a file: the box shows its controls escaped and takes no markup from it.
TEST_F(MainWindow, TheErrorBoxShowsTextFromAFileEscapedAndPlain)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    const QString palette = MakeFile("evil.gpl", "GIMP Palette\n<b>\x1b]0;owned\x07</b>\n");
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    OnNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        format = box->textFormat();
        box->accept();
    });
    Guarded([&] { window.Exchange().ImportHues(palette); });
    EXPECT_EQ(text, palette + ", line 2: not a colour: \"<b>\\x1b]0;owned\\x07</b>\"");
    EXPECT_EQ(format, Qt::PlainText);
}

// After an Open that failed, Save writes the table to its own file and never to the one that
// could not be opened.
TEST_F(MainWindow, AfterAFailedOpenSaveWritesTheOpenFile)
{
    const QString a = MakeFile("a.mul", NumberedTable(1));
    window.Files().OpenFile(a);
    WriteAll(a, "");
    window.Files().OpenFile(a);
    window.SetModified(true);
    const QString b = dir.Path("gone/b.mul");
    EXPECT_FALSE(ThrownMessage([&] { window.Files().OpenFile(b); }).isEmpty());
    ASSERT_TRUE(window.Files().Save());
    EXPECT_EQ(ReadAll(a).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(b));
}

struct NoticeCase
{
    int size;
    int rows;
    const char *notice;
};

TEST_F(MainWindow, OpenSaysWhatTheGridCannotShow)
{
    const NoticeCase cases[] = {
        {0, 0, "odd.mul holds no whole hue block"},
        {707, 0, "odd.mul holds no whole hue block"},
        {708, 8, ""},
        {709, 8, "1 byte after the last whole block is kept as it is"},
        {708 * 2 + 12, 16, "12 bytes after the last whole block are kept as they are"},
    };
    for (const NoticeCase &c : cases) {
        window.Files().OpenFile(MakeFile("odd.mul", RandomBytes(c.size, quint32(c.size))));
        EXPECT_EQ(Grid()->RowCount(), c.rows) << c.size;
        EXPECT_EQ(window.statusBar()->currentMessage(), c.notice) << c.size;
    }
}

TEST_F(MainWindow, AnEditedFileKeepsTheBytesAfterItsLastBlock)
{
    QByteArray content = NumberedTable(1) + QByteArray("\x01tail", 5);
    const QString path = MakeFile("tail.mul", content);
    window.Files().OpenFile(path);
    window.SetModified(true);
    ASSERT_TRUE(window.Files().Save());
    EXPECT_EQ(ReadAll(path), content);
}

TEST_F(MainWindow, SaveAsksBeforeReplacingAFileChangedOnDisk)
{
    const QString path = MakeFile("a.mul", NumberedTable(1));
    window.Files().OpenFile(path);
    window.SetModified(true);
    WriteAll(path, "another program's");
    QStringList texts;
    InTurn({Answer("&No", &texts)});
    EXPECT_FALSE(window.Files().Save());
    EXPECT_EQ(texts, QStringList {"a.mul has changed on disk since it was opened. Replace it?"});
    EXPECT_EQ(ReadAll(path), "another program's");
    EXPECT_TRUE(window.Modified());

    InTurn({Answer("&Yes")});
    EXPECT_TRUE(window.Files().Save());
    EXPECT_EQ(ReadAll(path), NumberedTable(1));
    // Once saved, the file is ours again: the next save does not ask.
    window.SetModified(true);
    EXPECT_TRUE(window.Files().Save());
}

#ifdef Q_OS_UNIX
// A file with a second name is written in place, and the status bar says so; a plain one is replaced
// and the word goes.
TEST_F(MainWindow, SaveSaysWhenItWroteTheFileInPlace)
{
    CacheFolder cache;
    const QString path = MakeHardLinked(dir, "a.mul", "b.mul", NumberedTable(2));
    window.Files().OpenFile(path);
    window.Document()->ReplaceHues(3, std::vector {THueValue {{}, "Written over"}}, "Edit");
    ASSERT_TRUE(window.Files().Save());
    EXPECT_EQ(window.statusBar()->currentMessage(), "saved in place");
    EXPECT_EQ(ReadAll(dir.Path("b.mul")), ReadAll(path));
    EXPECT_EQ(ReadName(ReadAll(dir.Path("b.mul")).constData() + EntryOffset(3) + 68), "Written over");

    window.Files().SaveAsFile(dir.Path("c.mul"));
    EXPECT_EQ(window.statusBar()->currentMessage(), "");
}

// A save past the file-size limit, in a child process where the limit binds: the error is raised
// before a byte is written, the table stays modified and the old file is untouched.
TEST_F(MainWindow, SaveOnAFullDiskKeepsTheTableModifiedAndTheOldFile)
{
    const QString path = dir.Path("a.mul");
    window.Files().OpenFile(MakeFile("b.mul", NumberedTable(4)));
    window.Files().SaveAsFile(path);
    const QByteArray old = ReadAll(path);
    window.SetModified(true);
    for (const rlim_t room : {rlim_t(0), rlim_t(708 * 2), rlim_t(708 * 4 - 1)}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
            const QString message = ThrownMessage([&] { window.Files().Save(); });
            _exit(message == "Cannot save " + path + ": File too large" && window.Modified()
                        && Action("actSave")->isEnabled()
                    ? 0
                    : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room;
        EXPECT_EQ(ReadAll(path), old) << "room " << room;
    }
}
#endif

TEST_F(MainWindow, AFailedSaveAsChangesNothing)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    window.SetModified(true);
    const QString bad = dir.Path("gone/b.mul");
    EXPECT_EQ(ThrownMessage([&] { window.Files().SaveAsFile(bad); }),
        "Cannot create file " + bad + ": No such file or directory");
    EXPECT_EQ(window.FileName(), dir.Path("a.mul"));
    EXPECT_EQ(Caption(), "Hues - a.mul*");
    EXPECT_TRUE(window.Modified());
    EXPECT_TRUE(Action("actSave")->isEnabled());
}

TEST_F(MainWindow, SaveAsAsksBeforeReplacingAnExistingFile)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    const QString other = MakeFile("other.mul", "keep me");
    InTurn({[&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        InTurn({Answer("&No")});
        ChooseInFileDialog(dialog, other);
        // The answer No leaves the dialog open, to choose again.
        EXPECT_TRUE(dialog->isVisible());
        static_cast<QDialog *>(dialog)->reject();
    }});
    Action("actSaveAs")->trigger();
    EXPECT_EQ(ReadAll(other), "keep me");
    EXPECT_EQ(window.FileName(), dir.Path("a.mul"));
}

// A file of up to a megabyte is read at once, so that nothing runs between the command and its
// result: started with the program, the window's first paint already shows the rows. A bigger one
// is read on the worker while the event loop goes on.
TEST_F(MainWindow, ASmallFileIsReadAtOnceABigOneOnTheWorker)
{
    const int shortBlocks = int(ShortFileBytes / 708);
    const struct
    {
        int blocks;
        bool atOnce;
    } cases[] = {{0, true}, {shortBlocks, true}, {shortBlocks + 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocks);
        const QString path = MakeFile(QStringLiteral("%1.mul").arg(c.blocks), NumberedTable(c.blocks));
        bool loopRan = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] { loopRan = true; });
        window.Files().OpenFile(path);
        EXPECT_EQ(window.FileName(), path);
        EXPECT_EQ(Grid()->RowCount(), 8 * c.blocks);
        EXPECT_EQ(loopRan, !c.atOnce);
        QCoreApplication::processEvents();
    }
    // A missing file is short work too: it fails at once, and the open table stays.
    const QString missing = dir.Path("gone.mul");
    EXPECT_EQ(ThrownMessage([&] { window.Files().OpenFile(missing); }),
        "Cannot open file " + missing + ": No such file or directory");
    EXPECT_EQ(window.FileName(), dir.Path(QStringLiteral("%1.mul").arg(shortBlocks + 1)));
}

TEST_F(MainWindow, CommandErrorsShowInTheErrorBoxWithAFullStop)
{
    const QString missing = dir.Path("gone/HUES.MUL");
    const auto box = AnswerNextBox("OK");
    Guarded([&] { window.Files().OpenFile(missing); });
    EXPECT_EQ(box->title, "Tintbench");
    EXPECT_EQ(box->text, "Cannot open file " + missing + ": No such file or directory.");
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Odd -"), "Odd -");
}

TEST_F(MainWindow, OpenDialogIsSetUpForHueFiles)
{
    const QString path = MakeFile("pick.mul", NumberedTable(1));
    QString title;
    QStringList filters;
    QString suffix;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        ChooseInFileDialog(dialog, path);
    });
    Action("actOpen")->trigger();
    EXPECT_EQ(title, "Select the Hue file to open.");
    // Outside Windows, files without an extension are shown too.
    EXPECT_EQ(filters, QStringList({"MUL Files (*.mul)", "All Files (*)"}));
    EXPECT_EQ(suffix, "MUL");
    EXPECT_EQ(window.FileName(), path);
    EXPECT_EQ(Grid()->RowCount(), 8);
}

#ifdef Q_OS_UNIX
namespace {

struct InterruptedOpenCase
{
    const char *name;
    std::vector<const char *> answers; // to the question, and to the second one after Keep
    bool restored; // the file holds its old bytes again
    bool opened;
    bool recordLeft;
};

void PrintTo(const InterruptedOpenCase &c, std::ostream *out)
{
    *out << c.name;
}

class InterruptedOpen : public MainWindow, public ::testing::WithParamInterface<InterruptedOpenCase>
{
};

const InterruptedOpenCase InterruptedOpenCases[] = {
    {"Restore", {"&Restore"}, true, true, false},
    {"Keep as it is", {"&Keep as it is", "&Remove"}, false, true, false},
    {"Keep, then Cancel", {"&Keep as it is", "Cancel"}, false, false, true},
    {"Cancel", {"Cancel"}, false, false, true},
};

} // namespace

// Opening a file whose save in place was interrupted (a save that died after writing part of the new
// table) first says so; Restore puts the old table back through the file's own inode and opens it,
// Keep asks again and then lets the copy go, and Cancel opens nothing.
TEST_P(InterruptedOpen, OpeningAnInterruptedFileAsksFirst)
{
    const InterruptedOpenCase c = GetParam();
    CacheFolder cache;
    const QByteArray old = NumberedTable(2);
    const QString path = MakeHardLinked(dir, "a.mul", "b.mul", old);
    InterruptSaveInPlace(path, RandomBytes(708 * 3, 56), 1000);
    const QByteArray torn = ReadAll(path);
    ASSERT_NE(torn, old);

    QStringList texts;
    std::vector<std::function<void(QWidget *)>> steps;
    for (const char *answer : c.answers)
        steps.push_back(Answer(answer, &texts));
    InTurn(steps);
    window.Files().OpenFile(path);

    ASSERT_EQ(texts.size(), qsizetype(c.answers.size()));
    EXPECT_TRUE(QRegularExpression("^An earlier save of " + QRegularExpression::escape(path)
        + " was interrupted on [0-9: -]+; the file may hold part of each version\\. Its contents before that "
          "save are in "
        + QRegularExpression::escape(cache.Path()) + "/[0-9a-f]+\\.old\\.$")
                    .match(texts[0])
                    .hasMatch())
        << texts[0].toStdString();
    if (texts.size() > 1) {
        EXPECT_EQ(texts[1],
            "Remove the copy of the contents of a.mul from before the interrupted save? It cannot be put "
            "back "
            "afterwards.");
    }
    EXPECT_EQ(ReadAll(path), c.restored ? old : torn);
    EXPECT_EQ(ReadAll(dir.Path("b.mul")), ReadAll(path)) << "not written in place";
    EXPECT_EQ(window.FileName(), c.opened ? path : QString());
    if (c.opened) {
        EXPECT_EQ(Bytes(), ReadAll(path).left(Bytes().size()));
    }
    EXPECT_EQ(cache.Copies().size(), c.recordLeft ? 3 : 0) << "the copy and the record under both its names";
}

INSTANTIATE_TEST_SUITE_P(Answers, InterruptedOpen, ::testing::ValuesIn(InterruptedOpenCases));

// A file that a save in place holds is not opened, since it is half written until that save is
// over: the editor says a save of it is in progress. The lock here is this process's own, which
// holds against every other open of the lock file, as another process's would.
TEST_F(MainWindow, AFileWhoseSaveIsInProgressIsNotOpened)
{
    CacheFolder cache;
    const QString path = MakeHardLinked(dir, "a.mul", "b.mul", NumberedTable(2));
    const TSlotLock lock = LockSaveSlot(SaveSlotFor(QFileInfo(path).canonicalFilePath(), "x"), "x");
    QStringList texts;
    InTurn({Answer("OK", &texts)});
    window.Files().OpenFile(path);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "A save of " + path + " is in progress.");
    EXPECT_EQ(window.FileName(), QString());
}

namespace {

// A file-size limit on this process for as long as the object lives. Only the soft limit is lowered,
// so that it can be raised again.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit {bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
};

} // namespace

// Ctrl+S past the file-size limit, in this process (a child could not paint the error box): the
// editor says why and keeps the edits and the file. Were the table written up to the limit, SIGXFSZ
// would end the test program here.
TEST_F(MainWindow, CtrlSPastTheFileSizeLimitSaysSoAndKeepsEverything)
{
    const QString path = MakeFile("a.mul", NumberedTable(4));
    window.Files().OpenFile(path);
    window.Document()->ReplaceHues(3, std::vector {THueValue {{}, "Edited"}}, "Edit");
    const auto box = AnswerNextBox("OK");
    {
        const FileSizeLimit limit(708 * 2);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->text.isEmpty(); }, 5000));
    }
    EXPECT_EQ(box->text, "Cannot save " + path + ": File too large.");
    EXPECT_TRUE(window.Modified());
    EXPECT_EQ(ReadAll(path), NumberedTable(4));
}
#endif
