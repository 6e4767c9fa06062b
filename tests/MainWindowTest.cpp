#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/Hues.h"
#include "colour/Color15bit.h"
#include "colour/TintError.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/RangeDlg.h"
#include "platform/ErrorBox.h"
#include "widgets/DrawGrid.h"
#include "widgets/PaintBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tint;
using namespace tint::test;

namespace {

// A table of `blocks` blocks whose hue h has colour i = h * 32 + i and the name "Hue h".
QByteArray NumberedTable(int blocks)
{
    QByteArray bytes = RandomBytes(708 * blocks, 11);
    for (int h = 0; h < blocks * 8; ++h) {
        char *entry = bytes.data() + 708 * (h / 8) + 4 + 88 * (h % 8);
        for (int i = 0; i < 32; ++i) {
            const quint16 colour = quint16(h * 32 + i) & 0x7fff;
            entry[2 * i] = char(colour & 0xff);
            entry[2 * i + 1] = char(colour >> 8);
        }
        const QByteArray name = "Hue " + QByteArray::number(h);
        std::memcpy(entry + 68, name.constData(), std::size_t(name.size() + 1));
    }
    return bytes;
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString MakeFile(const QString &name, const QByteArray &bytes)
    {
        WriteAll(dir.Path(name), bytes);
        return dir.Path(name);
    }

    ScratchDir dir;
    TfrmHues window;
};

} // namespace

TEST_F(MainWindow, StartsEmptyUnderItsPlainCaption)
{
    EXPECT_EQ(window.windowTitle(), "Hues");
    EXPECT_FALSE(window.SaveAction()->isEnabled());
    EXPECT_FALSE(window.SaveAsAction()->isEnabled());
    EXPECT_EQ(window.HuesGrid()->RowCount(), 1024);
    EXPECT_EQ(window.HuesGrid()->ColWidth(0), 80);
    EXPECT_EQ(window.HuesGrid()->ColWidth(1), 100);
    EXPECT_EQ(window.HuesGrid()->ColWidth(2), 10);
    EXPECT_EQ(window.minimumWidth(), 561);
    EXPECT_EQ(window.maximumWidth(), 561);
    // Nothing is painted into the cells before a file is open: the current row is not highlighted.
    const QRect cell = window.HuesGrid()->CellRect(0, 0);
    EXPECT_EQ(PixelOf(window.HuesGrid()->viewport(), cell.left() + 2, cell.top() + 2),
        window.palette().color(QPalette::Base));
}

TEST(HueRowNumbers, AreDecimalThenUpperCaseHex)
{
    EXPECT_EQ(TfrmHues::RowNumberText(0), "0 (0x0)");
    EXPECT_EQ(TfrmHues::RowNumberText(26), "26 (0x1A)");
    EXPECT_EQ(TfrmHues::RowNumberText(999999), "999999 (0xF423F)");
}

TEST_F(MainWindow, OpenShowsEightRowsPerBlock)
{
    window.OpenFile(MakeFile("three.mul", NumberedTable(3)));
    EXPECT_EQ(window.windowTitle(), "Hues - three.mul");
    EXPECT_EQ(window.HuesGrid()->RowCount(), 24);
    EXPECT_EQ(window.HuesGrid()->Row(), 0);
    EXPECT_TRUE(window.Loaded());
    EXPECT_FALSE(window.SaveAction()->isEnabled());
    EXPECT_TRUE(window.SaveAsAction()->isEnabled());
}

