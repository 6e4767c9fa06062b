#include "colour/WheelGeometry.h"

#include <gtest/gtest.h>

using namespace tint;

TEST(PointToHue, OnlyTheDirectionFromTheCentreCounts)
{
    struct Case
    {
        int x, y, hue;
    };
    const Case cases[] = {
        {150, 150, 45}, // the centre counts as straight down
        {150, 0, 139}, // straight up: Round(46.5) is 46
        {150, 299, 45}, // straight down
        {299, 150, 185}, // right
        {0, 150, 92}, // left
        {160, 150, 185}, // right, inside the ring
        {400, 150, 185}, // right, outside the image
        {300, 0, 162}, // up and right: 45 degrees is 23.25 steps
        {0, 300, 69}, // down and left: 225 degrees
        {151, 300, 45}, // just right of straight down: 270.38 degrees
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointToHue(150, c.x, c.y), c.hue) << c.x << "," << c.y;
}

TEST(HueMarkerOffset, StartsEachStepOnTheCircleClockwiseFromThreeOClock)
{
    EXPECT_EQ(HueMarkerOffset(0, 135), QPoint(135, 0));
    EXPECT_EQ(HueMarkerOffset(93, 135), QPoint(-135, 0));
    EXPECT_EQ(HueMarkerOffset(20, 135), QPoint(105, 84));
}

TEST(DecomposeColor15, SplitsIntoHueIntensityAndSaturation)
{
    struct Case
    {
        Color15 color;
        int hue, intensity, saturation;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0},
        {0x7fff, 155, 31, 31},
        {0x8000 | 0x7fff, 155, 31, 31}, // bit 15 is ignored
        {MakeColor15(31, 0, 0), 0, 31, 0},
        {MakeColor15(10, 20, 5), 52, 20, 5}, // stretched to (10, 31, 0)
        {MakeColor15(0, 0, 1), 124, 1, 0},
    };
    for (const Case &c : cases) {
        const THueIntSat s = DecomposeColor15(c.color);
        EXPECT_EQ(s.Hue, c.hue) << std::hex << c.color;
        EXPECT_EQ(s.Intensity, c.intensity) << std::hex << c.color;
        EXPECT_EQ(s.Saturation, c.saturation) << std::hex << c.color;
    }
}
