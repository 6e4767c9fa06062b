/*
 * Drives the range dialog (TdlgRange) through GoogleTest and QTest, checking it by its state, its
 * signals and the pixels of its swatch strip. The strip is 320 by 49 pixels: a highlight bar on
 * rows 0 to 9 and the swatches below it, each 10 pixels wide, so a pointer at x falls on swatch
 * x/10. The RangeBuilder fixture opens a dialog on a known ramp named "Sunset", and parameterised
 * suites reuse it for name entry, strip keys and the keys that open the colour selector. Modal
 * editors are answered through OnNextModal callbacks that run while the dialog's own handler is
 * still executing. The EditHueEntry tests build their own dialog through that function instead.
 */
#include "GuiTestSupport.h"

#include "colour/Gradient.h"
#include "colour/Ramp.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/RampDlg.h"
#include "dialogs/RangeDlg.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

using Swatches = std::array<Color15, ColorsPerHue>;

// Builds the known starting ramp for swatches 0 to 31: red rises with the index, green falls and
// blue steps by 7 modulo 32, so swatch 5 is (5, 26, 3). Because red equals the index, a plain
// spread between two swatches of this ramp leaves red equal to the index, which several tests
// check with SplitColor15.
Swatches Ramp()
{
    Swatches colors;
    for (int i = 0; i < 32; ++i)
        colors[std::size_t(i)] = MakeColor15(i, 31 - i, (i * 7) % 32);
    return colors;
}

// Fixture holding an open, exposed range dialog on Ramp() named "Sunset", with helpers that act on
// the strip and read its highlight bar. Each test gets a new fixture.
class RangeBuilder : public ::testing::Test
{
protected:
    // The dialog must be exposed before any test grabs the strip's pixels or waits on focus.
    void SetUp() override
    {
        dialog.SetWorkingHue({Ramp(), "Sunset"});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Sends only a move event that reports the given buttons and modifiers as held, without a
    // press first. This is how a drag is continued after Press, and how drags with other buttons
    // or modifiers are simulated. The y of 30 lies inside the swatches, below the bar.
    void Move(int x, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        SendMouseMove(strip, QPoint(x, 30), buttons, keys);
    }

    // A full press and release at x, so Press(105) sets the anchor to swatch 10 and leaves a
    // one-swatch run.
    void Press(int x, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(strip, button, {}, QPoint(x, 30));
        QTest::mouseRelease(strip, button, {}, QPoint(x, 30));
    }

    // Makes the dialog the active window and gives the strip the keyboard focus, as Tab does.
    void FocusStrip()
    {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        strip->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(strip->hasFocus());
    }

    // The highlight bar's extent along the top row of the strip, as [first, last] pixel.
    std::pair<int, int> HighlightBar()
    {
        // The bar is read on row 5, inside the bar's ten rows and above the swatches that begin at
        // row 10.
        const QImage image = Grab(strip);
        const QRgb highlight = syslook::Highlight(dialog.palette()).rgb();
        // Both stay -1 when no pixel of the row matches, so a missing bar compares as (-1, -1).
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            // The focus frame's dots lie on the bar too.
            if (image.pixel(x, 5) == highlight || image.pixel(x, 5) == qRgb(0, 0, 0)) {
                // Keeps the first match and moves last along, so gaps between matches are not
                // detected; only the outer extent is returned.
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }

    // Reads the colours back through the dialog's working hue, not from the pixels.
    Swatches Colors() const { return dialog.WorkingHue().Colors; }

    // The pixels these tests look at are those of the design.
    const TApplicationFont designFont {DesignSizedFont()};
    // Members are initialised in declaration order, so the dialog is built after designFont, and
    // the child pointers below are looked up in an already constructed dialog.
    TdlgRange dialog;
    // The object names are the dialog's own; Child looks each one up by name and type.
    TPaintBox *strip = Child<TPaintBox>(&dialog, "imgSpread");
    QLineEdit *edtName = Child<QLineEdit>(&dialog, "edtName");
    QPushButton *btnFill = Child<QPushButton>(&dialog, "btnFill");
};

} // namespace

// A new dialog marks swatch 0 as both anchor and end, so the bar covers pixels 0 to 9 and Spread
// stays disabled for a single swatch.
TEST_F(RangeBuilder, OpensOnSwatchZeroWithSpreadDisabledAndTheNameSelected)
{
    EXPECT_EQ(HighlightBar(), std::make_pair(0, 9));
    EXPECT_FALSE(btnFill->isEnabled());
    EXPECT_EQ(edtName->selectedText(), "Sunset");
    EXPECT_EQ(dialog.focusWidget(), edtName);
    // These sizes hold at the design font the fixture applies.
    EXPECT_EQ(dialog.size(), QSize(337, 162));
    EXPECT_EQ(strip->geometry(), QRect(8, 24, 320, 49));
    EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText(),
        "To spread a range from one color to another, click the starting color \n"
        "and drag the mouse to the ending color; then click Spread.  To \n"
        "change a color, double click on it.");
    // Each remaining named control must exist; Child is expected to throw when a name is not
    // found.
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
    // Each size is applied while its TApplicationFont object lives, so the dialog is already open
    // when the font changes.
    for (const int points : {0, 12, 16, 24}) {
        const TApplicationFont applied(ApplicationFontAt(points));
        // Lets the font change reach the widgets and their layouts before anything is measured.
        QCoreApplication::processEvents();
        QTextDocument *document = memo->document();
        qreal textHeight = 0;
        // Adds the laid-out height of every block, so text that wraps to more lines than the
        // viewport can show fails the next check.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            textHeight += document->documentLayout()->blockBoundingRect(block).height();
        EXPECT_GE(document->lineCount(), 3) << points;
        EXPECT_LE(textHeight, memo->viewport()->height()) << points;
        // Room for at least three lines of the memo's own font, even when the text needs fewer.
        EXPECT_GE(memo->viewport()->height(), 3 * QFontMetrics(memo->font()).height()) << points;
        for (const char *button : {"btnFill", "btnOK", "btnCancel"}) {
            const QRect at = Child(&dialog, button)->geometry();
            EXPECT_LT(memo->geometry().bottom(), at.top()) << points << " " << button;
            EXPECT_TRUE(dialog.rect().contains(at)) << points << " " << button;
        }
        EXPECT_GT(memo->geometry().top(), strip->geometry().bottom()) << points;
        // Records the largest dialog height, so growth only has to show up at some size, not at
        // every one.
        tallest = std::max(tallest, dialog.height());
    }
    EXPECT_GT(tallest, 162) << "the dialog grows for a large face";
}

