/*
 * Checks the 15-bit colour helpers: how each channel scales to a display colour, the hue circle
 * that HueToRGB walks and RGBToHue reads back, the error for a triple RGBToHue cannot place, and
 * the wheel DrawHueWheel paints. The circle is tested at its corners, past both ends, and step by
 * step as a round trip. The wheel is tested by sampling every sector and by scanning each pixel
 * outside the ring.
 */
#include "base/TintError.h"
#include "colour/Color15bit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tint;

// A 5-bit channel times 8 gives its display value, so 31 gives 248 and 16 gives 128; bit 15 makes
// no difference.
TEST(Color15, DisplayColorIsEightTimesEachChannel)
{
    EXPECT_EQ(Color15ToColor(0x7fff), qRgb(248, 248, 248));
    EXPECT_EQ(Color15ToColor(0x8000 | MakeColor15(1, 2, 3)), qRgb(8, 16, 24));
    EXPECT_EQ(RGB5ToColor(31, 0, 16), qRgb(248, 0, 128));
}

struct HueCase
{
    int step;
    RGB5 rgb;
};

void PrintTo(const HueCase &c, std::ostream *out)
{
    *out << "step " << c.step;
}

class HueToRGBCases : public ::testing::TestWithParam<HueCase>
{
};

TEST_P(HueToRGBCases, GivesTheCirclesTriple)
{
    EXPECT_EQ(HueToRGB(qint16(GetParam().step)), GetParam().rgb);
}

// Corners lie 31 steps apart, 185 equals -1 and 186 equals 0, so the circle wraps every 186 steps
// either way. 434 is 62 after two turns, -32768 is 176 turns below -32, and 32767 is 176 turns
// above 31.
INSTANTIATE_TEST_SUITE_P(LandmarksAndWrapAround, HueToRGBCases,
    ::testing::Values(HueCase {0, {31, 0, 0}}, HueCase {30, {31, 30, 0}}, HueCase {31, {31, 31, 0}},
        HueCase {62, {0, 31, 0}}, HueCase {93, {0, 31, 31}}, HueCase {124, {0, 0, 31}},
        HueCase {155, {31, 0, 31}}, HueCase {185, {31, 0, 1}}, HueCase {-1, {31, 0, 1}},
        HueCase {186, {31, 0, 0}}, HueCase {-31, {31, 0, 31}}, HueCase {-32, {30, 0, 31}},
        HueCase {372 + 62, {0, 31, 0}}, HueCase {-32768, {30, 0, 31}}, HueCase {32767, {31, 31, 0}}));

TEST(RGBToHue, ReadsTheFirstFullChannelAndItsNeighbours)
{
    struct Case
    {
        quint8 r, g, b;
        int hue;
    };
    const Case cases[] = {
        {31, 31, 31, 155},
        {31, 31, 0, 31},
        {31, 5, 0, 5},
        {31, 5, 3, 183},
        {0, 31, 0, 62},
        {7, 31, 9, 55},
        {0, 31, 9, 71},
        {0, 3, 31, 121},
        {4, 0, 31, 128},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RGBToHue(c.r, c.g, c.b), c.hue) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST(RGBToHue, InvertsHueToRGBAroundTheWholeCircle)
{
    for (int h = 0; h < HueSteps; ++h) {
        const RGB5 c = HueToRGB(qint16(h));
        EXPECT_EQ(RGBToHue(c.r, c.g, c.b), h);
    }
}

TEST(RGBToHue, RejectsATripleWithoutAFullChannel)
{
    // Neither triple has a channel at 31, so all zero and all 30 must both throw with this
    // message. Reaching ADD_FAILURE means nothing was thrown.
    for (const RGB5 c : {RGB5 {0, 0, 0}, RGB5 {30, 30, 30}}) {
        try {
            RGBToHue(c.r, c.g, c.b);
            ADD_FAILURE() << "no error";
        } catch (const TintError &e) {
            EXPECT_EQ(e.message(), "No maximum specified in RGBToHue");
        }
    }
}

TEST(HueWheel, RingShowsEachHueInItsSectorAndBackgroundElsewhere)
{
    constexpr int R = 150;
    constexpr int M = 30;
    const QRgb background = qRgb(1, 2, 3);
    const QRgb untouched = qRgb(200, 100, 50);
    QImage image(2 * R + 10, 2 * R + 10, QImage::Format_RGB32);
    image.fill(untouched);
    {
        QPainter painter(&image);
        DrawHueWheel(painter, R, M, background);
    }

    // The sector from step i to step i + 1 shows hue i, and the first one hue 185.
    for (int i = 0; i < HueSteps; ++i) {
        // The middle angle of sector i. The three radii sample the ring near its inner edge, its
        // middle and its outer edge, rounded down to pixels.
        const double a = (i + 0.5) * 2 * std::numbers::pi / HueSteps;
        for (const double radius : {123.0, 135.0, 147.0}) {
            const int x = int(std::floor(R + radius * std::cos(a)));
            const int y = int(std::floor(R + radius * std::sin(a)));
            EXPECT_EQ(image.pixel(x, y), HueToColor(qint16(i == 0 ? 185 : i)))
                << "sector " << i << " radius " << radius;
        }
    }
    // Pixels at or past 2R lie outside the wheel's square and stay untouched. Inside it, every
    // pixel nearer than 119 or farther than 151 from the centre is background, which leaves a
    // pixel of slack around the ring from R - M = 120 to R = 150.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x + 0.5 - R, y + 0.5 - R);
            const QRgb p = image.pixel(x, y);
            if (x >= 2 * R || y >= 2 * R) {
                ASSERT_EQ(p, untouched) << x << "," << y;
            } else if (d < 119 || d > 151) {
                ASSERT_EQ(p, background) << x << "," << y;
            }
        }
    }
}
