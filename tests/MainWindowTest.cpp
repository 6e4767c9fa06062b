#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "base/Progress.h"
#include "base/TintError.h"
#include "colour/Color15bit.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RampDlg.h"
#include "dialogs/RangeDlg.h"
#include "exchange/PictureRamp.h"
#include "fileio/FileChecks.h"
#include "platform/ErrorBox.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"
#include "widgets/PaintBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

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

namespace {

// The pixels these tests look at are those of the design.
class MainWindow : public TShownMainWindow
{
protected:
    MainWindow()
        : TShownMainWindow(TWindowFont::Design)
    { }
};

} // namespace

TEST_F(MainWindow, StartsEmptyUnderItsPlainCaption)
{
    EXPECT_EQ(Caption(), "Hues");
    EXPECT_FALSE(Action("actSave")->isEnabled());
    EXPECT_FALSE(Action("actSaveAs")->isEnabled());
    EXPECT_EQ(Grid()->RowCount(), 1024);
    EXPECT_EQ(Grid()->ColWidth(0), 80);
    EXPECT_EQ(Grid()->ColWidth(1), 100);
    EXPECT_EQ(Grid()->ColWidth(2), 10);
    EXPECT_EQ(window.minimumWidth(), 561);
    EXPECT_EQ(window.maximumWidth(), 561);
    // Nothing is painted into the cells before a file is open: the current row is not highlighted.
    const QRect cell = Grid()->CellRect(0, 0);
    EXPECT_EQ(
        PixelOf(Grid()->viewport(), cell.left() + 2, cell.top() + 2), window.palette().color(QPalette::Base));
}

// Each command keeps the key Linux desktops give it, beside the platform's own ones, and no key
// starts two commands: Qt starts neither of two that share one.
TEST_F(MainWindow, CommandsHaveTheirStandardKeysAndNoKeyTwice)
{
    const struct
    {
        const char *action;
        QKeySequence::StandardKey standard;
        QKeySequence linuxKey;
    } cases[] = {
        {"actSaveAs", QKeySequence::SaveAs, QKeySequence("Ctrl+Shift+S")},
        {"actExit", QKeySequence::Quit, QKeySequence("Ctrl+Q")},
        {"actFindNext", QKeySequence::FindNext, QKeySequence(Qt::Key_F3)},
        {"actFindPrevious", QKeySequence::FindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"actRedo", QKeySequence::Redo, QKeySequence("Ctrl+Y")},
        {"actNew", QKeySequence::New, QKeySequence("Ctrl+N")},
        {"actCut", QKeySequence::Cut, QKeySequence("Ctrl+X")},
        {"actClear", QKeySequence::Delete, QKeySequence(Qt::Key_Delete)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const QList<QKeySequence> keys = Action(c.action)->shortcuts();
        EXPECT_TRUE(keys.contains(c.linuxKey));
        for (const QKeySequence &key : QKeySequence::keyBindings(c.standard)) {
            if (key != QKeySequence("Ctrl+G")) {
                EXPECT_TRUE(keys.contains(key)) << key.toString().toStdString();
            }
        }
    }
    EXPECT_EQ(Action("actGoToHue")->shortcuts(), QList<QKeySequence> {QKeySequence("Ctrl+G")});
    QList<QKeySequence> seen;
    for (const QAction *action : window.findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(seen.contains(key)) << key.toString().toStdString();
            seen << key;
        }
    }
}

// Alt and a letter reach one entry of each menu: a letter that two entries share only moves between
// them, and the command after it is not started.
TEST_F(MainWindow, NoTwoEntriesOfAMenuShareTheirLetter)
{
    for (const QMenu *menu : window.menuBar()->findChildren<QMenu *>()) {
        SCOPED_TRACE(menu->title().toStdString());
        QSet<QChar> seen;
        for (const QAction *action : menu->actions()) {
            const QString text = action->text();
            const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (at < 0)
                continue;
            const QChar letter = text.at(at + 1).toLower();
            EXPECT_FALSE(seen.contains(letter)) << text.toStdString();
            seen.insert(letter);
        }
    }
}

