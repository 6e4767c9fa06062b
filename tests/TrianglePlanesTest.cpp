#include "colour/TrianglePlanes.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tint;

TEST(TriangleChannel, FollowsTheRowsFromHueToNearGrey)
{
    struct Case
    {
        int level, x, y, height, value;
    };
    const Case cases[] = {
        {31, 0, 0, 128, 0}, // the apex is black
        {31, 0, 127, 128, 246}, // the bottom-left pixel of a full channel
        {31, 127, 127, 128, 254},
        {0, 127, 127, 128, 252}, // the diagonal stops one step short of the grey 254
        {0, 0, 127, 128, 0}, {16, 10, 20, 128, 30}, // 29.52
        {31, 599, 599, 600, 255}, // 255.56 would round to 256: clamped
    };
    for (const Case &c : cases)
        EXPECT_EQ(TriangleChannel(c.level, c.x, c.y, c.height), c.value)
            << c.level << " at " << c.x << "," << c.y << " of " << c.height;
}

// Every pixel of every hue, painted from the cached planes, against the channel formula itself.
class TrianglePlanesSizes : public ::testing::TestWithParam<QSize>
{
};

TEST_P(TrianglePlanesSizes, PaintsEveryHueAsThePixelFormulaSays)
{
    const QSize size = GetParam();
    const QRgb background = qRgb(7, 8, 9);
    TTrianglePlanes planes(size);
    QImage image(size, QImage::Format_RGB32);
    for (int hue = 0; hue < HueSteps; hue += 5) {
        planes.Render(image, qint16(hue), background);
        const RGB5 full = HueToRGB(qint16(hue));
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb expected = x > y ? background
                                            : qRgb(TriangleChannel(full.r, x, y, size.height()),
                                                TriangleChannel(full.g, x, y, size.height()),
                                                TriangleChannel(full.b, x, y, size.height()));
                ASSERT_EQ(image.pixel(x, y), expected) << "hue " << hue << " at " << x << "," << y;
            }
        }
    }
}

// The control's size, one narrower than tall (rows clipped at the width), and one wider.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TrianglePlanesSizes, ::testing::Values(QSize(128, 128), QSize(40, 100), QSize(90, 30)));
