/*
 * Tests for the colour selector dialog, TdlgColorSelect, and for SelectColor15, which opens it
 * modally. They cover loading a colour and reading it back as hue, intensity, saturation and
 * readout texts, and the layout and painting at the design font and at larger application fonts.
 * They also cover mouse and keyboard input on the hue wheel and the intensity/saturation triangle,
 * typed readouts, accelerators, moving the window by keyboard, closing with OK or Cancel, and
 * picking a colour from a fake screen. Most tests build on the ColorSelectorShown fixture, which
 * shows the dialog at the design font with red 0x7c00 loaded; the parametrised suites derive from
 * that fixture.
 */
#include "GuiTestSupport.h"

#include "colour/WheelGeometry.h"
#include "dialogs/ColorDlg.h"
#include "exchange/PaletteFormats.h"
#include "platform/SystemLook.h"
#include "widgets/IntSatSelect.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cctype>
#include <functional>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// Collects the four readout texts in the order red, green, blue, hex, so that a test can compare
// the whole readout state in one expectation.
QStringList Readouts(const TdlgColorSelect &d)
{
    QStringList texts;
    for (const char *name : {"edtRed", "edtGreen", "edtBlue", "edtHex"})
        texts << Child<QLineEdit>(&d, name)->text();
    return texts;
}

// The next widget that Tab moves to.
QWidget *NextTabStop(QWidget *w)
{
    // Walks the circular focus chain and skips every widget whose policy lacks Tab focus, which is
    // the same rule Tab itself follows.
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

// The lowest row of an image area in which some pixel differs from the background: the baseline of a
// text without descenders.
int LowestInkRow(const QImage &image, const QRect &area, QRgb background)
{
    // Scans rows from the bottom upwards, so the first row holding a non-background pixel is the
    // lowest one; an area that is all background gives -1.
    for (int y = area.bottom(); y >= area.top(); --y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background)
                return y;
        }
    }
    return -1;
}

} // namespace

// Every one of the 65536 words goes in, including those with bit 15 set, and ResultColor must give
// back the low 15 bits unchanged. For example, 0x8000 gives 0 and 0xffff gives 0x7fff, so the
// conversion to hue, intensity and saturation and back must lose no 15-bit colour.
TEST(ColorSelector, ConfirmingWithoutAChangeReturnsTheSameColorForEveryWord)
{
    TdlgColorSelect dialog;
    for (int word = 0; word < 0x10000; ++word) {
        dialog.LoadColor(Color15(word));
        ASSERT_EQ(dialog.ResultColor(), word & 0x7fff) << std::hex << word;
    }
}

// The intensity/saturation marker moves 4 pixels per level. With the triangle at (86, 91) and the
// 8-pixel marker offset by 4, black sits at (82, 87), red at intensity 31 sits at 87 + 31*4 = 87 +
// 124, and white at saturation 31 also moves 124 to the right.
TEST(ColorSelector, SetsUpFromBlackWhiteAndRed)
{
    struct Case
    {
        Color15 color;
        int hue, intensity, saturation;
        QStringList readouts;
        QPoint intTag; // top-left of the intensity/saturation marker in the client area
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0, {"0", "0", "0", "0"}, {82, 87}},
        {0x7fff, 155, 31, 31, {"31", "31", "31", "7FFF"}, {82 + 124, 87 + 124}},
        {0x7c00, 0, 31, 0, {"31", "0", "0", "7C00"}, {82, 87 + 124}},
    };
    // The pixel positions below hold only at the design font, so the font is held for the whole
    // test.
    const TApplicationFont design(DesignSizedFont());
    for (const Case &c : cases) {
        TdlgColorSelect dialog;
        dialog.LoadColor(c.color);
        EXPECT_EQ(dialog.SelHue(), c.hue);
        EXPECT_EQ(dialog.SelIntensity(), c.intensity);
        EXPECT_EQ(dialog.SelSaturation(), c.saturation);
        EXPECT_EQ(Child<TIntSatSelect>(&dialog, "IntSatSelect")->Hue(), c.hue);
        EXPECT_EQ(Readouts(dialog), c.readouts);
        EXPECT_EQ(Child(&dialog, "imgIntTag")->pos(), c.intTag);
        EXPECT_EQ(
            Child(&dialog, "pnlColor")->palette().color(QPalette::Window).rgb(), Color15ToColor(c.color));
    }
    // The hue marker sits on the middle of the ring at the start of the hue's step.
    TdlgColorSelect red;
    red.LoadColor(0x7c00);
    // The wheel's top-left is (8, 5), its centre is 150 pixels in, the ring's middle lies 135 from
    // the centre, and 4 is half the marker's size. Hue 0 therefore lies straight right of the
    // centre.
    EXPECT_EQ(Child(&red, "imgHueTag")->pos(), QPoint(8 + 150 + 135 - 4, 5 + 150 - 4));
}

