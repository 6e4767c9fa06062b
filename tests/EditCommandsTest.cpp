// The Edit menu and what goes with it: undo and redo with the modified mark, the selection, the
// clipboard in both forms, go to hue, find, and the ways of opening a file beside File, Open.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "app/FindCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "colour/Ramp.h"
#include "dialogs/FitDlg.h"
#include "dialogs/RangeDlg.h"
#include "platform/ErrorBox.h"
#include "widgets/DrawGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTranslator>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace tint;
using namespace tint::test;

namespace {

// Bit 15 set in every colour, so that a paste or an import shows that it clears it.
QByteArray Numbered(int blocks)
{
    // The colours are numbered so that colour i of hue h is h * 32 + i with bit 15 added, and the
    // tests below rely on this: hue 1 starts at 32, hue 2 at 64.
    return NumberedTable(blocks, 0x8000);
}

// Each test starts with a two-block table of 16 hues (rows 0 to 15) open from a.mul. `content`
// holds its bytes, and the window is active so that keys and clicks reach it.
class EditCommands : public TShownMainWindow
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops SetUp here if the base failed, so no test runs against a
        // window that was never shown.
        ASSERT_NO_FATAL_FAILURE(TShownMainWindow::SetUp());
        content = Numbered(2);
        path = Open(content);
        // Key clicks go to the active window only, so the keyboard tests depend on this wait.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QString Status() const { return window.statusBar()->currentMessage(); }
    // Clicks the row, scrolled into view first.
    void ClickRow(qint64 row, Qt::KeyboardModifiers keys = {})
    {
        // A Shift-click extends the selection from the current row. Moving the current row first
        // would move that anchor, so only a plain click scrolls the row into view beforehand.
        if (!(keys & Qt::ShiftModifier))
            Grid()->SetRow(row);
        // Column 10 is an arbitrary colour cell. Any cell in the row selects the whole hue.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, keys, Grid()->CellRect(10, row).center());
    }
    // Renames hue `row` through the Range Builder.
    void Rename(qint64 row, const QString &name)
    {
        // The Range Builder is modal and blocks the double-click below, so the handler that fills
        // it in and presses OK has to be queued before the click.
        OnNextModal([name](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            Child<QLineEdit>(dialog, "edtName")->setText(name);
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        ClickRow(row);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->CellRect(10, row).center());
    }
    // The message of the error box that `act` brings up, or "".
    QString ErrorOf(const std::function<void()> &act)
    {
        // The box answer is queued before `act` runs, because the error box is modal and would
        // block `act` until someone closes it.
        const auto box = AnswerNextBox("OK");
        act();
        return box->text;
    }

    // The file's bytes as opened. Tests compare Bytes() with it to show that an undo or a refused
    // edit leaves the table byte for byte as it was.
    QByteArray content;
    QString path;
};

} // namespace

// A rename marks the table modified. Undoing back to the clean point clears the asterisk and
// disables Save, and redoing sets both again.
TEST_F(EditCommands, UndoAndRedoFollowTheCleanPoint)
{
    Rename(3, "Three");
    EXPECT_EQ(window.Document()->Hue(3).Name, "Three");
    EXPECT_EQ(Caption(), "Hues - a.mul*");
    EXPECT_EQ(Action("actUndo")->text(), "Undo Edit Hue 3");
    EXPECT_TRUE(Action("actSave")->isEnabled());

    Action("actUndo")->trigger();
    EXPECT_EQ(Bytes(), content);
    EXPECT_EQ(Caption(), "Hues - a.mul");
    EXPECT_FALSE(Action("actSave")->isEnabled());
    EXPECT_EQ(Action("actRedo")->text(), "Redo Edit Hue 3");

    Action("actRedo")->trigger();
    EXPECT_EQ(window.Document()->Hue(3).Name, "Three");
    EXPECT_EQ(Caption(), "Hues - a.mul*");

    // Saved, the edit is the clean point: undoing it marks the table modified again.
    Action("actSave")->trigger();
    EXPECT_EQ(Caption(), "Hues - a.mul");
    Action("actUndo")->trigger();
    EXPECT_EQ(Caption(), "Hues - a.mul*");
    EXPECT_EQ(Bytes(), content);

    // Opening a file starts the history anew.
    window.Files().OpenFile(path);
    EXPECT_FALSE(window.Document()->UndoStack()->canUndo());
}

