// How the colour selector looks: what it shows for its first colours, where its controls sit and
// that their texts show whole, its own frame and title band, and its readouts' labels and border.

#include "ColorDlgFixture.h"

#include "colour/WheelGeometry.h"
#include "dialogs/ColorDlg.h"
#include "platform/SystemLook.h"
#include "widgets/IntSatSelect.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// The next widget that Tab moves to.
QWidget *NextTabStop(QWidget *w)
{
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

// The lowest row of an image area in which some pixel differs from the background: the baseline of a
// text without descenders.
int LowestInkRow(const QImage &image, const QRect &area, QRgb background)
{
    for (int y = area.bottom(); y >= area.top(); --y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background)
                return y;
        }
    }
    return -1;
}

} // namespace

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
    EXPECT_EQ(Child(&red, "imgHueTag")->pos(), QPoint(8 + 150 + 135 - 4, 5 + 150 - 4));
}

TEST(ColorSelector, ControlsSitWhereTheLayoutPutsThem)
{
    const TApplicationFont design(DesignSizedFont());
    TdlgColorSelect dialog;
    const auto at = [&](const char *name) { return Child(&dialog, name)->geometry(); };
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
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(NextTabStop(Child(&dialog, order[i])), Child(&dialog, order[i + 1])) << order[i];
    for (const char *label : {"lblRed", "lblGreen", "lblBlue", "lblHex"})
        EXPECT_NE(Child<QLabel>(&dialog, label)->buddy(), nullptr) << label;
}

// The highest and the lowest row of an image area in which some pixel is none of the given colours.
std::pair<int, int> InkRows(const QImage &image, const QRect &area, std::initializer_list<QRgb> background)
{
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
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
    for (const int points : {0, 8, 11, 14, 20}) {
        const TApplicationFont applied(ApplicationFontAt(points));
        QCoreApplication::processEvents();
        SCOPED_TRACE(points);
        ExpectTextsShowWhole(dialog);
        const QRect wheel = Child(&dialog, "imgHue")->geometry();
        const QRect triangle = Child(&dialog, "IntSatSelect")->geometry();
        EXPECT_EQ(wheel.size(), QSize(300, 300));
        EXPECT_EQ(triangle.size(), QSize(128, 128));
        // The markers go where the pictures go: on the ring at hue 155, on the triangle's white corner.
        EXPECT_EQ(Child(&dialog, "imgHueTag")->pos(),
            wheel.topLeft() + QPoint(150, 150) + HueMarkerOffset(155, 135) - QPoint(4, 4));
        EXPECT_EQ(Child(&dialog, "imgIntTag")->pos(), triangle.topLeft() + QPoint(120, 120));

        const QWidget *client = Child(&dialog, "pnlClient");
        const QRect title(0, 0, client->x() + client->width(), client->y());
        const QRgb band = syslook::InactiveCaption().rgb();
        const QRgb shadow = syslook::ButtonShadow(dialog.palette()).rgb();
        const auto [top, bottom] = InkRows(Grab(&dialog), title, {band, shadow, qRgb(0, 0, 0)});
        const QRect tight = dialog.fontMetrics().tightBoundingRect(dialog.windowTitle());
        EXPECT_GE(bottom - top + 1, tight.height()) << "the title is cut";
    }
}

TEST_F(ColorSelectorShown, PaintsItsOwnFrameAndTitleBand)
{
    const int fx = syslook::SizingFrameWidth;
    const int fy = syslook::SizingFrameHeight;
    const int cap = syslook::CaptionHeight;
    const QImage frame = Grab(&dialog);
    const int w = frame.width();
    const int h = frame.height();
    EXPECT_EQ(QSize(w, h), QSize(481 + 2 * fx, 337 + 2 * fy + cap));
    const QRgb shadow = syslook::ButtonShadow(dialog.palette()).rgb();
    for (const QPoint p :
        {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0)})
        EXPECT_EQ(frame.pixel(p), shadow) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(1, 1), QPoint(fx - 1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, h - 2),
             QPoint(fx + 1, fy + 1), QPoint(w - fx - 2, fy + cap - 1)})
        EXPECT_EQ(frame.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();

    const QPoint inBand(w - fx - 5, fy + cap / 2);
    Activate();
    EXPECT_TRUE(dialog.Active());
    EXPECT_EQ(Grab(&dialog).pixel(inBand), syslook::ActiveCaption().rgb());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(dialog.Active());
    EXPECT_EQ(Grab(&dialog).pixel(inBand), syslook::InactiveCaption().rgb());
}

TEST_F(ColorSelectorShown, LabelsStandOnTheBaselineOfTheirReadouts)
{
    dialog.LoadColor(MakeColor15(11, 11, 11)); // digits without descenders in every readout
    // Neither a text cursor nor an accelerator's underline may reach below the baseline.
    btnOK->setFocus();
    for (const char *label : {"lblRed", "lblGreen", "lblBlue", "lblHex"})
        Find<QLabel>(label)->setText(Find<QLabel>(label)->text().remove('&'));
    const QImage image = Grab(client);
    const QRgb black = qRgb(0, 0, 0);
    for (const auto &[label, readout] : {std::pair("lblRed", "edtRed"), std::pair("lblGreen", "edtGreen"),
             std::pair("lblBlue", "edtBlue"), std::pair("lblHex", "edtHex")}) {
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
    for (const QPoint p : {QPoint(0, 0), QPoint(86, 0), QPoint(0, 119), QPoint(86, 119), QPoint(40, 0)})
        EXPECT_EQ(image.pixel(p), shadow) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(43, 60), qRgb(0, 0, 0));
    EXPECT_EQ(Readouts(dialog), QStringList({"0", "0", "0", "0"}));
}