TEST(ColorSelector, ControlsSitWhereTheLayoutPutsThem)
{
    const TApplicationFont design(DesignSizedFont());
    TdlgColorSelect dialog;
    const auto at = [&](const char *name) { return Child(&dialog, name)->geometry(); };
    // Geometries here are relative to each control's parent, measured at the design font.
    EXPECT_EQ(at("pnlClient").size(), QSize(481, 337));
    EXPECT_EQ(at("imgHue"), QRect(8, 5, 300, 300));
    EXPECT_EQ(at("IntSatSelect"), QRect(86, 91, 128, 128));
    EXPECT_EQ(at("edtHex"), QRect(370, 90, 100, 21));
    EXPECT_EQ(at("pnlColor"), QRect(314, 210, 87, 120));
    EXPECT_EQ(at("btnOK"), QRect(408, 240, 67, 25));
    EXPECT_EQ(at("btnCancel"), QRect(408, 272, 67, 25));
    EXPECT_EQ(at("Bevel2"), QRect(312, 82, 161, 5));
    EXPECT_EQ(at("btnPick"), QRect(312, 178, 161, 25));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "btnOK")->isDefault());
    // The wheel and the triangle take the keyboard between the readouts and the buttons.
    const char *order[] = {
        "edtRed", "edtGreen", "edtBlue", "edtHex", "imgHue", "IntSatSelect", "btnOK", "btnCancel", "btnPick"};
    // Checks each neighbouring pair, so a break anywhere in the chain names the widget before it.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(NextTabStop(Child(&dialog, order[i])), Child(&dialog, order[i + 1])) << order[i];
    // A buddy is what lets a label's Alt accelerator move the focus to its readout.
    for (const char *label : {"lblRed", "lblGreen", "lblBlue", "lblHex"})
        EXPECT_NE(Child<QLabel>(&dialog, label)->buddy(), nullptr) << label;
}

// The highest and the lowest row of an image area in which some pixel is none of the given colours.
std::pair<int, int> InkRows(const QImage &image, const QRect &area, std::initializer_list<QRgb> background)
{
    // Both rows stay -1 when the area holds nothing but the given colours.
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // One foreign pixel is enough to mark a row as ink, so the inner loop breaks there;
            // top is set only by the first such row.
            if (std::find(background.begin(), background.end(), image.pixel(x, y)) == background.end()) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

// At the desktop's font, however large, every text shows whole: the controls' texts and the painted
// title, also when the font changes while the dialog is open. The pictures keep their pixels, as a
// larger wheel would show nothing more.
TEST(ColorSelector, ShowsEveryTextWholeAtTheApplicationsFont)
{
    TdlgColorSelect dialog;
    dialog.LoadColor(0x7fff);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Each size is applied while the dialog is already shown, so relayout after a font change is
    // tested and not only the first layout.
    for (const int points : {0, 8, 11, 14, 20}) {
        const TApplicationFont applied(ApplicationFontAt(points));
        // Lets the dialog handle the font change before anything is measured.
        QCoreApplication::processEvents();
        SCOPED_TRACE(points);
        ExpectTextsShowWhole(dialog);
        const QRect wheel = Child(&dialog, "imgHue")->geometry();
        const QRect triangle = Child(&dialog, "IntSatSelect")->geometry();
        // The wheel and triangle keep their design pixel sizes at every font.
        EXPECT_EQ(wheel.size(), QSize(300, 300));
        EXPECT_EQ(triangle.size(), QSize(128, 128));
        // The markers go where the pictures go: on the ring at hue 155, on the triangle's white corner.
        EXPECT_EQ(Child(&dialog, "imgHueTag")->pos(),
            wheel.topLeft() + QPoint(150, 150) + HueMarkerOffset(155, 135) - QPoint(4, 4));
        EXPECT_EQ(Child(&dialog, "imgIntTag")->pos(), triangle.topLeft() + QPoint(120, 120));

        const QWidget *client = Child(&dialog, "pnlClient");
        // The band runs from the dialog's top down to the client panel and across to the client's
        // right edge, covering frame and title band together.
        const QRect title(0, 0, client->x() + client->width(), client->y());
        const QRgb band = syslook::InactiveCaption().rgb();
        const QRgb shadow = syslook::ButtonShadow(dialog.palette()).rgb();
        // Discounting the band, shadow and black frame colours leaves the title's glyphs as the
        // only ink. A title clipped by too short a band gives fewer ink rows than the tight
        // bounding box of the title in the dialog's font.
        const auto [top, bottom] = InkRows(Grab(&dialog), title, {band, shadow, qRgb(0, 0, 0)});
        const QRect tight = dialog.fontMetrics().tightBoundingRect(dialog.windowTitle());
        EXPECT_GE(bottom - top + 1, tight.height()) << "the title is cut";
    }
}

// Members are initialised in declaration order, so designFont is applied before the dialog is
// built, and the child pointers are looked up after it.
class ColorSelectorShown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 0x7c00 is red 31 with green and blue 0, which gives the readouts "31", "0", "0", "7C00".
        dialog.LoadColor(0x7c00);
        dialog.show();
        // Waiting for exposure makes sure the dialog has been painted before any test grabs its
        // pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Keyboard input and the active caption colour both need the dialog to be the active window,
    // which showing alone does not wait for.
    void Activate()
    {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    template<class T = QWidget> T *Find(const char *name) { return Child<T>(&dialog, name); }

    // The pixels these tests look at are those of the design.
    const TApplicationFont designFont {DesignSizedFont()};
    TdlgColorSelect dialog;
    TPaintBox *imgHue = Child<TPaintBox>(&dialog, "imgHue");
    TIntSatSelect *triangle = Child<TIntSatSelect>(&dialog, "IntSatSelect");
    QWidget *client = Child(&dialog, "pnlClient");
    QPushButton *btnOK = Child<QPushButton>(&dialog, "btnOK");
};

// Point (0, 150) is the wheel's left edge at centre height, straight left of the centre, which is
// hue 92. With intensity and saturation unchanged this gives 0, 31, 30, and 0<<10 | 31<<5 | 30 =
// 0x3FE.
TEST_F(ColorSelectorShown, PressOnTheWheelChangesTheHueAndFocusesOK)
{
    EXPECT_EQ(QApplication::focusWidget(), Find("edtRed"));
    QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(0, 150));
    EXPECT_EQ(dialog.SelHue(), 92);
    EXPECT_EQ(Readouts(dialog), QStringList({"0", "31", "30", "3FE"}));
    EXPECT_EQ(QApplication::focusWidget(), btnOK);
    EXPECT_EQ(dialog.ResultColor(), 0x3fe);
}