TEST(HueRowNumbers, AreDecimalThenUpperCaseHex)
{
    EXPECT_EQ(THuesGrid::RowNumberText(0), "0 (0x0)");
    EXPECT_EQ(THuesGrid::RowNumberText(26), "26 (0x1A)");
    EXPECT_EQ(THuesGrid::RowNumberText(999999), "999999 (0xF423F)");
}

TEST_F(MainWindow, OpenShowsEightRowsPerBlock)
{
    window.Files().OpenFile(MakeFile("three.mul", NumberedTable(3)));
    EXPECT_EQ(Caption(), "Hues - three.mul");
    EXPECT_EQ(Grid()->RowCount(), 24);
    EXPECT_EQ(Grid()->Row(), 0);
    EXPECT_TRUE(window.Loaded());
    EXPECT_FALSE(Action("actSave")->isEnabled());
    EXPECT_TRUE(Action("actSaveAs")->isEnabled());
}

TEST_F(MainWindow, PaintsSwatchesAndHighlightsOnlyTheCurrentRowsTextCells)
{
    window.Files().OpenFile(MakeFile("three.mul", NumberedTable(3)));
    TDrawGrid *grid = Grid();
    grid->SetRow(1);
    QWidget *view = grid->viewport();
    const QImage image = Grab(view);
    const QPalette &palette = window.palette();
    const auto at = [&](int col, qint64 row) {
        const QRect r = grid->CellRect(col, row);
        return image.pixelColor(r.left() + 1, r.top() + 1);
    };
    EXPECT_EQ(at(0, 1), palette.color(QPalette::Highlight));
    EXPECT_EQ(at(1, 1), palette.color(QPalette::Highlight));
    EXPECT_EQ(at(0, 0), palette.color(QPalette::Base));
    EXPECT_EQ(at(1, 2), palette.color(QPalette::Base));
    for (int i : {0, 5, 31}) {
        EXPECT_EQ(at(2 + i, 1).rgb(), Color15ToColor(Color15(32 + i))) << "swatch " << i;
        EXPECT_EQ(at(2 + i, 2).rgb(), Color15ToColor(Color15(64 + i))) << "swatch " << i;
    }
    // The swatch fills its whole 10 x 20 cell, and a grid line follows it.
    const QRect swatch = grid->CellRect(7, 2);
    EXPECT_EQ(swatch.size(), QSize(10, 20));
    EXPECT_EQ(image.pixelColor(swatch.bottomRight()).rgb(), Color15ToColor(Color15(64 + 5)));
    EXPECT_NE(image.pixelColor(swatch.right() + 1, swatch.top()).rgb(), Color15ToColor(Color15(64 + 5)));
}

TEST_F(MainWindow, AZeroBlockFileShowsNoRows)
{
    window.Files().OpenFile(MakeFile("short.mul", QByteArray(700, 'x')));
    EXPECT_EQ(Grid()->RowCount(), 0);
    Grab(&window);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    window.Files().Save();
    // The bytes that make no whole block are written back as they were.
    EXPECT_EQ(ReadAll(window.FileName()), QByteArray(700, 'x'));
}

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

namespace {

// Acts on the modal windows that open one after another, each step on the next one.
void InTurn(std::vector<std::function<void(QWidget *)>> steps)
{
    if (steps.empty())
        return;
    OnNextModal([steps](QWidget *modal) {
        InTurn({steps.begin() + 1, steps.end()});
        steps.front()(modal);
    });
}

// A step that clicks a message box's button, noting the box's text.
std::function<void(QWidget *)> Answer(const QString &button, QStringList *texts = nullptr)
{
    return [=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr) << button.toStdString();
        if (texts)
            texts->append(box->text());
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    };
}

