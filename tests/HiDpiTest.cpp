// Runs in a process of its own at QT_SCALE_FACTOR 2 (see GuiTestMain.cpp), so that every window has a
// device pixel ratio of 2 and a grab returns device pixels.

#include "GuiTestSupport.h"

#include "colour/TrianglePlanes.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RangeDlg.h"
#include "widgets/HuePreview.h"
#include "widgets/IntSatSelect.h"
#include "widgets/PaintBox.h"

#include <QComboBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// The picture a widget paints at one device pixel per logical pixel.
QImage AtScaleOne(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    widget->render(&image);
    return image;
}

} // namespace

TEST(HiDpi, RunsAtScaleTwo)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.devicePixelRatioF(), 2.0);
}

TEST(HiDpi, TheStripIsItsScaleOnePictureWithEveryPixelDoubled)
{
    TdlgRange dialog;
    THueValue hue;
    for (int i = 0; i < 32; ++i)
        hue.Colors[std::size_t(i)] = MakeColor15(i, 31 - i, (i * 7) % 32);
    dialog.SetWorkingHue(hue);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *strip = Child(&dialog, "imgSpread");
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(45, 30));
    SendMouseMove(strip, QPoint(95, 30), Qt::LeftButton);

    const QImage device = Grab(strip);
    const QImage logical = AtScaleOne(strip);
    ASSERT_EQ(device.size(), QSize(640, 98));
    // The bevels are lines two device pixels wide, whole along every swatch: (30, 10) is black.
    EXPECT_EQ(device.pixel(60, 20), qRgb(0, 0, 0));
    EXPECT_EQ(device.pixel(61, 21), qRgb(0, 0, 0));
    EXPECT_EQ(device.pixel(79, 23), qRgb(255, 255, 255));
    int wrong = 0;
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x)
            wrong += device.pixel(x, y) != logical.pixel(x / 2, y / 2);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(HiDpi, TheTriangleAndTheWheelArePaintedAtDeviceResolution)
{
    TdlgColorSelect dialog;
    dialog.LoadColor(0x7c00);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // The triangle is worked out for 256 x 256 pixels, not scaled up from 128 x 128.
    const QImage triangle = Grab(Child(&dialog, "IntSatSelect"));
    ASSERT_EQ(triangle.size(), QSize(256, 256));
    QImage expected(256, 256, QImage::Format_RGB32);
    TTrianglePlanes(expected.size()).Render(expected, 0, qRgb(0, 0, 0));
    EXPECT_EQ(triangle, expected);
    EXPECT_EQ(qRed(triangle.pixel(0, 254)), 246);
    EXPECT_EQ(qRed(triangle.pixel(0, 255)), 247);

    // The wheel is the one of radius 300 and ring width 60.
    const QImage wheel = Grab(Child(&dialog, "imgHue"));
    ASSERT_EQ(wheel.size(), QSize(600, 600));
    QImage ring(600, 600, QImage::Format_RGB32);
    QPainter painter(&ring);
    DrawHueWheel(painter, 300, 60, qRgb(0, 0, 0));
    painter.end();
    EXPECT_EQ(wheel, ring);
}

TEST(HiDpi, ThePreviewsSamplesAreTheirScaleOnePictureWithEveryPixelDoubled)
{
    TfrmPreview preview;
    THueValue hue;
    for (int i = 0; i < 32; ++i)
        hue.Colors[std::size_t(i)] = MakeColor15(i, i / 2, 31 - i);
    preview.SetHue(hue);
    Child<QComboBox>(&preview, "cmbBackground")->setCurrentIndex(2);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));

    // Nearest neighbour at the device's scale too: nothing blends two levels or a level and the
    // background.
    auto *samples = Child<THuePreview>(&preview, "imgSamples");
    const QImage device = Grab(samples);
    const QImage logical = AtScaleOne(samples);
    ASSERT_EQ(device.size(), samples->size() * 2);
    int wrong = 0;
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x)
            wrong += device.pixel(x, y) != logical.pixel(x / 2, y / 2);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(HiDpi, ThePreviewOpensAtASizeThatShowsTheSamplesWhole)
{
    TfrmPreview preview;
    THueValue hue;
    for (int i = 0; i < 32; ++i)
        hue.Colors[std::size_t(i)] = MakeColor15(i, i, i);
    preview.SetHue(hue);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QCoreApplication::processEvents();
    auto *box = Child<QScrollArea>(&preview, "sbxSamples");
    auto *samples = Child<THuePreview>(&preview, "imgSamples");
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
    for (const auto s : {THuePreview::Sphere, THuePreview::Cloth, THuePreview::Sign}) {
        const QRect inView = QRect(
            samples->mapTo(box->viewport(), samples->SampleRect(s).topLeft()), samples->SampleRect(s).size());
        EXPECT_TRUE(box->viewport()->rect().contains(inView)) << s;
    }
    EXPECT_TRUE(preview.screen()->availableGeometry().contains(preview.frameGeometry()));
}