// At the desktop's font, however large, every text shows whole: the longest name, the longer hint
// and the buttons. The strip keeps its pixels, one swatch ten pixels wide.
TEST(RangeBuilderFont, ShowsEveryTextWholeAtTheApplicationsFont)
{
    // A new dialog is built under each font size, unlike the previous test, which changes the font
    // of an open dialog.
    for (const int points : {0, 8, 11, 14, 20}) {
        const TApplicationFont applied(ApplicationFontAt(points));
        TdlgRange dialog;
        // A name that already fills the field, made of a wide letter, so the name field is tested
        // at its widest content.
        dialog.SetWorkingHue({Ramp(), QString(NameLength, QLatin1Char('W'))});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *name = Child<QLineEdit>(&dialog, "edtName");
        // Moves the cursor to the end and types one more W; the refused 21st character shows the
        // length hint, which is the longer of the two hint texts.
        name->end(false);
        TypeText(name, "W");
        ASSERT_TRUE(Child(&dialog, "lblNameHint")->isVisible());
        SCOPED_TRACE(points);
        ExpectTextsShowWhole(dialog);
        // The strip is measured in pixels, not in font units, so it keeps its size at every font.
        EXPECT_EQ(Child(&dialog, "imgSpread")->size(), QSize(320, 49));
    }
}

TEST_F(RangeBuilder, DraggingBackMarksTheRunFromBothEnds)
{
    // Press at 105 anchors swatch 10; moving to 45 ends the run on swatch 4, so the run goes
    // backwards and the bar spans 40 to 109.
    Press(105);
    Move(45);
    EXPECT_EQ(dialog.Anchor(), 10);
    EXPECT_EQ(dialog.EndIndex(), 4);
    EXPECT_TRUE(btnFill->isEnabled());
    EXPECT_EQ(HighlightBar(), std::make_pair(40, 109));

    // Spread fills 4 to 10: the ends keep their colours, a swatch inside takes a mix (red 7 on
    // swatch 7), and swatch 11 outside the run is untouched.
    btnFill->click();
    const Swatches c = Colors();
    EXPECT_EQ(c[4], Ramp()[4]);
    EXPECT_EQ(c[10], Ramp()[10]);
    EXPECT_EQ(SplitColor15(c[7]).r, 7);
    EXPECT_EQ(c[11], Ramp()[11]);
    // The run stays marked, so Spread can be pressed again.
    EXPECT_TRUE(btnFill->isEnabled());
}

TEST_F(RangeBuilder, DragsStopAtTheEndsOfTheStrip)
{
    // Anchor on swatch 1; a drag to -25 stops on swatch 0 and a drag to 400 stops on swatch 31,
    // giving a bar from 10 to 319.
    Press(15);
    Move(-25);
    EXPECT_EQ(dialog.EndIndex(), 0);
    EXPECT_TRUE(btnFill->isEnabled());
    Move(400);
    EXPECT_EQ(dialog.EndIndex(), 31);
    EXPECT_EQ(HighlightBar(), std::make_pair(10, 319));

    // 1 to 9 pixels left of the strip is still swatch 0.
    Press(5);
    // Anchor and end are both swatch 0 here, so the run is one swatch and Spread turns off again.
    Move(-5);
    EXPECT_EQ(dialog.EndIndex(), 0);
    EXPECT_FALSE(btnFill->isEnabled());
}