TEST_F(ColorSelectorShown, PressOnTheCurrentHueOnlyMovesTheFocus)
{
    // Counts the triangle's repaints, to show that choosing the hue already in use redraws
    // nothing.
    PaintCounter paints(triangle);
    QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(299, 156)); // 2.3 degrees below 3 o'clock
    EXPECT_EQ(dialog.SelHue(), 0);
    EXPECT_EQ(paints.paints, 0);
    EXPECT_EQ(QApplication::focusWidget(), btnOK);
    // A right button press on a different hue leaves the hue alone.
    QTest::mouseClick(imgHue, Qt::RightButton, {}, QPoint(0, 150));
    EXPECT_EQ(dialog.SelHue(), 0);
}

TEST_F(ColorSelectorShown, PressOnAMarkerActsOnWhatLiesUnderIt)
{
    // The hue marker of red lies on the ring at 3 o'clock; a press on it picks the hue there.
    const QPoint onMarker = Find("imgHueTag")->geometry().center();
    // The click goes to whatever child lies under the marker's centre. The next line asserts that
    // this is the wheel, so the marker lets presses through to the ring beneath it.
    QTest::mouseClick(client->childAt(onMarker), Qt::LeftButton, {}, imgHue->mapFrom(client, onMarker));
    EXPECT_EQ(client->childAt(onMarker), imgHue);
    EXPECT_EQ(QApplication::focusWidget(), btnOK);
}

TEST_F(ColorSelectorShown, MarkersAreDrawnOverWhatLiesUnderThem)
{
    const QImage image = Grab(client);
    const QPoint tag = Find("imgHueTag")->pos(); // on the ring at hue 0
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb black = qRgb(0, 0, 0);
    // The marker is an 8 by 8 picture with a black outline, a yellow middle and transparent
    // corners.
    EXPECT_EQ(image.pixel(tag + QPoint(2, 0)), black);
    EXPECT_EQ(image.pixel(tag + QPoint(0, 2)), black);
    EXPECT_EQ(image.pixel(tag + QPoint(3, 3)), yellow);
    EXPECT_EQ(image.pixel(tag + QPoint(6, 1)), black);
    // The transparent corners show the ring beneath.
    for (const QPoint corner : {QPoint(0, 0), QPoint(7, 7)}) {
        const QRgb under = image.pixel(tag + corner);
        EXPECT_NE(under, black);
        EXPECT_NE(under, yellow);
    }
    const QPoint intTag = Find("imgIntTag")->pos();
    EXPECT_EQ(image.pixel(intTag + QPoint(3, 0)), black);
    EXPECT_EQ(image.pixel(intTag + QPoint(4, 3)), yellow);
}

TEST_F(ColorSelectorShown, PaintsItsOwnFrameAndTitleBand)
{
    const int fx = syslook::SizingFrameWidth;
    const int fy = syslook::SizingFrameHeight;
    const int cap = syslook::CaptionHeight;
    const QImage frame = Grab(&dialog);
    const int w = frame.width();
    const int h = frame.height();
    // The window is the 481 by 337 client plus the sizing frame on each side and the caption band
    // at the top.
    EXPECT_EQ(QSize(w, h), QSize(481 + 2 * fx, 337 + 2 * fy + cap));
    const QRgb shadow = syslook::ButtonShadow(dialog.palette()).rgb();
    // The outermost pixels, corners and middle of the top edge, are the button shadow colour.
    for (const QPoint p :
        {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0)})
        EXPECT_EQ(frame.pixel(p), shadow) << p.x() << "," << p.y();
    // The ring inside them is black, checked on each side and at the band's corners.
    for (const QPoint p : {QPoint(1, 1), QPoint(fx - 1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, h - 2),
             QPoint(fx + 1, fy + 1), QPoint(w - fx - 2, fy + cap - 1)})
        EXPECT_EQ(frame.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();

    // A point near the band's right end, clear of the title text, whose colour shows whether the
    // dialog is active.
    const QPoint inBand(w - fx - 5, fy + cap / 2);
    Activate();
    EXPECT_TRUE(dialog.Active());
    EXPECT_EQ(Grab(&dialog).pixel(inBand), syslook::ActiveCaption().rgb());

    // Activating another window must repaint the band in the inactive caption colour.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(dialog.Active());
    EXPECT_EQ(Grab(&dialog).pixel(inBand), syslook::InactiveCaption().rgb());
}