TEST_F(EditCommands, KeysReachTheEditCommands)
{
    Rename(2, "Two");
    // The Range Builder hands the keyboard back once it is gone.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.Document()->Hue(2).Name, "Hue 2");
    QTest::keyClick(Grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window.Document()->Hue(2).Name, "Two");
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z is a second Redo key. After the Ctrl+Z before it, it brings "Two" back.
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.Document()->Hue(2).Name, "Two");
    QTest::keyClick(Grid(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Grid()->SelectionFirst(), 0);
    // Select All covers every row of the 16-hue table, 0 to 15.
    EXPECT_EQ(Grid()->SelectionLast(), 15);
    Grid()->SetRow(4);
    QTest::keyClick(Grid(), Qt::Key_Delete);
    // Delete clears the hue to all-zero colours and an empty name, the same value that Cut leaves
    // behind.
    EXPECT_EQ(window.Document()->Hue(4), (THueValue {{}, QString()}));
    Grid()->SetRow(5);
    QTest::keyClick(Grid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(window.Document()->Hue(5), (THueValue {{}, QString()}));
    EXPECT_EQ(window.Document()->UndoStack()->undoText(), "Cut Hue 5");
}

TEST_F(EditCommands, SelectionIsShownInALighterHighlight)
{
    ClickRow(1);
    // The Shift-click leaves the current row at 1 and extends the selection to 4, and Shift+Down
    // then extends it to 5.
    ClickRow(4, Qt::ShiftModifier);
    EXPECT_EQ(Grid()->SelectionFirst(), 1);
    EXPECT_EQ(Grid()->SelectionLast(), 4);
    QTest::keyClick(Grid(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Grid()->SelectionLast(), 5);
    // Three shades are told apart from pixels just inside each cell's corner. The current row is
    // drawn in Highlight, the other selected rows in a colour that is neither Highlight nor Base,
    // and rows outside the selection in Base.
    const QImage image = Grab(Grid()->viewport());
    const auto at = [&](int col, qint64 row) {
        return image.pixelColor(Grid()->CellRect(col, row).topLeft() + QPoint(1, 1));
    };
    const QColor current = window.palette().color(QPalette::Highlight);
    const QColor plain = window.palette().color(QPalette::Base);
    EXPECT_EQ(at(0, 5), current);
    EXPECT_NE(at(1, 3), current);
    EXPECT_NE(at(1, 3), plain);
    EXPECT_EQ(at(0, 6), plain);
    EXPECT_EQ(at(1, 0), plain);
    // Up without Shift moves the current row from 5 to 4 and collapses the selection onto it.
    QTest::keyClick(Grid(), Qt::Key_Up);
    EXPECT_EQ(Grid()->SelectionFirst(), 4);
    EXPECT_EQ(Grid()->SelectionLast(), 4);
}

TEST_F(EditCommands, CopyAndPasteAreOneStepAndKeepNamesExactly)
{
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    Action("actCopy")->trigger();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Copy puts two forms on the clipboard: the app's own format, and plain text with one line per
    // hue.
    ASSERT_TRUE(mime->hasFormat("application/x-tintbench-hues"));
    // The text keeps bit 15. Hue 1's first colour is 32 | 0x8000, written as 8020. Only the paste
    // clears the bit.
    EXPECT_TRUE(mime->text().startsWith(QString::asprintf("%04X ", (32 | 0x8000))));
    EXPECT_EQ(mime->text().count('\n'), 2);

    ClickRow(10);
    Action("actPaste")->trigger();
    const THueTable &table = window.Document()->Table();
    for (int i = 0; i < 32; ++i) {
        // The two copied hues land on rows 10 and 11 with bit 15 cleared. For example, hue 10
        // colour 0 becomes 32 & 0x7fff = 32.
        EXPECT_EQ(table.Entry(10).Colors[i], (32 + i) & 0x7fff) << i; // bit 15 clear, as every edit
        EXPECT_EQ(table.Entry(11).Colors[i], (64 + i) & 0x7fff) << i;
    }
    // The names are compared as 20 raw bytes, so bytes after a NUL must come through the private
    // clipboard format too.
    EXPECT_EQ(std::memcmp(table.Entry(10).Name, table.Entry(1).Name, 20), 0);
    // Both hues are pasted as one undo step, so a single undo brings back `content`.
    EXPECT_EQ(Action("actUndo")->text(), "Undo Paste 2 Hues");
    Action("actUndo")->trigger();
    EXPECT_EQ(Bytes(), content);
}

TEST_F(EditCommands, TextFromOutsideIsPastedAndBadTextChangesNothing)
{
    ClickRow(5);
    // Plain text from another program: 32 hex words, then a tab and the name.
    QGuiApplication::clipboard()->setText(QString("7c00 ").repeated(32) + "\tRed\n");
    Action("actPaste")->trigger();
    EXPECT_EQ(window.Document()->Hue(5).Name, "Red");
    EXPECT_EQ(window.Document()->Hue(5).Colors[31], 0x7c00);
    EXPECT_EQ(Action("actUndo")->text(), "Undo Paste Hue 5");
    const QByteArray pasted = Bytes();

    QGuiApplication::clipboard()->setText(QString("7c00 ").repeated(32) + "\n" + QString("1 ").repeated(31));
    EXPECT_EQ(
        ErrorOf([&] { Action("actPaste")->trigger(); }), "Line 2 of the pasted text has 31 colours, not 32.");
    EXPECT_EQ(Bytes(), pasted);

    // Hues past the end of the table come only once the user lets it grow, and then the growth and the
    // paste are one undo step.
    ClickRow(15);
    // Three hues pasted at row 15 need rows 15 to 17, two more than the table holds, so one block
    // of 8 is offered and the table grows to 24 hues.
    QGuiApplication::clipboard()->setText(QString(QString("7c00 ").repeated(32) + "\n").repeated(3));
    const auto kept = AnswerNextBox("Cancel");
    Action("actPaste")->trigger();
    EXPECT_EQ(kept->text,
        "The clipboard needs hues 15 to 17; the table ends at hue 15.\nAppend 1 block of 8 hues at its end?");
    EXPECT_EQ(Bytes(), pasted);
    AnswerNextBox("&Append");
    Action("actPaste")->trigger();
    ASSERT_EQ(window.Document()->Table().HueCount(), 24);
    for (const qint64 hue : {15, 16, 17})
        EXPECT_EQ(window.Document()->Hue(hue).Colors[0], 0x7c00) << hue;
    // 3 * 708 is the length of the grown three-block file. Every byte after hue 17's entry must be
    // zero.
    EXPECT_EQ(Bytes().sliced(EntryOffset(18)), QByteArray(3 * 708 - EntryOffset(18), '\0'))
        << "the rest of the fresh block is zero";
    EXPECT_EQ(Action("actUndo")->text(), "Undo Paste 3 Hues");
    Action("actUndo")->trigger();
    EXPECT_EQ(Bytes(), pasted);
}

TEST_F(EditCommands, PastedNamesAreCutOrRefusedAndRgbLinesAreQuantised)
{
    // 32 zero colours followed by a tab; a name follows on each line.
    const QString colors = QString("0 ").repeated(31) + "0\t";
    ClickRow(2);
    QGuiApplication::clipboard()->setText(colors + "A name of thirty-seven characters ...\n" + colors
        + "Short\n" + colors + "Another name longer than twenty\n");
    Action("actPaste")->trigger();
    EXPECT_EQ(window.Document()->Hue(2).Name, "A name of thirty-sev");
    EXPECT_EQ(window.Document()->Hue(3).Name, "Short");
    EXPECT_EQ(window.Document()->Hue(4).Name, "Another name longer ");
    // The 37-character name and the 31-character name are cut to their first 20 characters, so the
    // count is 2. "Short" fits.
    EXPECT_EQ(Status(), "2 names cut to 20 characters");
    const QByteArray pasted = Bytes();

    // A character the file cannot hold stops the paste, with its line, and nothing changes.
    QGuiApplication::clipboard()->setText(colors + "Fine\n" + colors + QString::fromUtf8("Snow \u2603\n"));
    EXPECT_EQ(ErrorOf([&] { Action("actPaste")->trigger(); }).toStdString(),
        "Line 2 of the pasted text: a hue name cannot hold \"\u2603\" (U+2603)");
    EXPECT_EQ(Bytes(), pasted);
    EXPECT_EQ(Action("actUndo")->text(), "Undo Paste 3 Hues");

    // A colour picker's words, with and without "#".
    ClickRow(7);
    // 16 words with "#" and 16 without make the 32 colours. Each channel is quantised to five
    // bits, so F8 and FF both become 31: #F8F8F8 gives 0x7fff and ff0000 gives 0x7c00.
    QGuiApplication::clipboard()->setText(
        QString("#F8F8F8 ").repeated(16) + QString("ff0000 ").repeated(16) + "Picked");
    Action("actPaste")->trigger();
    EXPECT_EQ(window.Document()->Hue(7).Colors[0], 0x7fff);
    EXPECT_EQ(window.Document()->Hue(7).Colors[31], 0x7c00);
    EXPECT_EQ(window.Document()->Hue(7).Name, "Picked");
    EXPECT_EQ(Status(), "1 hue pasted");
}

namespace {

// Notes whether the clipboard's messages were asked for from a thread other than the window's.
class TMessageThreads : public QTranslator
{
public:
    // Qt calls translate for each tr() string in every context. Only the clipboard's context is
    // checked for the calling thread.
    QString translate(const char *context, const char *, const char *, int) const override
    {
        if (QByteArrayView(context) == "THueClipboard" && QThread::currentThread() != qApp->thread())
            m_fromWorker = true;
        // An empty result makes Qt ask the other installed translators and fall back to the source
        // text, so the expected English messages are unchanged.
        return QString(); // untranslated: the translators installed before it answer
    }
    // exchange(false) reads the flag and resets it, so each loop case sees only its own paste.
    bool TakeFromWorker() { return m_fromWorker.exchange(false); }

private:
    // The flag is mutable because translate is const, and atomic because a worker thread sets it
    // while the test thread reads it.
    mutable std::atomic<bool> m_fromWorker {false};
};

} // namespace

TEST_F(EditCommands, ABigPasteIsReadOnAWorkerAndItsBadLastLineChangesNothing)
{
    // 1024 blocks of 8 hues give 8,192 rows, enough for the 8000-line paste below.
    WriteAll(path, Numbered(1024)); // 8,192 hues
    window.Files().OpenFile(path);
    // `content` is taken again from the large file, because the later comparisons are against it.
    content = Bytes();
    TMessageThreads messages;
    QCoreApplication::installTranslator(&messages);
    const QString good = QString("0000 ").repeated(31) + "0000\tPasted\n";
    struct Case
    {
        int lines;
        bool onWorker;
    };
    // 3 lines are parsed on the window's thread and 8000 lines on a worker. In both cases the last
    // line's error must come back and the table must stay unchanged.
    for (const Case c : {Case {3, false}, Case {8000, true}}) {
        ClickRow(0);
        // "bad" is one word, so the error reads "has 1 colour": singular, and on the final line
        // number.
        QGuiApplication::clipboard()->setText(good.repeated(c.lines - 1) + "bad\n");
        EXPECT_EQ(ErrorOf([&] { Action("actPaste")->trigger(); }),
            QString("Line %1 of the pasted text has 1 colour, not 32.").arg(c.lines));
        EXPECT_EQ(messages.TakeFromWorker(), c.onWorker) << c.lines;
        EXPECT_EQ(Bytes(), content) << c.lines;
    }
    QCoreApplication::removeTranslator(&messages);
}

TEST_F(EditCommands, ABigCopyAndPasteCountInTheLocalesDigitGrouping)
{
    const QLocale before;
    // The United States English locale groups thousands with a comma, which gives "8,192" in the
    // status and undo texts. The previous default is restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    WriteAll(path, Numbered(1024));
    window.Files().OpenFile(path);
    Action("actSelectAll")->trigger();
    Action("actCopy")->trigger();
    EXPECT_EQ(Status(), "8,192 hues copied");
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // 84 bytes per hue in the private format: 32 two-byte colours and the 20-byte name field.
    EXPECT_EQ(mime->data("application/x-tintbench-hues").size(), 8192 * 84);
    EXPECT_EQ(mime->text().count('\n'), 8192);
    ClickRow(0);
    Action("actPaste")->trigger();
    EXPECT_EQ(Status(), "8,192 hues pasted");
    EXPECT_EQ(Action("actUndo")->text(), "Undo Paste 8,192 Hues");
    // The numbering wraps in 15 bits: 8191 * 32 + 31 = 262143, and 262143 & 0x7fff = 0x7fff.
    EXPECT_EQ(window.Document()->Hue(8191).Colors[31], (8191 * 32 + 31) & 0x7fff); // bit 15 cleared
    QLocale::setDefault(before);
}

TEST_F(EditCommands, GoToHueTakesDecimalOrHex)
{
    window.FindCommands().GoToHue("12");
    EXPECT_EQ(Grid()->Row(), 12);
    // Surrounding spaces are trimmed, and the 0x prefix reads hex: A is 10.
    window.FindCommands().GoToHue(" 0xA ");
    EXPECT_EQ(Grid()->Row(), 10);
    // 16 and 0x10 are one past the last hue, and -1, a word and the empty string do not parse.
    // Each throws with the valid range and leaves the current row at 10.
    for (const char *bad : {"16", "0x10", "-1", "twelve", ""}) {
        const QString message = ThrownMessage([&] { window.FindCommands().GoToHue(bad); });
        EXPECT_TRUE(message.endsWith("the table holds hues 0 to 15")) << bad;
        EXPECT_EQ(Grid()->Row(), 10);
    }
}

TEST_F(EditCommands, FindWrapsAndSaysWhenNothingMatches)
{
    Rename(3, "Deep sea");
    Rename(12, "SEA shore");
    ClickRow(5);
    // Starting after row 5, the first match is "SEA shore" at 12, so the match ignores case.
    window.FindCommands().FindHue("sea", true);
    EXPECT_EQ(Grid()->Row(), 12);
    // From 12 there is no later match, so the search wraps to "Deep sea" at 3.
    Action("actFindNext")->trigger(); // wraps round to 3
    EXPECT_EQ(Grid()->Row(), 3);
    Action("actFindPrevious")->trigger();
    EXPECT_EQ(Grid()->Row(), 12);
    // With no match the current row stays where it was and only the status bar reports it.
    window.FindCommands().FindHue("coral", true);
    EXPECT_EQ(Grid()->Row(), 12);
    EXPECT_EQ(Status(), "\"coral\" not found");
}

TEST_F(EditCommands, DropAndRecentFilesAskAboutUnsavedChanges)
{
    const QString other = dir.Path("b.mul");
    WriteAll(other, Numbered(3));
    // The modified flag makes every way of opening ask about unsaved changes first.
    window.SetModified(true);

    // Cancel keeps everything; No opens.
    AnswerNextBox("Cancel");
    window.Files().OpenWithCheck(other);
    EXPECT_EQ(window.FileName(), path);
    // This No answers the question raised by the drop below. A drop asks like File, Open and then
    // opens b.mul.
    AnswerNextBox("&No");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    // The drag has to be accepted on enter, otherwise no drop event is delivered.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.FileName() == other; }));
    // b.mul has three blocks, so the grid shows 24 rows.
    EXPECT_EQ(Grid()->RowCount(), 24);

    // Both files are in Open Recent, newest first; choosing one asks first as well.
    QMenu *recent = Child<QMenu>(&window, "mnuRecent");
    ASSERT_GE(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), "&1 b.mul");
    EXPECT_EQ(recent->actions()[1]->text(), "&2 a.mul");
    window.SetModified(true);
    const auto box = AnswerNextBox("&No");
    // The second entry is a.mul. Answering No to the save question opens it without saving.
    recent->actions()[1]->trigger();
    EXPECT_EQ(box->text, "Would you like to save your changes?");
    EXPECT_EQ(window.FileName(), path);
}

TEST_F(EditCommands, ExportAndImportThroughTheMenuAreOneUndoStep)
{
    const QString palette = dir.Path("two.gpl");
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    // Queues a handler that picks `file` in the next file dialog. It must be called before each
    // action that opens the dialog.
    const auto pick = [](const QString &file) {
        OnNextModal([file](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            ChooseInFileDialog(dialog, file);
        });
    };
    pick(palette);
    Action("actExport")->trigger();
    EXPECT_TRUE(ReadAll(palette).startsWith("GIMP Palette"));

    Grid()->SetRow(8);
    pick(palette);
    Action("actImport")->trigger();
    for (int i = 0; i < 32; ++i) {
        // The palette exported from hues 1 and 2 lands on rows 8 and 9 with bit 15 cleared, and
        // the GIMP file carries the names, so hue 9 is named "Hue 2".
        EXPECT_EQ(window.Document()->Hue(8).Colors[std::size_t(i)], (32 + i) & 0x7fff) << i;
        EXPECT_EQ(window.Document()->Hue(9).Colors[std::size_t(i)], (64 + i) & 0x7fff) << i;
    }
    EXPECT_EQ(window.Document()->Hue(9).Name, "Hue 2");
    EXPECT_EQ(Action("actUndo")->text(), "Undo Import two.gpl");
    Action("actUndo")->trigger();
    EXPECT_EQ(Bytes(), content);

    // More hues than fit below the current row come only once the table may grow; Cancel changes nothing.
    Grid()->SetRow(15);
    const auto kept = AnswerNextBox("Cancel");
    // ImportHues is called directly here, without the menu's file dialog.
    Guarded([&] { window.Exchange().ImportHues(palette); });
    EXPECT_EQ(kept->text,
        "The palette needs hues 15 to 16; the table ends at hue 15.\nAppend 1 block of 8 hues at its end?");
    EXPECT_EQ(Bytes(), content);
}

namespace {

// Five colours of very different lightness, as a palette tool shares them.
const std::vector<Color15> FiveColors {0x001f, 0x03e0, 0x7c00, 0x2108, 0x7fff};

// Builds GIMP palette text from 15-bit colours, one "r g b" line per colour, converted through
// Color15ToColor.
QByteArray GplOf(const std::vector<Color15> &colors)
{
    QByteArray gpl = "GIMP Palette\nName: five\n#\n";
    for (const Color15 c : colors) {
        const QColor rgb(Color15ToColor(c));
        gpl += QByteArray::number(rgb.red()) + ' ' + QByteArray::number(rgb.green()) + ' '
            + QByteArray::number(rgb.blue()) + '\n';
    }
    return gpl;
}

// The fit's part of the names of its widgets in the fit dialog: "Ramps" in "optRamps".
QString ChoiceName(TPaletteFit fit)
{
    // Capitalises the fit's key, as in the comment's example, to match the widget names.
    QString key = PaletteFitKey(fit);
    key[0] = key[0].toUpper();
    return key;
}

// Picks a fit in the next fit dialog and presses OK, or Cancel for none.
void ChooseInFitDialog(std::optional<TPaletteFit> fit)
{
    // With no fit, the dialog is rejected, which cancels the import. Otherwise the fit's radio
    // button is clicked before accept.
    OnNextModal([fit](TdlgFit *dialog) {
        if (!fit) {
            dialog->reject();
            return;
        }
        Child<QRadioButton>(dialog, "opt" + ChoiceName(*fit))->click();
        dialog->accept();
    });
}

} // namespace

// Each fit is shown as the strips it writes and the hues it fills, before anything changes.
TEST_F(EditCommands, TheFitDialogShowsEachFitsStripsAndHueCount)
{
    // Five loose colours: Ramps makes one hue per colour, so 5 hues, while Stretch and Place put
    // all of them into 1 hue.
    TdlgFit dialog(QStringLiteral("five.gpl"), FiveColors, {}, &window);
    EXPECT_EQ(dialog.objectName(), "dlgFit");
    EXPECT_EQ(dialog.Fit(), TPaletteFit::Ramps);
    EXPECT_EQ(Child<QLabel>(&dialog, "lblFillsRamps")->text(), "fills 5 hues");
    EXPECT_EQ(Child<QLabel>(&dialog, "lblFillsStretch")->text(), "fills 1 hue");
    EXPECT_EQ(Child<QLabel>(&dialog, "lblFillsPlace")->text(), "fills 1 hue");
    // The preview shows 3 strips (the same count passed to FitPreview below), so Ramps' 5 hues
    // leave "2 more". Stretch has nothing more and gets no such label.
    EXPECT_EQ(Child<QLabel>(&dialog, "lblMoreRamps")->text(), "and 2 more");
    EXPECT_EQ(dialog.findChild<QLabel *>("lblMoreStretch"), nullptr);
    for (const TPaletteFit fit : {TPaletteFit::Ramps, TPaletteFit::Stretch, TPaletteFit::Place}) {
        const QString key = ChoiceName(fit);
        const QImage strips = Child<QLabel>(&dialog, "imgStrips" + key)->pixmap().toImage();
        const QList<THueValue> hues = FitPreview(fit, FiveColors, {}, 3);
        // The strip is 32 swatches wide. The centre of each swatch in the first strip is compared
        // with the first previewed hue, and alpha is masked off.
        const int swatch = strips.width() / 32;
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(strips.pixel(i * swatch + swatch / 2, swatch / 2) & 0xffffff,
                Color15ToColor(hues[0].Colors[std::size_t(i)]) & 0xffffff)
                << key.toStdString() << " swatch " << i;
        }
    }
    Child<QRadioButton>(&dialog, "optPlace")->click();
    EXPECT_EQ(dialog.Fit(), TPaletteFit::Place);
}