// A step that picks path in a file dialog.
std::function<void(QWidget *)> Pick(const QString &path)
{
    return [=](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseInFileDialog(dialog, path);
    };
}

} // namespace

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
    window.Document()->ReplaceHues(3, {THueValue {{}, "Written over"}}, "Edit");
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

namespace {

// The progress dialog on the screen, if there is one. It is no modal window: it leaves the work's
// window unblocked, so that a close from the window manager reaches that window.
QProgressDialog *ShownProgressDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Acts on the progress dialog once it shows and, with `moved`, once its bar has left 0. Gives up with
// the context or after a minute.
void OnProgressDialog(
    QObject *context, bool moved, std::function<void(QProgressDialog *)> act, int triesLeft = 6000)
{
    QProgressDialog *dialog = ShownProgressDialog();
    if (dialog && (!moved || dialog->value() > 0)) {
        act(dialog);
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(10, context, [=] { OnProgressDialog(context, moved, act, triesLeft - 1); });
}

} // namespace

TEST(ProgressRun, LongWorkShowsADialogWhoseCancelStopsIt)
{
    QString label;
    QObject context;
    OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
        EXPECT_FALSE(dialog->isModal());
        label = dialog->labelText();
        QPushButton *cancel = dialog->findChild<QPushButton *>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    EXPECT_THROW(RunWithProgress(nullptr, "Opening big.mul...",
                     [](TProgress &progress) {
                         progress.Total = 100;
                         while (!progress.Cancel)
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         throw TintCancelled();
                     }),
        TintCancelled);
    EXPECT_EQ(label, "Opening big.mul...");
}

// Work that a modal dialog runs (the Find Colour dialog's search) gets a modal progress dialog, one
// that the running dialog does not block: a click on its Cancel is heard.
TEST(ProgressRun, WorkRunFromAModalDialogShowsAProgressDialogOverIt)
{
    QWidget window;
    window.show();
    QDialog running(&window);
    bool cancelled = false;
    QTimer::singleShot(0, &running, [&] {
        QObject context;
        OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
        try {
            RunWithProgress(&window, "x", [](TProgress &progress) {
                progress.Total = 100;
                QElapsedTimer clock;
                clock.start();
                // Gives up after a while, so that an unheard Cancel fails the test instead of hanging it.
                while (!progress.Cancel && !clock.hasExpired(5000))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                CheckCancel(&progress);
            });
        } catch (const TintCancelled &) {
            cancelled = true;
        }
        running.accept();
    });
    running.exec();
    EXPECT_TRUE(cancelled);
}

TEST(ProgressRun, ShortWorkShowsNothingAndPassesItsErrorOn)
{
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { seen = seen || ShownProgressDialog(); });
    watch.start(5);
    EXPECT_EQ(ThrownMessage([] {
        RunWithProgress(nullptr, "x", [](TProgress &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            throw TintError("bad");
        });
    }),
        "bad");
    EXPECT_FALSE(seen);
}

// Work said to be short runs at once on the calling thread, with no event loop meanwhile; other work
// runs on a worker while the loop goes on. Either way what it throws comes through.
TEST(ProgressRun, ShortWorkRunsAtOnceAndOtherWorkOnAWorker)
{
    const struct
    {
        TWorkLength length;
        bool atOnce;
    } cases[] = {{TWorkLength::Short, true}, {TWorkLength::MayBeLong, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.atOnce);
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id ranOn;
        bool loopRan = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] { loopRan = true; });
        EXPECT_EQ(ThrownMessage([&] {
            RunWithProgress(
                nullptr, "x",
                [&](TProgress &) {
                    ranOn = std::this_thread::get_id();
                    // Long enough for the loop to come round while a worker runs this.
                    if (!c.atOnce)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    throw TintError("bad");
                },
                c.length);
        }),
            "bad");
        EXPECT_EQ(ranOn == caller, c.atOnce);
        EXPECT_EQ(loopRan, !c.atOnce);
        QCoreApplication::processEvents();
    }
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

struct CloseCase
{
    const char *answer;
    bool closes;
    bool saves;
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.answer;
}