TEST_F(ColorSelectorShown, LabelsStandOnTheBaselineOfTheirReadouts)
{
    // 11,11,11 gives "11", "11", "11" and hex 11<<10 | 11<<5 | 11 = 0x2D6B, all without
    // descenders.
    dialog.LoadColor(MakeColor15(11, 11, 11)); // digits without descenders in every readout
    // Neither a text cursor nor an accelerator's underline may reach below the baseline.
    btnOK->setFocus();
    for (const char *label : {"lblRed", "lblGreen", "lblBlue", "lblHex"})
        Find<QLabel>(label)->setText(Find<QLabel>(label)->text().remove('&'));
    const QImage image = Grab(client);
    const QRgb black = qRgb(0, 0, 0);
    for (const auto &[label, readout] : {std::pair("lblRed", "edtRed"), std::pair("lblGreen", "edtGreen"),
             std::pair("lblBlue", "edtBlue"), std::pair("lblHex", "edtHex")}) {
        // Each label's lowest ink row must equal its readout's, so both texts share one baseline;
        // 0 or -1 would mean no ink was found.
        const int labelBase = LowestInkRow(image, Find(label)->geometry(), black);
        const int readoutBase = LowestInkRow(image, Find(readout)->geometry(), black);
        EXPECT_GT(labelBase, 0) << label;
        EXPECT_EQ(labelBase, readoutBase) << label;
    }
}

TEST_F(ColorSelectorShown, TheColorPanelHasABorderThatShowsBlack)
{
    dialog.LoadColor(0);
    QWidget *panel = Find("pnlColor");
    const QImage image = Grab(panel);
    const QRgb shadow = syslook::ButtonShadow(dialog.palette()).rgb();
    // Corners and the top edge's middle show the shadow colour. Inside it the border is black, and
    // with black loaded the panel's middle is black too.
    for (const QPoint p : {QPoint(0, 0), QPoint(86, 0), QPoint(0, 119), QPoint(86, 119), QPoint(40, 0)})
        EXPECT_EQ(image.pixel(p), shadow) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(43, 60), qRgb(0, 0, 0));
    EXPECT_EQ(Readouts(dialog), QStringList({"0", "0", "0", "0"}));
}

// One typed-value case: the readout's object name, the text typed into it, whether Enter or Tab
// commits it, and the colour the dialog must then hold.
struct Typed
{
    const char *readout;
    QString text;
    bool byEnter; // else by Tab, leaving the field
    // Refused cases expect the fixture's red 0x7c00 to stay.
    std::optional<Color15> loaded; // none: refused
};

void PrintTo(const Typed &t, std::ostream *out)
{
    *out << t.readout << " \"" << t.text.toStdString() << "\" " << (t.byEnter ? "Enter" : "Tab");
}

class TypedReadouts : public ColorSelectorShown, public ::testing::WithParamInterface<Typed>
{
};

TEST_P(TypedReadouts, LoadTheColorOrAreRefusedVisibly)
{
    const Typed &t = GetParam();
    Activate();
    auto *edit = Find<QLineEdit>(t.readout);
    // Focus given for the Tab reason makes QLineEdit select all its text, so the typed text
    // replaces the value.
    edit->setFocus(Qt::TabFocusReason);
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    // Typing nothing would leave the selected value in place, so Backspace clears it.
    if (t.text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, t.text);
    QTest::keyClick(edit, t.byEnter ? Qt::Key_Return : Qt::Key_Tab);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in an edited readout does not press OK";
    const Color15 expected = t.loaded.value_or(0x7c00);
    EXPECT_EQ(dialog.ResultColor(), expected);
    // A loaded value must leave the dialog just as LoadColor of the same colour leaves a fresh
    // dialog.
    if (t.loaded) {
        TdlgColorSelect fresh;
        fresh.LoadColor(expected);
        EXPECT_EQ(Readouts(dialog), Readouts(fresh));
        EXPECT_EQ(dialog.SelHue(), fresh.SelHue());
        EXPECT_EQ(Find("imgHueTag")->pos(), Child(&fresh, "imgHueTag")->pos());
        EXPECT_EQ(Find("imgIntTag")->pos(), Child(&fresh, "imgIntTag")->pos());
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
        // Blue 0 keeps red 31,0,0 and so announces nothing; every other loaded case announces
        // once.
        ASSERT_EQ(changes.size(), expected == 0x7c00 ? 0 : 1);
        if (!changes.empty()) {
            EXPECT_EQ(changes[0][0].value<Color15>(), expected);
        }
    } else {
        EXPECT_EQ(edit->text(), t.text) << "the refused value stays to be mended";
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 64, 64));
        // Nothing selected, which would draw the text in the highlight's colours instead.
        EXPECT_FALSE(edit->hasSelectedText());
        // Counts clearly red pixels, with red above 160 and green and blue below 100, in the
        // focused readout; an empty readout has no text to draw red.
        if (t.byEnter && !t.text.isEmpty()) {
            const QImage image = Grab(edit);
            int red = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = image.pixel(x, y);
                    red += qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100;
                }
            }
            EXPECT_GT(red, 0) << "the red is on screen";
        }
        EXPECT_EQ(changes.size(), 0);
        EXPECT_EQ(dialog.SelHue(), 0);
    }
    // Enter keeps the focus in the readout and Tab moves it on, whether or not the value was
    // taken.
    EXPECT_EQ(QApplication::focusWidget() == edit, t.byEnter);
}

