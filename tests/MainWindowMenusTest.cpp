// The main window as it starts and shows a table: its caption, its commands' keys and its menus'
// letters, the grid's rows and swatches, and About.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HuesGrid.h"
#include "colour/Color15bit.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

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

TEST_F(MainWindow, AboutNamesTheProgram)
{
    const auto box = AnswerNextBox("OK");
    Action("actAbout")->trigger();
    EXPECT_EQ(box->title, "Tintbench");
    EXPECT_TRUE(box->text.startsWith("Tintbench\n"));
    EXPECT_EQ(box->icon, QMessageBox::NoIcon);
}