TEST_F(RangeBuilder, OnlyAPlainLeftDragMarksAndAnyPressButTheMenuButtonResets)
{
    // Marks 1 to 8 with a plain left drag.
    Press(15);
    Move(85);
    ASSERT_TRUE(btnFill->isEnabled());
    // The right button opens the context menu on the marked run, so it leaves the run alone.
    Press(105, Qt::RightButton);
    EXPECT_EQ(dialog.Anchor(), 1);
    EXPECT_EQ(dialog.EndIndex(), 8);
    EXPECT_TRUE(btnFill->isEnabled());
    // The middle button moves the anchor and end together to swatch 10 and clears the run.
    Press(105, Qt::MiddleButton);
    EXPECT_EQ(dialog.Anchor(), 10);
    EXPECT_EQ(dialog.EndIndex(), 10);
    EXPECT_FALSE(btnFill->isEnabled());
    // None of these three moves is a plain left drag: right only, left with right, and left with
    // Shift. So the end stays on 10 until the plain left move reaches swatch 20.
    Move(200, Qt::RightButton);
    Move(200, Qt::LeftButton | Qt::RightButton);
    Move(200, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(dialog.EndIndex(), 10);
    Move(200);
    EXPECT_EQ(dialog.EndIndex(), 20);
}

// Swatch 3 covers x 30 to 39. Its top row 10 is black across, and its left column is black on rows
// 11 to 13. The right column and row 11 from x+2 to x+8 are white. Pixel (x+1, 11) is neither, and
// the colour fills the rest down to row 48.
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

// Press at 55 and a drag to 85 leave run 5 to 8 before the double-click at 55.
TEST_F(RangeBuilder, DoubleClickEditsTheSwatchThenTheSecondPressResetsTheRun)
{
    // The first press of the double-click, then a drag that leaves a run marked.
    Press(55);
    Move(85);
    ASSERT_TRUE(btnFill->isEnabled());
    bool selectorSeen = false;
    // The callback runs while the double-click event is handled, before the second press, so the
    // run is still 5 to 8 inside it.
    OnNextModal([&](QWidget *modal) {
        auto *selector = qobject_cast<TdlgColorSelect *>(modal);
        ASSERT_NE(selector, nullptr);
        selectorSeen = true;
        EXPECT_EQ(dialog.EndIndex(), 8); // the second press has not run yet
        // A click in the selector's hue area changes the colour, so swatch 5 differs from Ramp()
        // afterwards.
        QTest::mouseClick(Child(selector, "imgHue"), Qt::LeftButton, {}, QPoint(150, 0));
        Child<QPushButton>(selector, "btnOK")->click();
    });
    QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(55, 30));
    EXPECT_TRUE(selectorSeen);
    EXPECT_NE(Colors()[5], Ramp()[5]);
    EXPECT_EQ(Colors()[4], Ramp()[4]);
    // After the editor closes, the second press of the double-click lands on swatch 5 and
    // collapses the run there.
    EXPECT_EQ(dialog.Anchor(), 5);
    EXPECT_EQ(dialog.EndIndex(), 5);
    EXPECT_FALSE(btnFill->isEnabled());
}

// The name starts selected, so the first typed key replaces "Sunset".
TEST_F(RangeBuilder, NameTakesNoMoreThanTwentyTypedCharacters)
{
    EXPECT_EQ(edtName->maxLength(), 20);
    edtName->setFocus();
    // The 22 letters replace the selection and stop at 20, dropping U and V.
    QTest::keyClicks(edtName, "ABCDEFGHIJKLMNOPQRSTUV"); // replaces the selected name, stops at 20
    EXPECT_EQ(edtName->text(), "ABCDEFGHIJKLMNOPQRST");
    // Backspace removes T, leaving 19 characters; of "xy" only x fits.
    QTest::keyClick(edtName, Qt::Key_Backspace);
    QTest::keyClicks(edtName, "xy");
    EXPECT_EQ(edtName->text(), "ABCDEFGHIJKLMNOPQRSx");
    // Replacing the three selected characters with one shortens the name to 18.
    edtName->setSelection(0, 3);
    QTest::keyClicks(edtName, "z");
    EXPECT_EQ(edtName->text(), "zDEFGHIJKLMNOPQRSx");
}

// One row of the name-entry table: a starting name, then keys typed one by one, then an optional
// paste, and what the field and hint must show after.
struct NameEntry
{
    const char *what;
    QString start; // the name before the edit, with the cursor at its end
    QString typed; // typed key by key
    QString pasted; // then pasted
    QString result;
    QString hint; // empty when no hint is to show
};

// GoogleTest calls this to print a parameter, so a failing case is named by its what text.
void PrintTo(const NameEntry &e, std::ostream *out)
{
    *out << e.what;
}

// Runs the RangeBuilder fixture once for each NameEntry value.
class NameEdit : public RangeBuilder, public ::testing::WithParamInterface<NameEntry>
{
};

TEST_P(NameEdit, RefusesWhatTheFileCannotHoldWithAHint)
{
    const NameEntry &e = GetParam();
    // The clipboard is shared with the desktop, so its text is saved and put back right after the
    // paste, before any check can fail.
    const QString saved = QApplication::clipboard()->text();
    dialog.SetWorkingHue({Ramp(), e.start});
    edtName->setFocus();
    edtName->end(false);
    TypeText(edtName, e.typed);
    // An empty pasted string means the case only types.
    if (!e.pasted.isEmpty()) {
        QApplication::clipboard()->setText(e.pasted);
        edtName->paste();
    }
    QApplication::clipboard()->setText(saved);
    EXPECT_EQ(edtName->text(), e.result);
    // The working hue's name must follow the field with every accepted edit, not just on OK.
    EXPECT_EQ(dialog.WorkingHue().Name, e.result);
    auto *hint = Child<QLabel>(&dialog, "lblNameHint");
    EXPECT_EQ(hint->isVisible(), !e.hint.isEmpty());
    if (!e.hint.isEmpty()) {
        EXPECT_EQ(hint->text(), e.hint);
    }
}