// From red 31,0,0, green 31 gives 31,31,0. The values 32 and 99 fall outside 0 to 31, and 8000
// falls outside 0 to 7FFF.
INSTANTIATE_TEST_SUITE_P(Values, TypedReadouts,
    ::testing::Values(Typed {"edtRed", "12", true, MakeColor15(12, 0, 0)},
        Typed {"edtGreen", "31", false, MakeColor15(31, 31, 0)},
        Typed {"edtBlue", "0", true, 0x7c00}, // the same colour: loaded, nothing announced
        Typed {"edtBlue", "7", true, MakeColor15(31, 0, 7)}, Typed {"edtHex", "3fe", true, 0x3fe},
        Typed {"edtHex", "7FFF", false, 0x7fff}, Typed {"edtHex", "0", true, 0},
        Typed {"edtRed", "32", true, std::nullopt}, Typed {"edtGreen", "99", false, std::nullopt},
        Typed {"edtHex", "8000", true, std::nullopt}, Typed {"edtHex", "", true, std::nullopt}));

TEST(ColorSelector, EveryReadoutSaysItsRangeInItsTooltip)
{
    TdlgColorSelect dialog;
    for (const auto &[readout, range] : {std::pair("edtRed", "0 to 31"), std::pair("edtGreen", "0 to 31"),
             std::pair("edtBlue", "0 to 31"), std::pair("edtHex", "0 to 7FFF")})
        EXPECT_EQ(Child(&dialog, readout)->toolTip(), range) << readout;
}

// Typing 12 replaces red 31, the first Enter commits it, and the second finds the readout
// untouched and presses OK. SelectColor15 then returns (12, 4, 0).
TEST(ColorSelector, AValueTypedAtOnceReplacesTheRedReadout)
{
    OnNextModal([](QWidget *modal) {
        QWidget *red = modal->focusWidget();
        EXPECT_EQ(red, Child(modal, "edtRed"));
        TypeText(red, "12");
        QTest::keyClick(red, Qt::Key_Return);
        QTest::keyClick(red, Qt::Key_Return); // untouched now: OK
        EXPECT_FALSE(modal->isVisible());
    });
    EXPECT_EQ(SelectColor15(MakeColor15(31, 4, 0)), MakeColor15(12, 4, 0));
}

// Letters are dropped and so are digits beyond the readout's length: "1x2y3" keeps "12", and
// "fgA0b7" keeps "fA0b" even though FA0B exceeds 7FFF, since the range is judged when the value is
// committed.
TEST_F(ColorSelectorShown, OnlyDigitsReachTheReadouts)
{
    auto *red = Find<QLineEdit>("edtRed");
    auto *hex = Find<QLineEdit>("edtHex");
    red->selectAll();
    TypeText(red, "1x2y3");
    EXPECT_EQ(red->text(), "12");
    hex->selectAll();
    TypeText(hex, "fgA0b7");
    EXPECT_EQ(hex->text(), "fA0b");
}