class MainWindowClose : public MainWindow, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(MainWindowClose, AsksBeforeLosingChanges)
{
    const CloseCase c = GetParam();
    const QByteArray content = NumberedTable(1);
    const QString path = MakeFile("a.mul", content);
    window.Files().OpenFile(path);
    WriteAll(path, "changed on disk");
    window.SetModified(true);

    const auto box = AnswerNextBox(c.answer);
    if (c.saves)
        OnNextModal(Answer("&Yes")); // the file changed on disk: replace it all the same
    const bool closed = window.close();
    EXPECT_EQ(box->title, "Confirm");
    EXPECT_EQ(box->text, "Would you like to save your changes?");
    EXPECT_EQ(box->icon, QMessageBox::Question);
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(window.Modified(), !c.saves);
    EXPECT_EQ(ReadAll(path), c.saves ? content : QByteArray("changed on disk"));
}

INSTANTIATE_TEST_SUITE_P(Answers, MainWindowClose,
    ::testing::Values(
        CloseCase {"&Yes", true, true}, CloseCase {"&No", true, false}, CloseCase {"Cancel", false, false}));

TEST_F(MainWindow, ClosesWithoutAskingWhenNothingChanged)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    EXPECT_TRUE(window.close());
}

namespace {

// Double-clicks the grid row and lets `act` work the Range Builder that opens.
void EditRow(TfrmHues &window, qint64 row, const std::function<void(TdlgRange *)> &act)
{
    bool seen = false;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TdlgRange *>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        act(dialog);
    });
    QWidget *view = window.Grid().viewport();
    const QPoint at = window.Grid().CellRect(5, row).center();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    EXPECT_TRUE(seen);
}

void DragAcrossStrip(TdlgRange *dialog, int fromX, int toX)
{
    QWidget *strip = Child(dialog, "imgSpread");
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(fromX, 30));
    SendMouseMove(strip, QPoint(toX, 30), Qt::LeftButton);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(toX, 30));
}

} // namespace

TEST_F(MainWindow, AnEditTravelsFromTheGridToTheSavedFile)
{
    QByteArray content = NumberedTable(2);
    const int hue1 = 708 * 0 + 4 + 88 * 1;
    content[hue1 + 0] = 0; // colour 0: black
    content[hue1 + 1] = 0;
    content[hue1 + 8] = char(0x00); // colour 4: pure red, 31 << 10
    content[hue1 + 9] = char(0x7c);
    const QString path = MakeFile("road.mul", content);
    window.Files().OpenFile(path);

    Color15 picked = 0;
    EditRow(window, 1, [&](TdlgRange *dialog) {
        EXPECT_EQ(dialog->WorkingHue().Name, "Hue 1");
        DragAcrossStrip(dialog, 5, 45);
        Child<QPushButton>(dialog, "btnFill")->click();
        // Then swatch 10 through the Colour Selector: a double-click, a new hue on the wheel, OK.
        OnNextModal([](QWidget *modal) {
            auto *selector = qobject_cast<TdlgColorSelect *>(modal);
            ASSERT_NE(selector, nullptr);
            QTest::mouseClick(Child(selector, "imgHue"), Qt::LeftButton, {}, QPoint(150, 0));
            Child<QPushButton>(selector, "btnOK")->click();
        });
        QTest::mouseClick(Child(dialog, "imgSpread"), Qt::LeftButton, {}, QPoint(105, 30));
        QTest::mouseDClick(Child(dialog, "imgSpread"), Qt::LeftButton, {}, QPoint(105, 30));
        picked = dialog->WorkingHue().Colors[10];
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    ASSERT_NE(picked, 0x7fff & (1 * 32 + 10));
    EXPECT_EQ(Caption(), "Hues - road.mul*");
    EXPECT_TRUE(Action("actSave")->isEnabled());

    Action("actSave")->trigger();
    EXPECT_EQ(Caption(), "Hues - road.mul");
    QByteArray expected = content;
    const int reds[] = {0, 8, 16, 23, 31};
    for (int i = 0; i < 5; ++i) {
        const quint16 word = quint16(reds[i] << 10);
        expected[hue1 + 2 * i] = char(word & 0xff);
        expected[hue1 + 2 * i + 1] = char(word >> 8);
    }
    expected[hue1 + 20] = char(picked & 0xff);
    expected[hue1 + 21] = char(picked >> 8);
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindow, OkMarksTheTableModifiedEvenWithoutAChangeWhileCancelDoesNot)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    EditRow(window, 3, [](TdlgRange *dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); });
    EXPECT_FALSE(window.Modified());
    EditRow(window, 3, [](TdlgRange *dialog) { Child<QPushButton>(dialog, "btnOK")->click(); });
    EXPECT_TRUE(window.Modified());
    EXPECT_EQ(Grid()->Row(), 3);
}

