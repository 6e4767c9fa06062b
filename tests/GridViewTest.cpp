// What the grid shows: the number column wide enough for every hue number, names drawn as they are,
// the cell under the pointer in the status bar, the help line over the empty grid, and double-clicks
// that edit only the row they land on.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "dialogs/RangeDlg.h"
#include "platform/FontScale.h"
#include "widgets/DrawGrid.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>

using namespace tint;
using namespace tint::test;

namespace {

// Builds a raw table of 708 bytes per block: a 4-byte block header, then eight 88-byte entries
// with the name at entry offset 68. Hue h's name therefore starts at 708*(h/8) + 4 + 88*(h%8) +
// 68, so hue 1's starts at 160. Colours stay 0 except the one set below.
QByteArray NamedTable(int blocks, const QList<QByteArray> &names)
{
    QByteArray bytes(708 * blocks, '\0');
    for (qsizetype h = 0; h < names.size(); ++h)
        std::memcpy(bytes.data() + 708 * (h / 8) + 4 + 88 * (h % 8) + 68, names[h].constData(),
            std::size_t(names[h].size()));
    // Hue 0, swatch 7: white.
    bytes[4 + 14] = char(0xff);
    bytes[4 + 15] = char(0x7f);
    return bytes;
}

class GridView : public TShownMainWindow
{
protected:
    // The design font keeps the design pixel sizes the tests below count on, such as the 80-pixel
    // number column and rows 21 pixels apart in the viewport.
    GridView()
        : TShownMainWindow(TWindowFont::Design)
    { }
};

} // namespace

TEST(NumberColumn, WidensOnlyWhenTheLargestNumberNeedsIt)
{
    const QFontMetrics metrics(DesignSizedFont());
    // At the design font, a thousand hues need no more than the design's 80 pixels. Larger counts
    // get the last number's text plus a margin of at least 2 and under 10 pixels.
    EXPECT_EQ(THuesGrid::NumberColumnWidth(metrics, 1000), 80);
    for (const qint64 hues : {qint64(1000000), qint64(100000000)}) {
        const int width = THuesGrid::NumberColumnWidth(metrics, hues);
        EXPECT_GE(width, metrics.horizontalAdvance(THuesGrid::RowNumberText(hues - 1)) + 2) << hues;
        EXPECT_LT(width, metrics.horizontalAdvance(THuesGrid::RowNumberText(hues - 1)) + 10) << hues;
    }
    EXPECT_GT(
        THuesGrid::NumberColumnWidth(metrics, 100000000), THuesGrid::NumberColumnWidth(metrics, 1000000));
}

// The desktop's font, larger or smaller: the rows and text columns grow with it from their design
// sizes, the window widens by as much, and the texts still show whole.
TEST(GridFont, RowsColumnsAndWindowFollowTheApplicationFont)
{
    const ScratchDir dir;
    // 1250 blocks of eight hues make 10000 hues, so 9999 is the widest number the column must
    // hold.
    WriteAll(dir.Path("a.mul"), NumberedTable(1250));
    int lastRowHeight = 0;
    for (const int points : {0, 8, 11, 14, 20}) {
        const TApplicationFont font(points == 0 ? DesignSizedFont() : ApplicationFontAt(points));
        TfrmHues window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const TDrawGrid *grid = Child<TDrawGrid>(&window, "HuesGrid");
        const QFontMetrics metrics = grid->fontMetrics();
        const TFontScale scale(metrics);
        EXPECT_EQ(grid->RowHeight(), scale.Y(20)) << points;
        EXPECT_GE(grid->RowHeight(), metrics.height()) << points;
        // Row height may never drop along this order of sizes.
        EXPECT_GE(grid->RowHeight(), lastRowHeight) << points;
        lastRowHeight = grid->RowHeight();
        EXPECT_EQ(grid->ColWidth(1), scale.X(100)) << points;
        EXPECT_EQ(grid->ColWidth(2), 10) << "swatches keep their size at " << points;
        ExpectTextsShowWhole(window);

        window.Files().OpenFile(dir.Path("a.mul"));
        const int numbers = metrics.horizontalAdvance(THuesGrid::RowNumberText(9999));
        EXPECT_GE(grid->ColWidth(0), numbers) << points;
        // The window grows from its 561-pixel design width by exactly what the number and name
        // columns gained over 80 and 100.
        EXPECT_EQ(window.width(), 561 + grid->ColWidth(0) - 80 + grid->ColWidth(1) - 100) << points;
        EXPECT_EQ(window.minimumWidth(), window.maximumWidth()) << points;
    }
}

TEST_F(GridView, TheHelpLineShowsUntilAFileIsOpen)
{
    auto *help = Child<QLabel>(&window, "lblHelp");
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->text(), "Open a hue file with File > Open, or drop one here");
    Open(NamedTable(1, {}));
    EXPECT_FALSE(help->isVisible());
}

TEST_F(GridView, NamesAreDrawnAsTheyAreWithTheirAmpersands)
{
    Open(NamedTable(1, {"R&D", "RD"}));
    Grid()->SetRow(3);
    const QImage image = Grab(Grid()->viewport());
    const QRect ampersand = Grid()->CellRect(1, 0);
    const QRect plain = Grid()->CellRect(1, 1);
    // The name as plain text, two pixels in, on the window colour.
    QImage expected(ampersand.size(), QImage::Format_RGB32);
    // Row 3 is current, so rows 0 and 1 are drawn unselected on the Base colour. An exact image
    // match means the ampersand was not taken as a mnemonic.
    expected.fill(window.palette().color(QPalette::Base));
    QPainter painter(&expected);
    painter.setFont(window.font());
    painter.setPen(window.palette().color(QPalette::Text));
    painter.drawText(
        expected.rect().adjusted(2, 0, 0, 0), Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, "R&D");
    painter.end();
    EXPECT_EQ(image.copy(ampersand), expected);
    EXPECT_NE(image.copy(ampersand), image.copy(plain));
}