// A refused character or overflow leaves the name as it was and shows a hint; the last case shows
// that a later accepted key hides the hint again.
INSTANTIATE_TEST_SUITE_P(Cases, NameEdit,
    ::testing::Values(NameEntry {"western characters", "Sea", u" & Sky \u20ac\u00e9"_qs, "",
                          u"Sea & Sky \u20ac\u00e9"_qs, ""},
        NameEntry {"a typed check mark", "Sea", u"\u2713"_qs, "", "Sea",
            u"\"\u2713\" cannot be stored in a hue name"_qs},
        NameEntry {"a pasted check mark", "Sea", "", u"ok \u2713"_qs, "Sea",
            u"\"\u2713\" cannot be stored in a hue name"_qs},
        NameEntry {"a 21st character pasted", "ABCDEFGHIJKLMNOPQRS", "", "TU", "ABCDEFGHIJKLMNOPQRST",
            "A hue name holds at most 20 characters"},
        NameEntry {"a 21st character typed", "ABCDEFGHIJKLMNOPQRST", "U", "", "ABCDEFGHIJKLMNOPQRST",
            "A hue name holds at most 20 characters"},
        NameEntry {"a refusal then an accepted key", "Sea", u"\u2713s"_qs, "", "Seas", ""}));

// Sends committed input-method text straight to the name field, as a composing input method would.
TEST_F(RangeBuilder, InputMethodsMeetTheSameLimits)
{
    const auto commit = [&](const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(edtName, &event);
    };
    dialog.SetWorkingHue({Ramp(), "ABCDEFGHIJKLMNOPQ"});
    edtName->setFocus();
    edtName->end(false);
    // A commit holding only a character the name cannot store changes nothing.
    commit(u"\u2713"_qs);
    EXPECT_EQ(edtName->text(), "ABCDEFGHIJKLMNOPQ");
    // From 17 characters, only R, é and T of "RéTUV" fit, so the commit is cut at 20 rather than
    // refused whole.
    commit(u"R\u00e9TUV"_qs);
    EXPECT_EQ(edtName->text(), u"ABCDEFGHIJKLMNOPQR\u00e9T"_qs);
}

// Characters the keyboard path would refuse are still kept when the name is set by SetWorkingHue,
// and typing after them leaves them in place.
TEST_F(RangeBuilder, ANameFromTheFileKeepsEveryCharacter)
{
    // Undefined bytes decode to C1 controls and control bytes stay themselves: all are kept as they are.
    const QString name = u"\u0081\u008d\u0001Tab\tx"_qs;
    dialog.SetWorkingHue({Ramp(), name});
    EXPECT_EQ(dialog.WorkingHue().Name, name);
    edtName->end(false);
    QTest::keyClicks(edtName, "!");
    EXPECT_EQ(dialog.WorkingHue().Name, name + "!");
}

// One row of the strip-key table: the keys pressed after anchoring swatch 10, and the anchor, end
// and Spread state expected after them.
struct StripKey
{
    const char *what;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    int anchor, end;
    bool spread;
};

void PrintTo(const StripKey &k, std::ostream *out)
{
    *out << k.what;
}

class StripKeys : public RangeBuilder, public ::testing::WithParamInterface<StripKey>
{
};

// Every case starts from swatch 10 with the strip focused. The bar is expected to cover the run
// between anchor and end in either order, so Shift+Home gives pixels 0 to 109.
TEST_P(StripKeys, MoveOrExtendTheRunAsAPressOrADragDoes)
{
    const StripKey &k = GetParam();
    // Focus comes first so the later press does not depend on the press giving the strip focus.
    FocusStrip();
    Press(105); // swatch 10
    for (const auto &[key, modifiers] : k.keys)
        QTest::keyClick(strip, key, modifiers);
    EXPECT_EQ(dialog.Anchor(), k.anchor);
    EXPECT_EQ(dialog.EndIndex(), k.end);
    EXPECT_EQ(btnFill->isEnabled(), k.spread);
    EXPECT_EQ(
        HighlightBar(), std::make_pair(10 * std::min(k.anchor, k.end), 10 * std::max(k.anchor, k.end) + 9));
    EXPECT_TRUE(strip->hasFocus());
}

constexpr Qt::KeyboardModifiers Plain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// Plain arrows, Home and End move anchor and end together and stop at 0 and 31. Shift moves only
// the end, and Spread is enabled only when the end differs from the anchor. Ctrl+Right changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Keys, StripKeys,
    ::testing::Values(StripKey {"Right", {{Qt::Key_Right, Plain}}, 11, 11, false},
        StripKey {"Left", {{Qt::Key_Left, Plain}}, 9, 9, false},
        StripKey {"Home", {{Qt::Key_Home, Plain}}, 0, 0, false},
        StripKey {"End", {{Qt::Key_End, Plain}}, 31, 31, false},
        StripKey {"Home then Left stays at 0", {{Qt::Key_Home, Plain}, {Qt::Key_Left, Plain}}, 0, 0, false},
        StripKey {
            "End then Right stays at 31", {{Qt::Key_End, Plain}, {Qt::Key_Right, Plain}}, 31, 31, false},
        StripKey {"Shift+Right twice", {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}}, 10, 12, true},
        StripKey {"Shift+Home", {{Qt::Key_Home, Shift}}, 10, 0, true},
        StripKey {"Shift+End", {{Qt::Key_End, Shift}}, 10, 31, true},
        StripKey {"Shift+Left then back", {{Qt::Key_Left, Shift}, {Qt::Key_Right, Shift}}, 10, 10, false},
        StripKey {"Shift+Left then Right", {{Qt::Key_Left, Shift}, {Qt::Key_Right, Plain}}, 10, 10, false},
        StripKey {"Ctrl+Right does nothing", {{Qt::Key_Right, Qt::ControlModifier}}, 10, 10, false}));