TEST_F(MainWindow, AFailedSaveInTheCloseCheckKeepsTheWindowOpen)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    // The file's folder goes away while it is open.
    QDir(dir.Path("")).mkdir("gone");
    window.Files().SaveAsFile(dir.Path("gone/b.mul"));
    QDir(dir.Path("gone")).removeRecursively();
    window.SetModified(true);
    QString errorText;
    OnNextModal([&](QWidget *confirm) {
        // The error box comes up once Yes has started the save.
        OnNextModal([&](QWidget *error) {
            errorText = qobject_cast<QMessageBox *>(error)->text();
            qobject_cast<QMessageBox *>(error)->accept();
        });
        for (QAbstractButton *b : qobject_cast<QMessageBox *>(confirm)->buttons()) {
            if (b->text() == "&Yes")
                b->click();
        }
    });
    EXPECT_FALSE(window.close());
    EXPECT_EQ(errorText, "Cannot create file " + dir.Path("gone/b.mul") + ": No such file or directory.");
    EXPECT_TRUE(window.Modified());
}

TEST_F(MainWindow, AboutNamesTheProgram)
{
    const auto box = AnswerNextBox("OK");
    Action("actAbout")->trigger();
    EXPECT_EQ(box->title, "Tintbench");
    EXPECT_TRUE(box->text.startsWith("Tintbench\n"));
    EXPECT_EQ(box->icon, QMessageBox::NoIcon);
}

// View, Preview follows the current hue, and the Range Builder's working colours before OK.
TEST_F(MainWindow, ThePreviewFollowsTheCurrentHueAndTheRangeBuilder)
{
    QByteArray content = NumberedTable(1);
    content[4 + 88 * 3] = char(0xff); // hue 3 starts at white, so that a spread changes its run
    content[4 + 88 * 3 + 1] = char(0x7f);
    window.Files().OpenFile(MakeFile("a.mul", content));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    ASSERT_TRUE(preview->isVisible());
    Grid()->SetRow(2);
    EXPECT_EQ(preview->ShownColors().value()[5], Color15(2 * 32 + 5));

    std::array<Color15, 32> working {};
    EditRow(window, 3, [&](TdlgRange *dialog) {
        DragAcrossStrip(dialog, 5, 205);
        Child<QPushButton>(dialog, "btnFill")->click();
        working = dialog->WorkingHue().Colors;
        EXPECT_EQ(preview->ShownColors(), working);
        Child<QPushButton>(dialog, "btnCancel")->click();
    });
    EXPECT_NE(working[10], Color15(3 * 32 + 10));
    // Cancelled: the preview shows the table's hue again, which never changed.
    EXPECT_EQ(preview->ShownColors().value()[10], Color15(3 * 32 + 10));
    EXPECT_FALSE(window.Modified());
}