// A palette that is not whole hues is fitted as chosen; one that runs past the end grows the table
// in the same undo step, and every Cancel changes nothing.
TEST_F(EditCommands, AFittedImportGrowsTheTableInOneUndoStep)
{
    const QString palette = dir.Path("five.gpl");
    WriteAll(palette, GplOf(FiveColors));
    // At row 14 the Ramps fit needs rows 14 to 18, but the table ends at 15. Stretch needs only
    // row 14.
    Grid()->SetRow(14);
    // Cancelling the fit dialog changes nothing.
    ChooseInFitDialog(std::nullopt);
    Guarded([&] { window.Exchange().ImportHues(palette); });
    EXPECT_EQ(Bytes(), content);

    ChooseInFitDialog(TPaletteFit::Stretch);
    Guarded([&] { window.Exchange().ImportHues(palette); });
    EXPECT_EQ(window.Document()->Hue(14).Colors, FitPalette(TPaletteFit::Stretch, FiveColors, {})[0].Colors);
    EXPECT_EQ(Status(), "5 colours fitted into hue 14 (stretch)");
    Action("actUndo")->trigger();
    EXPECT_EQ(Bytes(), content);

    ChooseInFitDialog(TPaletteFit::Ramps);
    const auto kept = AnswerNextBox("Cancel");
    Guarded([&] { window.Exchange().ImportHues(palette); });
    EXPECT_EQ(kept->text,
        "The palette needs hues 14 to 18; the table ends at hue 15.\nAppend 1 block of 8 hues at its end?");
    EXPECT_EQ(Bytes(), content);

    ChooseInFitDialog(TPaletteFit::Ramps);
    AnswerNextBox("&Append");
    Guarded([&] { window.Exchange().ImportHues(palette); });
    // The single appended block takes the table from 16 to 24 hues, and the grid follows.
    ASSERT_EQ(window.Document()->Table().HueCount(), 24);
    EXPECT_EQ(Grid()->RowCount(), 24);
    for (std::size_t i = 0; i < FiveColors.size(); ++i)
        EXPECT_EQ(window.Document()->Hue(14 + qint64(i)).Colors, MakeRamp(FiveColors[i], {}).colors) << i;
    EXPECT_EQ(Action("actUndo")->text(), "Undo Import five.gpl");
    Action("actUndo")->trigger();
    EXPECT_EQ(Bytes(), content);
    // Undo removes the appended block as well, back to 16 rows. Redo restores it along with hue
    // 18, the ramp of the fifth colour.
    EXPECT_EQ(Grid()->RowCount(), 16);
    Action("actRedo")->trigger();
    EXPECT_EQ(window.Document()->Hue(18).Colors, MakeRamp(FiveColors[4], {}).colors);
}