// The memo is not in the tab chain, and Spread is skipped while it is disabled, so Tab goes from
// the name to the strip and then to Ramp, OK and Cancel.
TEST_F(RangeBuilder, TabGoesFromTheNameToTheStripThenToTheButtonsAndPassesTheHelpText)
{
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(edtName->hasFocus());
    const std::vector<QString> expected = {"imgSpread", "btnRamp", "btnOK", "btnCancel", "edtName"};
    for (const QString &name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
    }
    // With a run marked, Spread takes its turn after the strip.
    Press(15);
    Move(45);
    strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), btnFill);
}

// The reference image is grabbed before the strip is focused, and the run it shows is swatch 0
// alone.
TEST_F(RangeBuilder, TheFocusedStripFramesTheSwatchItsRunEndsAt)
{
    const QImage before = Grab(strip);
    FocusStrip();
    // From swatch 0, two Shift+Right presses end the run on swatch 2, whose bar cell is x 20 to
    // 29.
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier);
    // The dots frame the bar above swatch 2, where the run ends; the unfocused picture is that run
    // without the focus.
    const QImage focused = Grab(strip);
    edtName->setFocus();
    const QImage unfocused = Grab(strip);
    ExpectFocusFrame(focused, unfocused, QRect(20, 0, 10, 10), qRgb(0, 0, 0));
    // Rows 10 onwards hold only the swatches, so the focus frame and the longer run must leave
    // them unchanged.
    EXPECT_EQ(unfocused.copy(0, 10, 320, 39), before.copy(0, 10, 320, 39)) << "the swatches are unchanged";
    EXPECT_NE(unfocused.pixel(20, 0), qRgb(0, 0, 0)) << "no frame without the focus";
}

// A key and its modifiers; keypad Enter needs KeypadModifier to arrive as the keypad key.
struct OpenKey
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class StripOpenKeys : public RangeBuilder, public ::testing::WithParamInterface<OpenKey>
{
};

// Each parameter key must open the selector for the anchor's colour, keep the run and the focus,
// and announce the new colour once.
TEST_P(StripOpenKeys, OpenTheColorSelectorForTheAnchorAndKeepTheFocus)
{
    FocusStrip();
    // Anchor on swatch 6, then Shift+Right extends the end to 7, so the opened colour can only
    // match the anchor, not the end.
    Press(65); // swatch 6
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier); // the anchor stays at 6
    QSignalSpy changes(&dialog, &TdlgRange::WorkingHueChanged);
    Color15 opened = 0;
    OnNextModal([&](QWidget *modal) {
        auto *selector = qobject_cast<TdlgColorSelect *>(modal);
        ASSERT_NE(selector, nullptr);
        // ResultColor is read before anything is clicked, so it holds the colour the selector
        // opened with.
        opened = selector->ResultColor();
        QTest::mouseClick(Child(selector, "imgHue"), Qt::LeftButton, {}, QPoint(0, 150));
        Child<QPushButton>(selector, "btnOK")->click();
    });
    QTest::keyClick(strip, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(opened, Ramp()[6]);
    EXPECT_NE(Colors()[6], Ramp()[6]);
    // Return and Enter must be taken by the strip, not passed on to the dialog's default button.
    EXPECT_TRUE(dialog.isVisible()) << "the key did not press OK";
    EXPECT_EQ(dialog.Anchor(), 6);
    EXPECT_EQ(dialog.EndIndex(), 7);
    EXPECT_EQ(dialog.focusWidget(), strip);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<THueValue>().Colors, Colors());
}

INSTANTIATE_TEST_SUITE_P(Keys, StripOpenKeys,
    ::testing::Values(OpenKey {Qt::Key_Return, Qt::NoModifier}, OpenKey {Qt::Key_Enter, Qt::KeypadModifier},
        OpenKey {Qt::Key_Space, Qt::NoModifier}));