// The ramp maker inside the Range Builder: the preview shows its ramp as it changes and the working
// copy again when it is cancelled; after its OK, OK in the Range Builder is one undo step.
TEST_F(MainWindow, ThePreviewFollowsTheRampMakerAndItsRampIsOneUndoStep)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    const THueValue before = window.Document()->Hue(3);
    TRamp made {};
    EditRow(window, 3, [&](TdlgRange *dialog) {
        for (const char *button : {"btnCancel", "btnOK"}) {
            SCOPED_TRACE(button);
            OnNextModal([&](TdlgRamp *maker) {
                Child<QSlider>(maker, "sldShift")->setValue(90);
                made = maker->Result().colors;
                EXPECT_EQ(preview->ShownColors(), made);
                Child<QPushButton>(maker, button)->click();
            });
            Child<QPushButton>(dialog, "btnRamp")->click();
            EXPECT_EQ(preview->ShownColors(), dialog->WorkingHue().Colors);
        }
        EXPECT_EQ(dialog->WorkingHue(), (THueValue {made, before.Name}));
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    EXPECT_EQ(window.Document()->Hue(3), (THueValue {made, before.Name}));
    Action("actUndo")->trigger();
    EXPECT_EQ(window.Document()->Hue(3), before);
}

// Colours taken into the Range Builder from elsewhere (a ramp sampled from a picture): the preview
// shows them at once; OK stores them as one undo step, Cancel leaves the table as it was.
TEST_F(MainWindow, ColorsTakenIntoTheRangeBuilderAreOneUndoStepOrNothing)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    const THueValue before = window.Document()->Hue(3);
    TRamp taken {};
    for (int i = 0; i < ColorsPerHue; ++i)
        taken[std::size_t(i)] = MakeColor15(31 - i, i / 2, 7);
    for (const char *button : {"btnCancel", "btnOK"}) {
        SCOPED_TRACE(button);
        EditRow(window, 3, [&](TdlgRange *dialog) {
            dialog->TakeWorkingColors(taken);
            EXPECT_EQ(preview->ShownColors(), taken);
            Child<QPushButton>(dialog, button)->click();
        });
    }
    EXPECT_EQ(window.Document()->Hue(3), (THueValue {taken, before.Name}));
    Action("actUndo")->trigger();
    EXPECT_EQ(window.Document()->Hue(3), before);
    EXPECT_FALSE(window.Modified());
}

// A line drawn over the preview's picture opens the Range Builder on the current hue with the line's
// colours as its working colours; OK stores them as one undo step. A Shift line whose colours no
// rising snap can follow says why, and changes nothing.
TEST_F(MainWindow, ALineOverThePictureBecomesTheCurrentHuesWorkingColors)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    Grid()->SetRow(2);
    const THueValue before = window.Document()->Hue(2);
    TSampledColors samples {};
    TRamp expected {};
    for (int i = 0; i < ColorsPerHue; ++i) {
        expected[std::size_t(i)] = MakeColor15(i, i / 2, 31 - i);
        samples[std::size_t(i)] = Color15ToColor(expected[std::size_t(i)]);
    }
    bool seen = false;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TdlgRange *>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(preview->ShownColors(), expected);
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    emit preview->RampSampled(samples, false);
    EXPECT_TRUE(seen);
    EXPECT_EQ(window.Document()->Hue(2), (THueValue {expected, before.Name}));
    Action("actUndo")->trigger();
    EXPECT_EQ(window.Document()->Hue(2), before);

    TSampledColors riseAndFall {};
    for (int i = 0; i < ColorsPerHue; ++i)
        riseAndFall[std::size_t(i)] = Color15ToColor(MakeColor15(31 - std::abs(31 - 2 * i), 0, 0));
    QStringList texts;
    OnNextModal(Answer(QStringLiteral("OK"), &texts));
    emit preview->RampSampled(riseAndFall, true);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("without Shift"))) << texts[0].toStdString();
    EXPECT_EQ(window.Document()->Hue(2), before);
}