TEST_F(ColorSelectorShown, EnterInAnUntouchedReadoutPressesOK)
{
    QTest::keyClick(Find("edtGreen"), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A key pressed on the focused wheel and the hue it must lead to from hue 0.
struct WheelKey
{
    Qt::Key key;
    int hue;
};

class WheelKeys : public ColorSelectorShown, public ::testing::WithParamInterface<WheelKey>
{
};

TEST_P(WheelKeys, StepTheHueAndKeepTheFocus)
{
    Activate();
    imgHue->setFocus(Qt::TabFocusReason);
    // Each key must announce exactly one change and must leave both the focus on the wheel and the
    // dialog open.
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    QTest::keyClick(imgHue, GetParam().key);
    EXPECT_EQ(dialog.SelHue(), GetParam().hue);
    EXPECT_EQ(triangle->Hue(), GetParam().hue);
    const QPoint centre(8 + 150, 5 + 150);
    // The marker follows the same ring geometry used in the test that sets up from red.
    EXPECT_EQ(Find("imgHueTag")->pos(), centre + HueMarkerOffset(qint16(GetParam().hue), 135) - QPoint(4, 4));
    EXPECT_TRUE(imgHue->hasFocus());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

// Hue runs from 0 to 185 and wraps. Right and Left step by 1, so Left from 0 gives 185, and PageUp
// and PageDown step by 10, so PageDown from 0 gives 186 - 10 = 176.
INSTANTIATE_TEST_SUITE_P(Keys, WheelKeys,
    ::testing::Values(WheelKey {Qt::Key_Right, 1}, WheelKey {Qt::Key_Left, 185},
        WheelKey {Qt::Key_PageUp, 10}, WheelKey {Qt::Key_PageDown, 176}));

// Up lowers the intensity from 31 to 30 and moves the marker 4 pixels up. Right raises the
// saturation to 1 and moves it 4 pixels right. The readouts become 30, 1, 1, and 30<<10 | 1<<5 | 1
// = 0x7821.
TEST_F(ColorSelectorShown, TriangleArrowsMoveTheLevelsAndKeepTheFocus)
{
    Activate();
    triangle->setFocus(Qt::TabFocusReason);
    const QPoint tag = Find("imgIntTag")->pos();
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    QTest::keyClick(triangle, Qt::Key_Up); // red 31 becomes red 30
    EXPECT_EQ(dialog.ResultColor(), MakeColor15(30, 0, 0));
    EXPECT_EQ(Find("imgIntTag")->pos(), tag - QPoint(0, 4));
    QTest::keyClick(triangle, Qt::Key_Right);
    EXPECT_EQ(triangle->Saturation(), 1);
    EXPECT_EQ(Find("imgIntTag")->pos(), tag + QPoint(4, -4));
    EXPECT_EQ(Readouts(dialog), QStringList({"30", "1", "1", "7821"}));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(triangle->hasFocus());
}

TEST_F(ColorSelectorShown, TheWheelFramesTheFocus)
{
    const QImage before = Grab(imgHue);
    Activate();
    imgHue->setFocus(Qt::TabFocusReason);
    // The focused wheel may differ from its unfocused picture only by a grey focus frame around
    // its rect; once the focus leaves, the picture must match exactly.
    ExpectFocusFrame(Grab(imgHue), before, imgHue->rect(), qRgb(192, 192, 192));
    btnOK->setFocus();
    EXPECT_EQ(Grab(imgHue), before);
}

TEST_F(ColorSelectorShown, AnnouncesTheColorOnceForEachChange)
{
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    // Loading the colour already shown must not announce.
    dialog.LoadColor(0x7c00);
    EXPECT_EQ(changes.size(), 0) << "the same colour again";
    dialog.LoadColor(MakeColor15(3, 9, 27)); // hue, intensity and saturation all change
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<Color15>(), MakeColor15(3, 9, 27));
    QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(0, 150));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1][0].value<Color15>(), dialog.ResultColor());
    // Point (0, 127) is the triangle's bottom-left pixel, away from the current levels, so this
    // click yields exactly one more announcement.
    QTest::mouseClick(triangle, Qt::LeftButton, {}, QPoint(0, 127));
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[2][0].value<Color15>(), dialog.ResultColor());
}

TEST_F(ColorSelectorShown, AcceleratorsReachTheirControls)
{
    Activate();
    // Red comes last, so Alt+R is tested from another readout and not from where the focus starts.
    for (const auto &[key, name] : {std::pair(Qt::Key_G, "edtGreen"), std::pair(Qt::Key_B, "edtBlue"),
             std::pair(Qt::Key_X, "edtHex"), std::pair(Qt::Key_R, "edtRed")}) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), Find(name)) << name;
    }
    // A button's accelerator clicks it after a short animation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    // The wait allows up to 2000 ms for the button's click animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// One keyboard move: the key that starts it with Alt, the keys that follow, and how far the dialog
// must end up from where it began.
struct MoveKeys
{
    const char *what;
    Qt::Key start;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    QPoint moved; // where the dialog ends, from where it started
};

void PrintTo(const MoveKeys &m, std::ostream *out)
{
    *out << m.what;
}

class KeyboardMove : public ColorSelectorShown, public ::testing::WithParamInterface<MoveKeys>
{
};

TEST_P(KeyboardMove, MovesTheWindowWithoutAMouse)
{
    const MoveKeys &m = GetParam();
    Activate();
    const QPoint start = dialog.pos();
    const QImage idle = Grab(&dialog);
    // The move starts from the focused readout, so the readout must not take the keys that follow.
    QTest::keyClick(QApplication::focusWidget(), m.start, Qt::AltModifier);
    // While moving, the title says how, and every key goes to the move, not to the focused readout.
    EXPECT_NE(Grab(&dialog).copy(0, 0, dialog.width(), 27), idle.copy(0, 0, dialog.width(), 27));
    // Sent without a target widget, the keys go wherever the application routes them during the
    // move.
    for (const auto &[key, modifiers] : m.keys)
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    EXPECT_EQ(dialog.pos() - start, m.moved);
    // The readouts still show red, so no arrow key reached edtRed.
    EXPECT_EQ(Readouts(dialog), QStringList({"31", "0", "0", "7C00"}));
    EXPECT_TRUE(dialog.isVisible()) << "Enter and Esc end the move, not the dialog";
    EXPECT_EQ(Grab(&dialog).copy(0, 0, dialog.width(), 27), idle.copy(0, 0, dialog.width(), 27));
    // Keys reach the controls again.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// Plain arrows move 8 pixels each, giving (16, 8) for two Rights and one Down, while Ctrl+arrows
// move 1 pixel each. Esc returns the dialog to its start.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMove,
    ::testing::Values(
        MoveKeys {"Alt+F7, arrows, Enter", Qt::Key_F7,
            {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Down, {}}, {Qt::Key_Return, {}}},
            QPoint(16, 8)},
        MoveKeys {"Alt+Space, Ctrl+arrows, Enter", Qt::Key_Space,
            {{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Up, Qt::ControlModifier}, {Qt::Key_Enter, {}}},
            QPoint(-1, -1)},
        MoveKeys {"Esc puts it back", Qt::Key_F7,
            {{Qt::Key_Left, {}}, {Qt::Key_Up, {}}, {Qt::Key_Escape, {}}}, QPoint(0, 0)}));