// The name field does not consume Return, so it reaches the dialog's default OK button.
TEST_F(RangeBuilder, EnterInTheNamePressesOK)
{
    QTest::keyClick(edtName, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

// Starts with the strip focused so that Alt+N visibly moves the focus to the name.
TEST_F(RangeBuilder, AcceleratorsReachTheirControls)
{
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    strip->setFocus();
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edtName->hasFocus());
    // Marks 0 to 2 so that Spread is enabled and its accelerator can act.
    Press(5);
    Move(25);
    // A button's accelerator clicks it after a short animation.
    QSignalSpy spread(btnFill, &QPushButton::clicked);
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(spread.wait(2000));
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    // Alt+C reaches Cancel after the same animation, so the test waits for the dialog to hide.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Tracks WorkingHueChanged across a drag, two spreads and typing.
TEST_F(RangeBuilder, AnnouncesEachChangeOfTheWorkingHue)
{
    QSignalSpy changes(&dialog, &TdlgRange::WorkingHueChanged);
    Press(5);
    Move(55);
    EXPECT_EQ(changes.size(), 0) << "marking a run changes no colour";
    // Spreading 0 to 5 changes colours, so it sends one signal carrying the new working hue.
    btnFill->click();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<THueValue>(), dialog.WorkingHue());
    EXPECT_NE(dialog.WorkingHue().Colors, Ramp());
    btnFill->click();
    EXPECT_EQ(changes.size(), 1) << "a second Spread over the same run changes nothing";
    // The focus is on the still-selected name: D replaces "Sunset", then u, s and k each change
    // it, giving 4 more signals, 5 in all.
    QTest::keyClicks(edtName, "Dusk");
    ASSERT_EQ(changes.size(), 5);
    EXPECT_EQ(changes[4][0].value<THueValue>().Name, "Dusk");
}

TEST_F(RangeBuilder, ShiftClickOrTheStripMenuSpreadsEvenlyInLightness)
{
    // Black to white over 0..31: the plain spread steps every channel by one, the even one does not.
    Swatches start = Ramp();
    // Black and white ends give a run where the plain and the lightness spreads must differ.
    start[0] = MakeColor15(0, 0, 0);
    start[31] = MakeColor15(31, 31, 31);
    Swatches plain = start;
    // Both expected ramps are computed by the library functions themselves, so these cases check
    // which spread each input selects, not how each one mixes.
    SpreadColors(plain.data(), 0, 31);
    Swatches even = start;
    SpreadInLightness(even, 0, 31);
    ASSERT_NE(plain, even);
    // The even spread climbs at every swatch: rounding each mix stored black on swatches 0 to 3.
    const auto lightness = HueLightness(even);
    for (int i = 1; i < ColorsPerHue; ++i)
        EXPECT_GT(lightness[std::size_t(i)], lightness[std::size_t(i - 1)]) << i;

    // One way to trigger the spread, and the ramp it must leave.
    struct Case
    {
        const char *what;
        std::function<void()> spread;
        const Swatches &expected;
    };
    auto *menu = Child<QMenu>(&dialog, "popSpread");
    // Shift, whether from the mouse or with the accelerator, and the menu's second action select
    // the lightness spread; a plain click, Space and the menu's first action select the plain one.
    const Case cases[] = {
        {"a plain click", [&] { QTest::mouseClick(btnFill, Qt::LeftButton); }, plain},
        {"Shift+click", [&] { QTest::mouseClick(btnFill, Qt::LeftButton, Qt::ShiftModifier); }, even},
        {"Space on the button", [&] { QTest::keyClick(btnFill, Qt::Key_Space); }, plain},
        {"Alt+Shift+S", [&] { QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier); },
            even},
        {"the menu's Spread", [&] { Child<QAction>(menu, "actSpread")->trigger(); }, plain},
        {"the menu's Spread evenly", [&] { Child<QAction>(menu, "actSpreadLightness")->trigger(); }, even},
    };
    for (const Case &c : cases) {
        // Each case restarts from the same colours and marks the whole strip, 0 to 31, before
        // spreading.
        dialog.SetWorkingHue({start, "Sunset"});
        Press(5);
        Move(315);
        c.spread();
        EXPECT_EQ(Colors(), c.expected) << c.what;
        // The run stays marked, as after Spread.
        EXPECT_EQ(dialog.Anchor(), 0) << c.what;
        EXPECT_EQ(dialog.EndIndex(), 31) << c.what;
    }
}

// The right button is pressed and released first, as a real right-click does, and then the context
// menu event is sent.
TEST_F(RangeBuilder, ARightPressOpensTheSpreadMenuOnTheMarkedRun)
{
    auto *menu = Child<QMenu>(&dialog, "popSpread");
    auto *even = Child<QAction>(menu, "actSpreadLightness");
    const auto rightClick = [&](int x) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, 30), strip->mapToGlobal(QPoint(x, 30)));
        Press(x, Qt::RightButton);
        QCoreApplication::sendEvent(strip, &event);
    };
    // Swatch 5 with no run marked: the menu opens but its lightness spread is disabled.
    rightClick(50);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(even->isEnabled()) << "one swatch is no run";
    menu->hide();

    // Marks 4 to 20, then right-clicks on swatch 10, inside the run; the lightness spread then
    // covers 4 to 20, not the swatch clicked.
    Press(45);
    Move(205);
    rightClick(100);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(even->isEnabled());
    even->trigger();
    menu->hide();
    TRamp expected = Ramp();
    SpreadInLightness(expected, 4, 20);
    EXPECT_EQ(Colors(), expected);
}