namespace {

enum class TJob
{
    Import,
    Export,
};

enum class TStop
{
    CancelAtOnce, // as soon as the progress dialog shows
    CancelOnceTheBarMoved,
    CloseTheWindow, // before the dialog shows
};

struct JobStopCase
{
    const char *name;
    TJob job;
    TStop stop;
};

void PrintTo(const JobStopCase &c, std::ostream *out)
{
    *out << c.name;
}

// Hues enough that importing or exporting them takes seconds, so that the dialog shows and its bar
// moves long before the end.
constexpr int JobBlocks = 112500;
constexpr int JobHues = JobBlocks * 8;
constexpr TPaletteFormat GplFormat = TPaletteFormat::Gpl;

// A hex list of `hues` grey hues.
QByteArray HexPalette(int hues)
{
    return QByteArray("808080\n").repeated(qsizetype(hues) * ColorsPerHue);
}

// Drops the file on the window, as a file manager does.
void DropFile(QWidget &window, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
}

class MainWindowJob : public MainWindow, public ::testing::WithParamInterface<JobStopCase>
{
protected:
    void RunJob(TJob job, const QString &palette)
    {
        if (job == TJob::Import)
            window.Exchange().ImportHues(palette);
        else
            window.Exchange().ExportHues(palette, GplFormat, 0, JobHues);
    }

    QObject context; // ends the dialog watch with the test
};

} // namespace

// However the job is stopped, it changes nothing: no palette file, no hue of the table. An Open (a
// drop) and a Quit that come while it winds down wait until it has stopped, then run as usual.
TEST_P(MainWindowJob, AStoppedJobChangesNothingAndOpenAndQuitWaitForIt)
{
    const JobStopCase c = GetParam();
    const QByteArray content = NumberedTable(JobBlocks);
    const QString big = MakeFile("big.mul", content);
    const QString other = MakeFile("other.mul", NumberedTable(2));
    window.Files().OpenFile(big);
    const QString palette
        = c.job == TJob::Import ? MakeFile("big.hex", HexPalette(JobHues)) : dir.Path("big.gpl");

    const auto openAndQuit = [&] {
        DropFile(window, other);
        window.close();
    };
    if (c.stop == TStop::CloseTheWindow) {
        QTimer::singleShot(100, &context, openAndQuit);
    } else {
        OnProgressDialog(&context, c.stop == TStop::CancelOnceTheBarMoved, [&](QProgressDialog *dialog) {
            QPushButton *cancel = dialog->findChild<QPushButton *>();
            ASSERT_NE(cancel, nullptr);
            cancel->click();
            openAndQuit();
        });
    }
    EXPECT_THROW(RunJob(c.job, palette), TintCancelled);

    // Nothing has changed, and neither the Open nor the Quit has run yet.
    EXPECT_EQ(window.FileName(), big);
    EXPECT_FALSE(window.Modified());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(Action("actUndo")->isEnabled()); // no hue was written
    const QStringList files = QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(files.contains("big.gpl"));
    EXPECT_EQ(files.size(), c.job == TJob::Import ? 3 : 2);

    // Then the drop opens its file, and the window closes without a question: nothing is modified.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(window.FileName(), other);
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(ReadAll(big), content);
}

INSTANTIATE_TEST_SUITE_P(Stops, MainWindowJob,
    ::testing::Values(JobStopCase {"ImportCancelledAtOnce", TJob::Import, TStop::CancelAtOnce},
        JobStopCase {"ImportCancelledOnceTheBarMoved", TJob::Import, TStop::CancelOnceTheBarMoved},
        JobStopCase {"ImportStoppedByClosing", TJob::Import, TStop::CloseTheWindow},
        JobStopCase {"ExportCancelledAtOnce", TJob::Export, TStop::CancelAtOnce},
        JobStopCase {"ExportCancelledOnceTheBarMoved", TJob::Export, TStop::CancelOnceTheBarMoved},
        JobStopCase {"ExportStoppedByClosing", TJob::Export, TStop::CloseTheWindow}),
    [](const auto &info) { return std::string(info.param.name); });