namespace {

// Accepts the next file dialog with this filter chosen and this name typed, as a user does.
void TypeIntoFileDialog(const QString &filter, const QString &file)
{
    // The filter is selected before the name is chosen, because the filter decides the suffix for
    // a name typed without one.
    OnNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(filter);
        ChooseInFileDialog(dialog, file);
    });
}

// The format of an exported file, told by its content.
QString FormatOfContent(const QByteArray &bytes)
{
    if (bytes.startsWith("GIMP Palette\n"))
        return QStringLiteral("gpl");
    if (bytes.startsWith("JASC-PAL\r\n"))
        return QStringLiteral("pal");
    // A PNG 32 pixels wide is the palette image; any other width counts as the swatch sheet.
    const QImage image = QImage::fromData(bytes, "png");
    if (!image.isNull())
        return image.width() == 32 ? QStringLiteral("png") : QStringLiteral("sheet");
    // The hex list for two hues is 64 lines of seven bytes each: six hex digits and a newline.
    return bytes.size() == 2 * 32 * 7 && bytes[6] == '\n' ? QStringLiteral("hex") : QStringLiteral("?");
}

struct ExportName
{
    const char *typed;
    const char *filter;
    // The directory is checked to hold a.mul and this name only, so no second file with the
    // filter's suffix may appear.
    const char *written; // the one file that appears
    const char *format;
};