// One way of closing the modal dialog and whether it should yield a colour.
struct CloseKey
{
    const char *name;
    std::function<void(TdlgColorSelect *)> close;
    bool ok;
};

TEST(ColorSelector, OkReturnsTheChosenColorWhileCancelAndEscapeReturnNothing)
{
    const CloseKey keys[] = {
        {"OK button", [](TdlgColorSelect *d) { Child<QPushButton>(d, "btnOK")->click(); }, true},
        {"Enter", [](TdlgColorSelect *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"Cancel button", [](TdlgColorSelect *d) { Child<QPushButton>(d, "btnCancel")->click(); }, false},
        {"Escape", [](TdlgColorSelect *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
    };
    for (const CloseKey &key : keys) {
        // Stays null unless the callback ran, which shows that the dialog really opened.
        QWidget *focusAtOpen = nullptr;
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgColorSelect *>(modal);
            ASSERT_NE(dialog, nullptr);
            focusAtOpen = dialog->focusWidget();
            EXPECT_EQ(focusAtOpen, Child(dialog, "edtRed"));
            QTest::mouseClick(Child(dialog, "imgHue"), Qt::LeftButton, {}, QPoint(0, 150));
            key.close(dialog);
        });
        // Bit 15 is set on the colour passed in. The wheel press at (0, 150) selects hue 92 with
        // the intensity and saturation kept, so OK and Enter return (3, 27, 26).
        const std::optional<Color15> chosen = SelectColor15(0x8000 | MakeColor15(3, 9, 27));
        EXPECT_EQ(chosen.has_value(), key.ok) << key.name;
        EXPECT_NE(focusAtOpen, nullptr) << key.name;
        if (key.ok) {
            // Hue 92 at the same intensity and saturation.
            EXPECT_EQ(chosen, MakeColor15(3, 27, 26)) << key.name;
        }
    }
    // OK without a change returns the colour, without its bit 15.
    OnNextModal([](QWidget *modal) { Child<QPushButton>(modal, "btnOK")->click(); });
    EXPECT_EQ(SelectColor15(0x8000 | MakeColor15(3, 9, 27)), MakeColor15(3, 9, 27));
}

namespace {

// A fake screen: every pixel's colour says where it is, in no 15-bit display colour.
QRgb FakeScreenAt(QPoint global)
{
    // Red is x mod 256 and green is y mod 256, so each probed point gives a different colour.
    return qRgb(global.x() % 256, global.y() % 256, 77);
}

Color15 PickedAt(QPoint global)
{
    const QRgb c = FakeScreenAt(global);
    // The colour the dialog should take at a point is the nearest 15-bit colour to the fake
    // screen's pixel there.
    return NearestColor15(qRed(c), qGreen(c), qBlue(c));
}

// The fake screen has a hole, where no screen is.
const QPoint Hole(500, 500);

TScreenReader FakeScreen()
{
    // A reader that answers for every point except Hole, where it returns no colour.
    return {{},
        [](QPoint global) { return global == Hole ? std::nullopt : std::optional(FakeScreenAt(global)); }};
}

// The events a grabbing dialog receives from anywhere on the screen, in its own coordinates too.
void SendPointer(QWidget *grabber, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::NoButton)
{
    // A press carries its own button among the held ones, while moves carry none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    // The local position comes from mapFromGlobal, so the event looks like one delivered to a
    // grabbing widget from any point on the screen.
    QMouseEvent event(
        type, QPointF(grabber->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(grabber, &event);
}

struct PickEnd
{
    const char *what;
    std::function<void(TdlgColorSelect *dialog, QPoint at)> end;
    bool takes;
};

void PrintTo(const PickEnd &e, std::ostream *out)
{
    *out << e.what;
}

class ScreenPick : public ColorSelectorShown, public ::testing::WithParamInterface<PickEnd>
{
protected:
    void SetUp() override
    {
        ColorSelectorShown::SetUp();
        dialog.SetScreenReader(FakeScreen());
        // Straight left on the wheel, so that the hue to go back to is one a colour word does not say.
        QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(0, 150));
    }

    // The global qualifier reaches the free function that this member of the same name hides.
    QStringList Readouts() const { return ::Readouts(dialog); }
    QPushButton *btnPick = Child<QPushButton>(&dialog, "btnPick");
};

} // namespace

TEST_P(ScreenPick, ShowsTheColorUnderThePointerLiveAndTakesItOrGoesBack)
{
    const Color15 before = dialog.ResultColor();
    const int hueBefore = dialog.SelHue();
    const QStringList readoutsBefore = Readouts();
    ASSERT_EQ(hueBefore, 92);
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    ASSERT_TRUE(btnPick->isEnabled());
    btnPick->click();
    ASSERT_TRUE(dialog.PickingFromScreen());
    // Picking must grab both the mouse and the keyboard, so that clicks and keys anywhere end the
    // pick.
    EXPECT_EQ(QWidget::mouseGrabber(), &dialog);
    EXPECT_EQ(QWidget::keyboardGrabber(), &dialog);

    for (const QPoint at : {QPoint(40, 200), QPoint(250, 9)}) {
        SendPointer(&dialog, QEvent::MouseMove, at);
        EXPECT_EQ(dialog.ResultColor(), PickedAt(at)) << at.x();
        const RGB5 c = SplitColor15(PickedAt(at));
        EXPECT_EQ(Readouts().mid(0, 3),
            (QStringList {QString::number(c.r), QString::number(c.g), QString::number(c.b)}));
    }
    // Each of the two moves announces once.
    EXPECT_EQ(changes.size(), 2);
    // Where no screen is, the colour stays as it was.
    SendPointer(&dialog, QEvent::MouseMove, Hole);
    EXPECT_EQ(dialog.ResultColor(), PickedAt(QPoint(250, 9)));

    const QPoint last(131, 64);
    GetParam().end(&dialog, last);
    EXPECT_FALSE(dialog.PickingFromScreen());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_TRUE(dialog.isVisible()) << "ending the pick closes nothing";
    // Taking puts the colour under the last point into the dialog and moves the focus to OK. Going
    // back restores the colour, the hue 92, the readouts and a final announcement of the old
    // colour.
    if (GetParam().takes) {
        EXPECT_EQ(dialog.ResultColor(), PickedAt(last));
        EXPECT_EQ(QApplication::focusWidget(), btnOK);
    } else {
        EXPECT_EQ(dialog.ResultColor(), before);
        EXPECT_EQ(dialog.SelHue(), hueBefore);
        EXPECT_EQ(Readouts(), readoutsBefore);
        EXPECT_EQ(changes.last()[0].value<Color15>(), before);
    }
    // Once it has ended the pointer is the pointer again.
    const Color15 kept = dialog.ResultColor();
    // After the pick has ended, a move no longer changes the colour.
    SendPointer(&dialog, QEvent::MouseMove, QPoint(7, 7));
    EXPECT_EQ(dialog.ResultColor(), kept);
}

INSTANTIATE_TEST_SUITE_P(Ends, ScreenPick,
    ::testing::Values(PickEnd {"left click",
                          [](TdlgColorSelect *d, QPoint at) {
                              SendPointer(d, QEvent::MouseButtonPress, at, Qt::LeftButton);
                          },
                          true},
        PickEnd {"Enter",
            [](TdlgColorSelect *d, QPoint at) {
                SendPointer(d, QEvent::MouseMove, at);
                QTest::keyClick(d, Qt::Key_Return);
            },
            true},
        PickEnd {"Esc",
            [](TdlgColorSelect *d, QPoint at) {
                SendPointer(d, QEvent::MouseMove, at);
                QTest::keyClick(d, Qt::Key_Escape);
            },
            false},
        PickEnd {"right click",
            [](TdlgColorSelect *d, QPoint at) {
                SendPointer(d, QEvent::MouseButtonPress, at, Qt::RightButton);
            },
            false}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so "left click" becomes
        // "leftclick".
        std::string name = info.param.what;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST_F(ColorSelectorShown, ScreenPickFollowsThePointerWhereNoMovesArrive)
{
    dialog.SetScreenReader(FakeScreen());
    Child<QPushButton>(&dialog, "btnPick")->click();
    // The real cursor is moved and no event is sent, so the dialog must follow the pointer by
    // itself; the wait allows up to 2000 ms.
    const QPoint to = QCursor::pos() + QPoint(17, 23);
    QCursor::setPos(to);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ResultColor() == PickedAt(to); }, 2000));
    // Closing the dialog ends the pick, and the grabs with it.
    dialog.reject();
    EXPECT_FALSE(dialog.PickingFromScreen());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(ColorSelector, PickFromScreenIsDisabledWhereTheScreenCannotBeRead)
{
    TdlgColorSelect dialog;
    auto *btnPick = Child<QPushButton>(&dialog, "btnPick");
    const QString refusal = QStringLiteral("This platform does not let programs read the screen.");
    // Only on the offscreen platform is the platform reader known to refuse.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        EXPECT_EQ(PlatformScreenReader().Unavailable, refusal);
        EXPECT_FALSE(btnPick->isEnabled());
        EXPECT_EQ(btnPick->toolTip(), refusal);
    }
    // Changing the reader switches the button's enabled state and its tooltip on the dialog
    // already built.
    dialog.SetScreenReader(FakeScreen());
    EXPECT_TRUE(btnPick->isEnabled());
    dialog.SetScreenReader({refusal, {}});
    EXPECT_FALSE(btnPick->isEnabled());
    EXPECT_EQ(btnPick->toolTip(), refusal);
    // A click that reaches it anyway starts nothing.
    btnPick->click();
    EXPECT_FALSE(dialog.PickingFromScreen());
}