// A file too big to be read at once is read on the worker, and a close that comes meanwhile stops
// the read: the window keeps the table it had, and closes once the read has stopped. A busy machine
// may let the read end before the worker looks at the cancel; the table is then whole, and it is
// tried again.
TEST_F(MainWindow, AStoppedOpenOfABigFileChangesNothing)
{
    const QString small = MakeFile("small.mul", NumberedTable(1));
    const QString big = MakeFile("big.mul", NumberedTable(JobBlocks));
    constexpr int Tries = 5;
    int stopped = 0;
    for (int attempt = 0; attempt < Tries && stopped == 0; ++attempt) {
        window.show();
        window.Files().OpenFile(small);
        QCoreApplication::postEvent(&window, new QCloseEvent);
        try {
            window.Files().OpenFile(big);
            EXPECT_EQ(Grid()->RowCount(), JobHues);
        } catch (const TintCancelled &) {
            ++stopped;
            EXPECT_EQ(window.FileName(), small);
            EXPECT_EQ(Grid()->RowCount(), 8);
            EXPECT_FALSE(window.Modified());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    }
    EXPECT_EQ(stopped, 1) << "the open never stopped";
}

// Closing during a job stops it first; then the window asks about the unsaved changes as always.
TEST_F(MainWindow, ClosingDuringAJobStopsItThenAsksAboutUnsavedChanges)
{
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    window.SetModified(true);
    QObject context;
    QTimer::singleShot(100, &context, [&] { window.close(); });
    EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
    EXPECT_TRUE(window.isVisible());
    const auto box = AnswerNextBox("&No");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(box->text, "Would you like to save your changes?");
    EXPECT_FALSE(QFileInfo::exists(dir.Path("big.gpl")));
}

// A key of the Quit command during a job is a close, on the window as on the progress dialog: the
// job stops, then the window closes through its close check, which asks nothing here.
TEST_F(MainWindow, TheQuitKeyDuringAJobStopsItThenClosesTheWindow)
{
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    for (const bool onTheDialog : {false, true}) {
        SCOPED_TRACE(onTheDialog);
        window.show();
        QObject context;
        OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
            QWidget *target = onTheDialog ? static_cast<QWidget *>(dialog) : Grid();
            QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
        });
        EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
        EXPECT_FALSE(QFileInfo::exists(dir.Path("big.gpl")));
    }
}

// While the progress dialog is up it alone takes input, as a modal dialog would, though it blocks
// no window: a key or a click on the grid does nothing, and the job runs on until its Cancel.
TEST_F(MainWindow, DuringAJobOnlyTheProgressDialogTakesInput)
{
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    const qint64 before = Grid()->Row();
    qint64 during = -2;
    QObject context;
    OnProgressDialog(&context, false, [&](QProgressDialog *dialog) {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QTest::keyClick(Grid(), Qt::Key_Down);
        QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, QPoint(40, 60));
        during = Grid()->Row();
        EXPECT_TRUE(dialog->isVisible());
        dialog->findChild<QPushButton *>()->click();
    });
    EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
    EXPECT_EQ(during, before);
    EXPECT_EQ(Grid()->Row(), before);
    EXPECT_TRUE(window.isVisible());
}

// CancelWorkFor stops the job of a widget's window and says so; the window stays open. With no job
// it does nothing.
TEST_F(MainWindow, CancelWorkForStopsTheWindowsJobAndLeavesTheWindowOpen)
{
    EXPECT_FALSE(CancelWorkFor(&window));
    window.Files().OpenFile(MakeFile("big.mul", NumberedTable(JobBlocks)));
    bool cancelled = false;
    QObject context;
    QTimer::singleShot(100, &context, [&] { cancelled = CancelWorkFor(Grid()); });
    EXPECT_THROW(window.Exchange().ExportHues(dir.Path("big.gpl"), GplFormat, 0, JobHues), TintCancelled);
    EXPECT_TRUE(cancelled);
    QTest::qWait(50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(CancelWorkFor(&window));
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
    window.Document()->ReplaceHues(3, {THueValue {{}, "Edited"}}, "Edit");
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