// gtest uses this to print the case in failure messages.
void PrintTo(const ExportName &c, std::ostream *out)
{
    *out << c.typed << " with " << c.filter;
}

class ExportNames : public EditCommands, public ::testing::WithParamInterface<ExportName>
{
};

} // namespace

// The suffix typed decides when it is one of ours; the filter only for a name without one, whose suffix
// it adds.
TEST_P(ExportNames, TheTypedSuffixDecidesAndTheFilterFillsIn)
{
    const ExportName c = GetParam();
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    TypeIntoFileDialog(QString::fromLatin1(c.filter), dir.Path(c.typed));
    Action("actExport")->trigger();
    // entryList is sorted by name, and "a.mul" comes before every written name used here.
    EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files), (QStringList {"a.mul", c.written}));
    EXPECT_EQ(FormatOfContent(ReadAll(dir.Path(c.written))), c.format);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("2 hues exported to ") + c.written))
        << Status().toStdString();
}

// A recognised suffix, .PAL in upper case included, overrides the filter. A name with no suffix
// takes the filter's, and "my.palette" has a suffix that is not recognised, so .png is added. A
// typed .png gives a palette image unless the swatch sheet filter is chosen.
INSTANTIATE_TEST_SUITE_P(Cases, ExportNames,
    ::testing::Values(ExportName {"typed.pal", "GIMP palette (*.gpl)", "typed.pal", "pal"},
        ExportName {"typed.PAL", "GIMP palette (*.gpl)", "typed.PAL", "pal"},
        ExportName {"typed.gpl", "JASC palette (*.pal)", "typed.gpl", "gpl"},
        ExportName {"typed.hex", "Palette image (*.png)", "typed.hex", "hex"},
        ExportName {"typed.png", "Hex list (*.hex)", "typed.png", "png"},
        ExportName {"typed.png", "Swatch sheet (*.png)", "typed.png", "sheet"},
        ExportName {"typed", "GIMP palette (*.gpl)", "typed.gpl", "gpl"},
        ExportName {"typed", "JASC palette (*.pal)", "typed.pal", "pal"},
        ExportName {"typed", "Hex list (*.hex)", "typed.hex", "hex"},
        ExportName {"typed", "Swatch sheet (*.png)", "typed.png", "sheet"},
        ExportName {"my.palette", "Palette image (*.png)", "my.palette.png", "png"}));