TEST_F(MainWindow, PaintsSwatchesAndHighlightsOnlyTheCurrentRowsTextCells)
{
    window.OpenFile(MakeFile("three.mul", NumberedTable(3)));
    TDrawGrid *grid = window.HuesGrid();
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
    window.OpenFile(MakeFile("short.mul", QByteArray(700, 'x')));
    EXPECT_EQ(window.HuesGrid()->RowCount(), 0);
    Grab(&window);
    QTest::mouseDClick(window.HuesGrid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    window.Save();
    EXPECT_EQ(ReadAll(window.FileName()).size(), 0);
}

TEST_F(MainWindow, SaveAsRightAfterOpenWritesTheTableUnderTheNewName)
{
    const QByteArray content = NumberedTable(2);
    window.OpenFile(MakeFile("a.mul", content));
    window.SaveAsFile(dir.Path("b.mul"));
    EXPECT_EQ(ReadAll(dir.Path("b.mul")), content);
    EXPECT_EQ(window.windowTitle(), "Hues - b.mul");
    EXPECT_FALSE(window.SaveAction()->isEnabled());
}

TEST_F(MainWindow, ModifiedMarkComesWithAnEditAndGoesWithSave)
{
    window.OpenFile(MakeFile("a.mul", NumberedTable(1)));
    window.SetModified(true);
    EXPECT_EQ(window.windowTitle(), "Hues - a.mul*");
    EXPECT_TRUE(window.SaveAction()->isEnabled());
    window.SaveAction()->trigger();
    EXPECT_EQ(window.windowTitle(), "Hues - a.mul");
    EXPECT_FALSE(window.SaveAction()->isEnabled());
}

TEST_F(MainWindow, OpenWhileModifiedReplacesTheTableWithoutAsking)
{
    window.OpenFile(MakeFile("a.mul", NumberedTable(1)));
    window.SetModified(true);
    window.OpenFile(MakeFile("b.mul", NumberedTable(2)));
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(window.windowTitle(), "Hues - b.mul");
    EXPECT_EQ(window.HuesGrid()->RowCount(), 16);
    EXPECT_FALSE(window.SaveAction()->isEnabled());
}

TEST_F(MainWindow, FailedOpenOnlyRenamesTheWindow)
{
    const QByteArray content = NumberedTable(1);
    window.OpenFile(MakeFile("a.mul", content));
    window.SetModified(true);
    const QString missing = dir.Path("gone/HUES.MUL");
    EXPECT_EQ(ThrownMessage([&] { window.OpenFile(missing); }), "Cannot open file " + missing);
    EXPECT_EQ(window.windowTitle(), "Hues - HUES.MUL*");
    EXPECT_TRUE(window.Modified());
    EXPECT_TRUE(window.SaveAction()->isEnabled());
    EXPECT_EQ(window.HuesGrid()->RowCount(), 8);
    EXPECT_EQ(QByteArray(window.Blocks().Bytes(), window.Blocks().ByteSize()), content);
}

// Opens that fail for any reason leave the table, the grid and the modified state as they were.
TEST_F(MainWindow, EveryFailedOpenKeepsTheTable)
{
    const QByteArray content = NumberedTable(1);
    window.OpenFile(MakeFile("a.mul", content));
    window.SetModified(true);

    QDir(dir.Path("")).mkdir("folder.mul");
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int overcommitMode = 0;
    overcommit >> overcommitMode;
    QStringList paths = {dir.Path("gone.mul"), dir.Path("folder.mul")};
    QFile huge(dir.Path("huge.mul"));
    // A sparse file of a terabyte stands for one too large for memory, where the system refuses such
    // an allocation.
    if (overcommitMode != 1 && huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 40))
        paths << huge.fileName();
    huge.close();

    for (const QString &path : paths) {
        const QString message = ThrownMessage([&] { window.OpenFile(path); });
        EXPECT_FALSE(message.isEmpty()) << path.toStdString();
        EXPECT_TRUE(message.endsWith(path)) << message.toStdString();
        EXPECT_TRUE(window.Modified());
        EXPECT_TRUE(window.SaveAction()->isEnabled());
        EXPECT_EQ(window.HuesGrid()->RowCount(), 8);
        EXPECT_EQ(QByteArray(window.Blocks().Bytes(), window.Blocks().ByteSize()), content);
    }
}

