/*
 * Exports three hues as a swatch sheet and checks the decoded PNG. Each hue is one 16-pixel row:
 * an 80-pixel number column, a 140-pixel name column, then 32 swatches of 16 pixels each. The
 * tests also check the messages for an empty list and for one hue past SheetMaxHues.
 */
#include "TestFiles.h"

#include "exchange/PaletteExchange.h"
#include "exchange/PaletteImage.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// Whether any pixel of the rectangle is darker than mid-grey: drawn text.
bool HasInk(const QImage &image, const QRect &rect)
{
    // Both bounds are inclusive, since QRect's right() and bottom() are its last pixel, not one
    // past it.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(SwatchSheet, OneRowPerHueWithNumberNameAndSwatches)
{
    // Each colour is MakeColor15(i, h * 10, 31 - i), so every swatch of every row differs from its
    // neighbours and a misplaced swatch shows.
    QList<THueValue> hues(3);
    for (int h = 0; h < 3; ++h) {
        for (int i = 0; i < ColorsPerHue; ++i)
            hues[h].Colors[std::size_t(i)] = MakeColor15(i, h * 10, 31 - i);
    }
    hues[0].Name = QStringLiteral("Sunset");
    const QImage sheet = QImage::fromData(ExportPalette(TPaletteFormat::Sheet, hues, 26, {}), "png");
    // 80 + 140 + 32 * 16 = 732 pixels wide and 3 * 16 = 48 high.
    ASSERT_EQ(sheet.size(), QSize(80 + 140 + 32 * 16, 3 * 16));
    for (int h = 0; h < 3; ++h) {
        for (const int i : {0, 17, 31}) {
            const QRgb expected = Color15ToColor(hues[h].Colors[std::size_t(i)]);
            // Swatch i of row h starts at x = 220 + 16 * i; for i = 17 that covers x 492 to 507,
            // checked at both corners.
            EXPECT_EQ(sheet.pixel(220 + 16 * i, 16 * h), expected);
            EXPECT_EQ(sheet.pixel(220 + 16 * i + 15, 16 * h + 15), expected);
        }
        EXPECT_TRUE(HasInk(sheet, QRect(0, 16 * h, 80, 16))) << "number of row " << h;
    }
    EXPECT_TRUE(HasInk(sheet, QRect(80, 0, 140, 16)));
    // Rows 1 and 2 of the name column, y 16 to 47, stay blank because only hue 0 has a name.
    EXPECT_FALSE(HasInk(sheet, QRect(80, 16, 140, 32))); // the unnamed hues
}

TEST(SwatchSheet, RefusesNoHuesAndMoreThanItShows)
{
    EXPECT_EQ(ThrownMessage([] { ExportPalette(TPaletteFormat::Sheet, {}, 0, {}); }),
        "There are no hues to export");
    const QList<THueValue> many(SheetMaxHues + 1);
    EXPECT_EQ(ThrownMessage([&] { ExportPalette(TPaletteFormat::Sheet, many, 0, {}); }),
        "A swatch sheet shows at most 2000 hues, not 2001");
}