// The file that the export writes is the one asked about, suffix added or not; No goes back to the
// dialog and leaves the file alone.
TEST_F(EditCommands, ExportAsksBeforeReplacingTheFileItWrites)
{
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    WriteAll(dir.Path("old.pal"), "keep me");
    QStringList asked;
    // The first dialog gets "old" with the JASC filter, which resolves to the existing old.pal.
    // The question is asked about that resolved name.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The No is queued before the name is chosen, because the replace question comes up inside
        // that choice.
        const auto no = AnswerNextBox("&No");
        dialog->selectNameFilter(QStringLiteral("JASC palette (*.pal)"));
        ChooseInFileDialog(dialog, dir.Path("old"));
        // After No, the same file dialog must come back. Rejecting it cancels the export, so
        // old.pal keeps "keep me".
        OnNextModal([&asked, no, dialog](QWidget *again) {
            asked << no->text;
            EXPECT_EQ(qobject_cast<QFileDialog *>(again), dialog);
            static_cast<QDialog *>(again)->reject();
        });
    });
    Action("actExport")->trigger();
    EXPECT_EQ(asked, QStringList {"old.pal already exists.\nDo you want to replace it?"});
    EXPECT_EQ(ReadAll(dir.Path("old.pal")), "keep me");

    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        AnswerNextBox("&Yes");
        // The typed suffix .pal wins over the GIMP filter, so Yes replaces old.pal with a JASC
        // file.
        dialog->selectNameFilter(QStringLiteral("GIMP palette (*.gpl)"));
        ChooseInFileDialog(dialog, dir.Path("old.pal"));
    });
    Action("actExport")->trigger();
    EXPECT_TRUE(ReadAll(dir.Path("old.pal")).startsWith("JASC-PAL"));
}