#ifdef Q_OS_UNIX
// A save that the disk cuts short, in a child process where a file-size limit stands for the full
// disk: the error is raised, the table stays modified and the old file is untouched.
TEST_F(MainWindow, SaveOnAFullDiskKeepsTheTableModifiedAndTheOldFile)
{
    const QByteArray old = NumberedTable(3);
    const QString path = MakeFile("a.mul", old);
    window.OpenFile(MakeFile("b.mul", NumberedTable(4)));
    window.SaveAsFile(path + ".tmp");
    window.SetFileName(path);
    window.SetModified(true);
    for (const rlim_t room : {rlim_t(0), rlim_t(708 * 2), rlim_t(708 * 4 - 1)}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
            const QString message = ThrownMessage([&] { window.Save(); });
            _exit(message.startsWith("Cannot write file " + path) && window.Modified()
                        && window.SaveAction()->isEnabled()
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

TEST_F(MainWindow, FailedSaveAsKeepsTheTableModifiedUnderTheNewName)
{
    window.OpenFile(MakeFile("a.mul", NumberedTable(1)));
    window.SetModified(true);
    const QString bad = dir.Path("gone/b.mul");
    EXPECT_EQ(ThrownMessage([&] { window.SaveAsFile(bad); }), "Cannot create file " + bad);
    EXPECT_EQ(window.FileName(), bad);
    EXPECT_TRUE(window.Modified());
    EXPECT_TRUE(window.SaveAction()->isEnabled());
}

TEST_F(MainWindow, CommandErrorsShowInTheErrorBoxWithAFullStop)
{
    const QString missing = dir.Path("gone/HUES.MUL");
    const auto box = AnswerNextBox("OK");
    Guarded([&] { window.OpenFile(missing); });
    EXPECT_EQ(box->title, "Tintbench");
    EXPECT_EQ(box->text, "Cannot open file " + missing + ".");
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
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == "&Open...")
            action->trigger();
    }
    EXPECT_EQ(title, "Select the Hue file to open.");
    EXPECT_EQ(filters, QStringList({"MUL Files (*.mul)", "All Files (*.*)"}));
    EXPECT_EQ(suffix, "MUL");
    EXPECT_EQ(window.FileName(), path);
    EXPECT_EQ(window.HuesGrid()->RowCount(), 8);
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
    window.OpenFile(path);
    WriteAll(path, "changed on disk");
    window.SetModified(true);

    const auto box = AnswerNextBox(c.answer);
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
    window.OpenFile(MakeFile("a.mul", NumberedTable(1)));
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
    QWidget *view = window.HuesGrid()->viewport();
    const QPoint at = window.HuesGrid()->CellRect(5, row).center();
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
    window.OpenFile(path);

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
    EXPECT_EQ(window.windowTitle(), "Hues - road.mul*");
    EXPECT_TRUE(window.SaveAction()->isEnabled());

    window.SaveAction()->trigger();
    EXPECT_EQ(window.windowTitle(), "Hues - road.mul");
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
    window.OpenFile(MakeFile("a.mul", NumberedTable(1)));
    EditRow(window, 3, [](TdlgRange *dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); });
    EXPECT_FALSE(window.Modified());
    EditRow(window, 3, [](TdlgRange *dialog) { Child<QPushButton>(dialog, "btnOK")->click(); });
    EXPECT_TRUE(window.Modified());
    EXPECT_EQ(window.HuesGrid()->Row(), 3);
}

TEST_F(MainWindow, AFailedSaveInTheCloseCheckKeepsTheWindowOpen)
{
    window.OpenFile(MakeFile("a.mul", NumberedTable(1)));
    window.SaveAsFile(dir.Path("b.mul"));
    window.SetFileName(dir.Path("gone/b.mul"));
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
    EXPECT_EQ(errorText, "Cannot create file " + dir.Path("gone/b.mul") + ".");
    EXPECT_TRUE(window.Modified());
}

TEST_F(MainWindow, AboutNamesTheProgram)
{
    const auto box = AnswerNextBox("OK");
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == "&About")
            action->trigger();
    }
    EXPECT_EQ(box->title, "Tintbench");
    EXPECT_TRUE(box->text.startsWith("Tintbench\n"));
    EXPECT_EQ(box->icon, QMessageBox::NoIcon);
}