// "Ramp..." opens the ramp maker on the anchor swatch, the strip's menu on the swatch under the
// pointer (from the keyboard on the anchor). While it is open the working hue follows its ramp, with
// the name kept; OK puts the ramp into the working copy and Cancel puts back the colours before.
TEST_F(RangeBuilder, TheRampMakerStartsFromItsSwatchAndTheWorkingHueFollowsIt)
{
    // Sends a context menu event of the given reason at x, closes the menu it shows, then triggers
    // the Ramp action directly.
    auto *menu = Child<QMenu>(&dialog, "popSpread");
    const auto openMenu = [&](QContextMenuEvent::Reason reason, int x) {
        QContextMenuEvent event(reason, QPoint(x, 30), strip->mapToGlobal(QPoint(x, 30)));
        QCoreApplication::sendEvent(strip, &event);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        Child<QAction>(menu, "actMakeRamp")->trigger();
    };
    // One way of opening the ramp maker, the swatch index it must start from, and the button that
    // closes it.
    struct Case
    {
        const char *what;
        std::function<void()> open;
        int base;
        const char *button;
    };
    const Case cases[] = {
        {"Ramp..., OK", [&] { Child<QPushButton>(&dialog, "btnRamp")->click(); }, 6, "btnOK"},
        {"Ramp..., Cancel", [&] { Child<QPushButton>(&dialog, "btnRamp")->click(); }, 6, "btnCancel"},
        {"the menu on swatch 23", [&] { openMenu(QContextMenuEvent::Mouse, 235); }, 23, "btnOK"},
        {"the menu from the keyboard", [&] { openMenu(QContextMenuEvent::Keyboard, 235); }, 6, "btnOK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog.SetWorkingHue({Ramp(), "Sunset"});
        // Marks 6 to 10, so the anchor is 6 while the menu case at 235 points at swatch 23.
        Press(65); // swatch 6
        Move(105);
        // The spy is made after the marking, so only the ramp maker's previews and result are
        // counted.
        QSignalSpy changes(&dialog, &TdlgRange::WorkingHueChanged);
        TRamp shown {};
        OnNextModal([&](TdlgRamp *maker) {
            EXPECT_EQ(maker->Base(), Ramp()[std::size_t(c.base)]);
            ASSERT_EQ(changes.size(), 1) << "the ramp as it opens";
            EXPECT_EQ(changes[0][0].value<THueValue>(), (THueValue {maker->Result().colors, "Sunset"}));
            // Moving the shift slider changes the ramp, and the preview signal follows it while
            // the working copy stays at Ramp().
            Child<QSlider>(maker, "sldShift")->setValue(60);
            shown = maker->Result().colors;
            EXPECT_EQ(changes.last()[0].value<THueValue>(), (THueValue {shown, "Sunset"}));
            EXPECT_EQ(Colors(), Ramp()) << "the working copy waits for OK";
            Child<QPushButton>(maker, c.button)->click();
        });
        c.open();
        const bool ok = std::string_view(c.button) == "btnOK";
        // The ramp shown must be MakeRamp from the chosen base with these settings, so the slider
        // value reached the ramp.
        EXPECT_EQ(shown, MakeRamp(Ramp()[std::size_t(c.base)], {0.15L, 0.95L, 60}).colors);
        EXPECT_EQ(dialog.WorkingHue(), (THueValue {ok ? shown : Ramp(), "Sunset"}));
        ASSERT_FALSE(changes.isEmpty());
        // Cancel also ends with a signal, so listeners that followed the preview see the colours
        // put back.
        EXPECT_EQ(changes.last()[0].value<THueValue>(), dialog.WorkingHue()) << "the preview's last word";
        EXPECT_EQ(dialog.Anchor(), 6);
        EXPECT_EQ(dialog.EndIndex(), 10);
    }
}

// Ctrl+click (or Ctrl+Space on the anchor) marks stops without moving the run, and a second one takes
// the mark away. With two stops or more Spread fills between neighbouring stops, from the first to the
// last, and ignores the run; with one it spreads the run as always.
TEST_F(RangeBuilder, SpreadFillsBetweenTheStops)
{
    // A Ctrl+left click at x on the strip's swatch row.
    const auto ctrlClick
        = [&](int x) { QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, QPoint(x, 30)); };
    // Ctrl+clicks swatches 3, 12, 20, 20 and 27; the repeat on 20 takes that stop away, leaving 3,
    // 12 and 27.
    const auto markThreeStops = [&] {
        for (const int x : {35, 125, 205, 205, 275}) // swatch 20 twice: no stop there
            ctrlClick(x);
    };
    // Moves the run to swatch 3 with plain keys, marks it with Ctrl+Space, then Ctrl+clicks 12 and
    // 27. The plain keys leave the run at 3 to 3.
    const auto markThreeStopsByKey = [&] {
        FocusStrip();
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}) // to swatch 3
            QTest::keyClick(strip, key);
        QTest::keyClick(strip, Qt::Key_Space, Qt::ControlModifier);
        ctrlClick(125);
        ctrlClick(275);
    };
    // Applies the given spread to a fresh copy of Ramp() over each pair in turn, building the
    // expected colours.
    const auto spreadEach = [](auto spread, std::initializer_list<std::pair<int, int>> runs) {
        TRamp colors = Ramp();
        for (const auto &[lo, hi] : runs)
            spread(colors, lo, hi);
        return colors;
    };
    const auto plain = [](TRamp &c, int lo, int hi) { SpreadColors(c.data(), lo, hi); };
    const auto even = [](TRamp &c, int lo, int hi) { SpreadInLightness(c, lo, hi); };
    struct Case
    {
        const char *what;
        std::function<void()> mark;
        Qt::KeyboardModifiers keys;
        std::pair<int, int> run; // anchor and end after the marking
        std::vector<int> stops;
        TRamp expected;
    };
    // Three stops spread 3 to 12 and then 12 to 27 and ignore the run 0 to 2. A single stop leaves
    // Spread on the run alone.
    const Case cases[] = {
        {"three stops", markThreeStops, Qt::NoModifier, {0, 2}, {3, 12, 27},
            spreadEach(plain, {{3, 12}, {12, 27}})},
        {"three stops, Shift", markThreeStops, Qt::ShiftModifier, {0, 2}, {3, 12, 27},
            spreadEach(even, {{3, 12}, {12, 27}})},
        {"three stops, one by key", markThreeStopsByKey, Qt::NoModifier, {3, 3}, {3, 12, 27},
            spreadEach(plain, {{3, 12}, {12, 27}})},
        {"one stop", [&] { ctrlClick(125); }, Qt::NoModifier, {0, 2}, {12}, spreadEach(plain, {{0, 2}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog.SetWorkingHue({Ramp(), "Sunset"});
        Press(5);
        Move(25); // the run 0..2
        c.mark();
        Move(200); // the last Ctrl+click's button still held, Ctrl let go: no run is marked
        EXPECT_EQ(std::make_pair(dialog.Anchor(), dialog.EndIndex()), c.run);
        std::vector<int> stops;
        // Collects the stops by asking IsStop for every swatch, so extra stops would also fail the
        // comparison.
        for (int i = 0; i < ColorsPerHue; ++i) {
            if (dialog.IsStop(i))
                stops.push_back(i);
        }
        EXPECT_EQ(stops, c.stops);
        // Spread is enabled in every case, both by the stops and by the run 0 to 2 where the run
        // survives.
        ASSERT_TRUE(btnFill->isEnabled());
        QTest::mouseClick(btnFill, Qt::LeftButton, c.keys);
        EXPECT_EQ(Colors(), c.expected);
    }
}

// A stop shows as a mark on the bar above its swatch, in the text colour of the bar under it; the
// stops go with the edit.
TEST_F(RangeBuilder, ShowsEachStopOnTheBarAndForgetsThemWhenItCloses)
{
    // Marks 4 to 8, then Ctrl+clicks swatch 6 inside the run and swatch 15 outside it.
    Press(45);
    Move(85); // the run 4..8
    const QImage before = Grab(strip);
    for (const int x : {65, 155})
        QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, QPoint(x, 30));
    const QImage marked = Grab(strip);
    // Row 3 of each stop's bar cell takes the text colour of the bar beneath it: highlight text
    // inside the run, window text outside.
    EXPECT_EQ(marked.pixel(64, 3), syslook::HighlightText(dialog.palette()).rgb()) << "in the run";
    EXPECT_EQ(marked.pixel(154, 3), syslook::WindowText(dialog.palette()).rgb()) << "outside it";
    for (const int x : {65, 155})
        EXPECT_EQ(marked.pixel(x - 1, 8), before.pixel(x - 1, 8)) << "a small mark";
    EXPECT_EQ(marked.copy(0, 10, 320, 39), before.copy(0, 10, 320, 39)) << "the swatches are unchanged";
    EXPECT_EQ(marked.copy(70, 0, 80, 10), before.copy(70, 0, 80, 10)) << "no marks between";
    EXPECT_TRUE(btnFill->isEnabled());

    // Rejecting the dialog must clear the stops, so a later edit in the same dialog starts without
    // them.
    dialog.reject();
    for (const int i : {6, 15})
        EXPECT_FALSE(dialog.IsStop(i)) << i;
}

TEST(EditHueEntry, ReturnsTheEditedHueOnOkAndNothingOnCancel)
{
    // Each case answers the modal opened by EditHueEntry, which must start from this hue.
    const THueValue start {Ramp(), "Sunset"};
    struct Case
    {
        const char *what;
        bool edit;
        const char *button;
        bool ok;
    };
    for (const Case &c :
        {Case {"edited, OK", true, "btnOK", true}, Case {"unchanged, OK", false, "btnOK", true},
            Case {"edited, Cancel", true, "btnCancel", false}}) {
        // The edit sets an over-long name, drags from swatch 0 to 4 and spreads before the closing
        // button is clicked.
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->WorkingHue(), start);
            if (c.edit) {
                // A name longer than the field is cut to 20 characters as it is set.
                Child<QLineEdit>(dialog, "edtName")->setText("Red sky at night, sailor's delight");
                auto *strip = Child(dialog, "imgSpread");
                QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 30));
                SendMouseMove(strip, QPoint(45, 30), Qt::LeftButton);
                Child<QPushButton>(dialog, "btnFill")->click();
            }
            Child<QPushButton>(dialog, c.button)->click();
        });
        // EditHueEntry returns the working hue on OK and an empty optional on Cancel.
        const std::optional<THueValue> result = EditHueEntry(start);
        ASSERT_EQ(result.has_value(), c.ok) << c.what;
        if (!c.ok)
            continue;
        if (!c.edit) {
            EXPECT_EQ(*result, start) << c.what;
            continue;
        }
        // The name is cut to its first 20 characters, red on swatches 0 to 4 still equals the
        // index after the spread, and swatch 5 is untouched.
        EXPECT_EQ(result->Name, "Red sky at night, sa");
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(SplitColor15(result->Colors[std::size_t(i)]).r, i) << i;
        EXPECT_EQ(result->Colors[5], Ramp()[5]);
    }
}

