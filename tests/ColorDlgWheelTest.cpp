// The colour selector's hue wheel and intensity-saturation triangle: presses and markers, keys, the
// focus frame, and one announcement for each change.

#include "ColorDlgFixture.h"

#include "colour/WheelGeometry.h"
#include "dialogs/ColorDlg.h"
#include "widgets/IntSatSelect.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

// Checks the colour selector's hue wheel and intensity-saturation triangle through real mouse
// presses, key clicks and screen grabs on the shown dialog. Each test starts from the fixture's
// loaded colour with hue 0, then reads the result back through the dialog's hue, result colour,
// readouts, marker positions and focus widget. A QSignalSpy on WorkingColorChanged counts
// announcements, so every press or key that changes the colour must emit exactly once, and a no-op
// must emit nothing.
TEST_F(ColorSelectorShown, PressOnTheWheelChangesTheHueAndFocusesOK)
{
    // The readout field starts with the focus, so the later check proves that the press moved it
    // to OK.
    EXPECT_EQ(QApplication::focusWidget(), Find("edtRed"));
    QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(0, 150));
    EXPECT_EQ(dialog.SelHue(), 92);
    // The four readouts must follow the new hue at once, not on a later event.
    EXPECT_EQ(Readouts(dialog), QStringList({"0", "31", "30", "3FE"}));
    EXPECT_EQ(QApplication::focusWidget(), btnOK);
    EXPECT_EQ(dialog.ResultColor(), 0x3fe);
}

TEST_F(ColorSelectorShown, PressOnTheCurrentHueOnlyMovesTheFocus)
{
    // Counting the triangle's paints shows that choosing the hue it already has does not repaint
    // it.
    PaintCounter paints(triangle);
    QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(299, 156)); // 2.3 degrees below 3 o'clock
    EXPECT_EQ(dialog.SelHue(), 0);
    EXPECT_EQ(paints.paints, 0);
    EXPECT_EQ(QApplication::focusWidget(), btnOK);
    // Only the left button picks a hue, so a right press at the spot that gave hue 92 above leaves
    // 0.
    QTest::mouseClick(imgHue, Qt::RightButton, {}, QPoint(0, 150));
    EXPECT_EQ(dialog.SelHue(), 0);
}

TEST_F(ColorSelectorShown, PressOnAMarkerActsOnWhatLiesUnderIt)
{
    // The hue marker of red lies on the ring at 3 o'clock; a press on it picks the hue there.
    const QPoint onMarker = Find("imgHueTag")->geometry().center();
    // The press goes to whatever child lies under the marker's centre, in that child's own
    // coordinates, so the marker must not take the press itself.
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
    // The marker is 8 by 8 pixels: a black outline with a yellow middle.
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
    // The triangle's marker is checked the same way at its own outline and middle.
    const QPoint intTag = Find("imgIntTag")->pos();
    EXPECT_EQ(image.pixel(intTag + QPoint(3, 0)), black);
    EXPECT_EQ(image.pixel(intTag + QPoint(4, 3)), yellow);
}

struct WheelKey
{
    Qt::Key key;
    int hue;
};

// Runs the one test once for each key in the list below.
class WheelKeys : public ColorSelectorShown, public ::testing::WithParamInterface<WheelKey>
{
};

TEST_P(WheelKeys, StepTheHueAndKeepTheFocus)
{
    // The window is activated first so that the focus set next really lands and hasFocus can hold.
    Activate();
    imgHue->setFocus(Qt::TabFocusReason);
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    QTest::keyClick(imgHue, GetParam().key);
    EXPECT_EQ(dialog.SelHue(), GetParam().hue);
    EXPECT_EQ(triangle->Hue(), GetParam().hue);
    const QPoint centre(8 + 150, 5 + 150);
    // The marker's centre sits at radius 135 along the hue, and subtracting 4 in each direction
    // gives its top-left corner, since it is 8 pixels wide.
    EXPECT_EQ(Find("imgHueTag")->pos(), centre + HueMarkerOffset(qint16(GetParam().hue), 135) - QPoint(4, 4));
    EXPECT_TRUE(imgHue->hasFocus());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

// Hues wrap in a range of 186 steps: Left from 0 gives 185, and PageDown, a step of 10, gives 176.
INSTANTIATE_TEST_SUITE_P(Keys, WheelKeys,
    ::testing::Values(WheelKey {Qt::Key_Right, 1}, WheelKey {Qt::Key_Left, 185},
        WheelKey {Qt::Key_PageUp, 10}, WheelKey {Qt::Key_PageDown, 176}));

TEST_F(ColorSelectorShown, TriangleArrowsMoveTheLevelsAndKeepTheFocus)
{
    Activate();
    triangle->setFocus(Qt::TabFocusReason);
    const QPoint tag = Find("imgIntTag")->pos();
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    QTest::keyClick(triangle, Qt::Key_Up); // red 31 becomes red 30
    EXPECT_EQ(dialog.ResultColor(), MakeColor15(30, 0, 0));
    // Each step of one level moves the marker 4 pixels.
    EXPECT_EQ(Find("imgIntTag")->pos(), tag - QPoint(0, 4));
    QTest::keyClick(triangle, Qt::Key_Right);
    EXPECT_EQ(triangle->Saturation(), 1);
    // Saturation moves the marker 4 pixels to the right, from where Up left it.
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
    // Focus draws a light grey frame over the wheel's whole rectangle.
    ExpectFocusFrame(Grab(imgHue), before, imgHue->rect(), qRgb(192, 192, 192));
    btnOK->setFocus();
    // Moving the focus away must restore every pixel.
    EXPECT_EQ(Grab(imgHue), before);
}

TEST_F(ColorSelectorShown, AnnouncesTheColorOnceForEachChange)
{
    QSignalSpy changes(&dialog, &TdlgColorSelect::WorkingColorChanged);
    // Loading the colour already shown must not announce anything.
    dialog.LoadColor(0x7c00);
    EXPECT_EQ(changes.size(), 0) << "the same colour again";
    dialog.LoadColor(MakeColor15(3, 9, 27)); // hue, intensity and saturation all change
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<Color15>(), MakeColor15(3, 9, 27));
    QTest::mouseClick(imgHue, Qt::LeftButton, {}, QPoint(0, 150));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1][0].value<Color15>(), dialog.ResultColor());
    // A press at the triangle's left edge must announce once, with the colour the dialog now
    // returns.
    QTest::mouseClick(triangle, Qt::LeftButton, {}, QPoint(0, 127));
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[2][0].value<Color15>(), dialog.ResultColor());
}
