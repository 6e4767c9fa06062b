// How the Range Builder opens and looks: its first swatch and selected name, its help text and
// every text whole at the application's font, and each swatch's bevel.

#include "RangeDlgFixture.h"

#include "dialogs/RangeDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

TEST_F(RangeBuilder, OpensOnSwatchZeroWithSpreadDisabledAndTheNameSelected)
{
    EXPECT_EQ(HighlightBar(), std::make_pair(0, 9));
    EXPECT_FALSE(btnFill->isEnabled());
    EXPECT_EQ(edtName->selectedText(), "Sunset");
    EXPECT_EQ(dialog.focusWidget(), edtName);
    EXPECT_EQ(dialog.size(), QSize(337, 162));
    EXPECT_EQ(strip->geometry(), QRect(8, 24, 320, 49));
    EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText(),
        "To spread a range from one color to another, click the starting color \n"
        "and drag the mouse to the ending color; then click Spread.  To \n"
        "change a color, double click on it.");
    for (const char *name : {"lblName", "btnRamp", "btnOK", "btnCancel", "lblNameHint"})
        EXPECT_NO_THROW(Child(&dialog, name)) << name;
}

// Every line of the help text lies within the memo as its document lays it out, and the memo lies
// above the buttons, inside the dialog: at the design font and at larger application fonts the open
// dialog is changed to.
TEST_F(RangeBuilder, TheHelpTextShowsAllItsLinesWhole)
{
    auto *memo = Child<QPlainTextEdit>(&dialog, "Memo1");
    int tallest = 0;
    for (const int points : {0, 12, 16, 24}) {
        const TApplicationFont applied(ApplicationFontAt(points));
        QCoreApplication::processEvents();
        QTextDocument *document = memo->document();
        qreal textHeight = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            textHeight += document->documentLayout()->blockBoundingRect(block).height();
        EXPECT_GE(document->lineCount(), 3) << points;
        EXPECT_LE(textHeight, memo->viewport()->height()) << points;
        EXPECT_GE(memo->viewport()->height(), 3 * QFontMetrics(memo->font()).height()) << points;
        for (const char *button : {"btnFill", "btnOK", "btnCancel"}) {
            const QRect at = Child(&dialog, button)->geometry();
            EXPECT_LT(memo->geometry().bottom(), at.top()) << points << " " << button;
            EXPECT_TRUE(dialog.rect().contains(at)) << points << " " << button;
        }
        EXPECT_GT(memo->geometry().top(), strip->geometry().bottom()) << points;
        tallest = std::max(tallest, dialog.height());
    }
    EXPECT_GT(tallest, 162) << "the dialog grows for a large face";
}

// At the desktop's font, however large, every text shows whole: the longest name, the longer hint
// and the buttons. The strip keeps its pixels, one swatch ten pixels wide.
TEST(RangeBuilderFont, ShowsEveryTextWholeAtTheApplicationsFont)
{
    for (const int points : {0, 8, 11, 14, 20}) {
        const TApplicationFont applied(ApplicationFontAt(points));
        TdlgRange dialog;
        dialog.SetWorkingHue({Ramp(), QString(NameLength, QLatin1Char('W'))});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *name = Child<QLineEdit>(&dialog, "edtName");
        name->end(false);
        TypeText(name, "W");
        ASSERT_TRUE(Child(&dialog, "lblNameHint")->isVisible());
        SCOPED_TRACE(points);
        ExpectTextsShowWhole(dialog);
        EXPECT_EQ(Child(&dialog, "imgSpread")->size(), QSize(320, 49));
    }
}

TEST_F(RangeBuilder, PaintsEachSwatchWithItsBevel)
{
    const QImage image = Grab(strip);
    const int x = 30; // swatch 3
    const QRgb color = Color15ToColor(Ramp()[3]);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int px = x; px < x + 10; ++px)
        EXPECT_EQ(image.pixel(px, 10), black) << px;
    for (int y : {11, 12, 13})
        EXPECT_EQ(image.pixel(x, y), black) << y;
    for (int y : {11, 12, 13})
        EXPECT_EQ(image.pixel(x + 9, y), white) << y;
    for (int px = x + 2; px < x + 9; ++px)
        EXPECT_EQ(image.pixel(px, 11), white) << px;
    EXPECT_NE(image.pixel(x + 1, 11), white);
    EXPECT_EQ(image.pixel(x + 1, 12), color);
    EXPECT_EQ(image.pixel(x + 5, 14), color);
    EXPECT_EQ(image.pixel(x + 9, 48), color);
    EXPECT_EQ(image.pixel(x, 14), color);
}