// Colours handed in with TakeWorkingColors behave like an edit: they are announced, kept on OK and
// dropped on Cancel.
TEST(EditHueEntry, TakenColorsAreAnEditThatOkKeepsAndCancelDrops)
{
    const THueValue start {Ramp(), "Sunset"};
    TRamp taken {};
    // Each taken colour has the top bit of its 16 bits set; stored is the same ramp with that bit
    // cleared.
    for (int i = 0; i < ColorsPerHue; ++i)
        taken[std::size_t(i)] = Color15(0x8000 | MakeColor15(i, i, 31 - i));
    TRamp stored = taken;
    for (Color15 &c : stored)
        c &= 0x7fff;
    for (const char *button : {"btnOK", "btnCancel"}) {
        SCOPED_TRACE(button);
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgRange *>(modal);
            ASSERT_NE(dialog, nullptr);
            QSignalSpy changes(dialog, &TdlgRange::WorkingHueChanged);
            dialog->TakeWorkingColors(taken);
            ASSERT_EQ(changes.size(), 1);
            // The announced hue holds the cleared colours, so the top bit of taken colours does
            // not reach the working hue.
            EXPECT_EQ(changes[0][0].value<THueValue>(), (THueValue {stored, "Sunset"}));
            // The same colours again change nothing, and say so by silence.
            dialog->TakeWorkingColors(stored);
            EXPECT_EQ(changes.size(), 1);
            Child<QPushButton>(dialog, button)->click();
        });
        const std::optional<THueValue> result = EditHueEntry(start);
        // OK returns the taken colours with the unchanged name; Cancel returns nothing even though
        // the colours were announced.
        if (std::string(button) == "btnOK")
            EXPECT_EQ(result, (THueValue {stored, "Sunset"}));
        else
            EXPECT_EQ(result, std::nullopt);
    }
}