TEST_F(GridView, TheStatusBarNamesTheCellUnderThePointer)
{
    Open(NamedTable(1, {}));
    auto *cell = Child<QLabel>(&window, "lblCell");
    // Column 0 holds numbers and column 1 names, so column 2 + 7 is swatch 7 of hue 0, the white
    // one NamedTable set.
    SendMouseMove(Grid()->viewport(), Grid()->CellRect(2 + 7, 0).center(), Qt::NoButton);
    EXPECT_EQ(cell->text(), QString::fromUtf8("Hue 0 (0x0) · swatch 7 · 7FFF · #F8F8F8"));
    SendMouseMove(Grid()->viewport(), Grid()->CellRect(1, 5).center(), Qt::NoButton);
    EXPECT_EQ(cell->text(), "Hue 5 (0x5)");
}

TEST_F(GridView, AfterAWheelScrollTheStatusBarNamesTheCellNowUnderThePointer)
{
    Open(NamedTable(16, {}));
    auto *cell = Child<QLabel>(&window, "lblCell");
    QWidget *viewport = Grid()->viewport();
    const QPoint at = Grid()->CellRect(1, 2).center();
    const auto turnWheel = [&](int delta) {
        QWheelEvent wheel(QPointF(at), viewport->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    };
    const auto described = [&] { return cell->text().toStdString(); };
    // What the status bar should show for whatever row now lies under the fixed point, however far
    // the wheel moved.
    const auto underPointer = [&] {
        const qint64 row = Grid()->RowAt(at.y());
        return TfrmHues::tr("Hue %1").arg(THuesGrid::RowNumberText(row)).toStdString();
    };

    SendMouseMove(viewport, at, Qt::NoButton);
    EXPECT_EQ(described(), "Hue 2 (0x2)");
    turnWheel(-120);
    ASSERT_GT(Grid()->TopRow(), 0) << "the wheel scrolls";
    EXPECT_EQ(described(), underPointer());
    turnWheel(120);
    EXPECT_EQ(Grid()->TopRow(), 0);
    EXPECT_EQ(described(), "Hue 2 (0x2)");

    // Once the pointer has left, a scroll by the keyboard describes no cell again.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(described(), "");
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_End);
    EXPECT_GT(Grid()->TopRow(), 0);
    EXPECT_EQ(described(), "");

    // A wheel turned over the grid before any move describes the cell it scrolled to.
    turnWheel(120);
    // A wheel event carries its own position, so the grid describes the row there even though the
    // pointer has not moved since the Leave.
    EXPECT_EQ(described(), underPointer());
}

TEST_F(GridView, ADoubleClickEditsOnlyTheRowItLandsOn)
{
    Open(NamedTable(2, {}));
    int dialogs = 0;
    QTimer watch;
    // Polls every 5 ms for an open range dialog, counting and rejecting each one, so each
    // double-click below shows whether it opened an edit.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<TdlgRange *>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->reject();
        }
    });
    watch.start(5);
    QWidget *view = Grid()->viewport();
    // Below the last row of a short table: nothing.
    Open(NamedTable(1, {}));
    // A one-block table has rows 0 to 7, so 15 pixels under row 7's bottom is empty viewport.
    const QPoint below(60, Grid()->CellRect(0, 7).bottom() + 15);
    QTest::mouseClick(view, Qt::LeftButton, {}, below);
    QTest::mouseDClick(view, Qt::LeftButton, {}, below);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Grid()->Row(), 0);

    // A half-visible bottom row scrolls into view once and is the row edited.
    Open(NamedTable(4, {}));
    // Rows take 21 pixels here, so rows 0 to full - 1 fit whole, and a point 3 pixels into row
    // full hits the first row cut off at the bottom.
    const qint64 full = view->height() / 21;
    const QPoint half(60, int(full) * 21 + 3);
    ASSERT_LT(half.y(), view->height());
    QTest::mouseClick(view, Qt::LeftButton, {}, half);
    // The first click has already scrolled, so the top row is read after it to show that the
    // double-click scrolls no further.
    const qint64 top = Grid()->TopRow();
    QTest::mouseDClick(view, Qt::LeftButton, {}, half);
    // Gives the polling timer up to a second of event loop to see the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs > 0; }, 1000));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Grid()->Row(), full);
    EXPECT_EQ(Grid()->TopRow(), top);
}

TEST_F(GridView, EnterAndF2OnTheCurrentRowOpenTheRangeBuilder)
{
    Open(NamedTable(1, {"a", "b", "c"}));
    // Return, keypad Enter and F2 in turn; the keypad modifier sends Qt::Key_Enter as it comes
    // from the keypad.
    for (const auto &[key, keypad] :
        {std::pair {Qt::Key_Return, false}, {Qt::Key_Enter, true}, {Qt::Key_F2, false}}) {
        Grid()->SetRow(2);
        QString seen;
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            // Hue 2 is named c, so the dialog must be working on the current row and not another.
            seen = dialog->WorkingHue().Name.value_or(QString());
            dialog->reject();
        });
        QTest::keyClick(Grid(), key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(seen, "c") << key;
    }
}