// Palettes that carry no names change only colours: every byte of every name field stays, those after
// the NUL and a field of 20 bytes without one included. Alpha is dropped, and the status bar says what
// came in.
TEST_F(EditCommands, ANamelessImportKeepsEveryNameByte)
{
    QByteArray named = content;
    // 20 bytes are written into hue 5's name field at offset 68 of its entry. They hold no NUL,
    // which lets the test check that bytes a name reader would stop at also stay.
    std::memcpy(named.data() + EntryOffset(5) + 68, "\x81\xfe no NUL in here!!!", 20);
    WriteAll(path, named);
    window.Files().OpenFile(path);
    QByteArray pal = "JASC-PAL\r\n0100\r\n32\r\n";
    QByteArray hex;
    QByteArray gpl = "GIMP Palette\nName: Elsewhere\n#\n";
    QImage image(32, 1, QImage::Format_RGB32);
    for (int i = 0; i < 32; ++i) {
        // Colour i is (8i, 248, 0). In five bits per channel this is (i, 31, 0), which MakeColor15
        // writes into `expected`.
        const QByteArray rgb = QByteArray::number(8 * i) + " 248 0";
        pal += rgb + (i < 2 ? " 0" : " 255") + "\r\n";
        gpl += rgb + "\tUntitled\n";
        hex += QByteArray::number(8 * i, 16).rightJustified(2, '0') + "f800\n";
        image.setPixel(i, 0, qRgb(8 * i, 248, 0));
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "png");
    const struct
    {
        const char *file;
        QByteArray bytes;
        const char *status;
    } palettes[]
        = {{"in.pal", pal, "32 colours and no names imported into hue 5; 2 colours were fully transparent"},
            {"in.hex", hex, "32 colours and no names imported into hue 5"},
            {"in.gpl", gpl, "32 colours and no names imported into hue 5"},
            {"in.png", png.data(), "32 colours and no names imported into hue 5"}};
    QByteArray expected = named;
    for (int i = 0; i < 32; ++i) {
        const quint16 color = MakeColor15(i, 31, 0);
        // Only the 32 two-byte colours of hue 5 are replaced. Every other byte of `named`, the
        // name field included, is expected unchanged.
        std::memcpy(expected.data() + EntryOffset(5) + 2 * i, &color, 2);
    }
    for (const auto &p : palettes) {
        WriteAll(dir.Path(p.file), p.bytes);
        // Row 5 is set again for each file, because the grid's row may move between imports.
        Grid()->SetRow(5);
        window.Exchange().ImportHues(dir.Path(p.file));
        EXPECT_EQ(Bytes(), expected) << p.file;
        EXPECT_EQ(Status(), p.status);
        // Each import is undone before the next, so every format starts from `named`.
        Action("actUndo")->trigger();
        EXPECT_EQ(Bytes(), named) << p.file;
    }
}
