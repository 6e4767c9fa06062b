#include "TestFiles.h"

#include "base/Progress.h"
#include "colour/PictureLevels.h"
#include "exchange/PictureFile.h"
#include "fileio/FileChecks.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// 32 different colours, no two alike.
TRamp Colors(int seed)
{
    TRamp colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = MakeColor15(i, (i * 7 + seed) % 32, (31 - i + seed) % 32);
    return colors;
}

// The 32 greys 0, 8, ..., 248 from left to right, `width` pixels each, `height` rows.
QImage GreyRamp(int width, int height)
{
    QImage picture(32 * width, height, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x) {
        const int grey = x / width * 8;
        for (int y = 0; y < height; ++y)
            picture.setPixel(x, y, qRgb(grey, grey, grey));
    }
    return picture;
}

QImage Painted(const QImage &picture, const TRamp &colors)
{
    const TShadeField field = PictureField(picture);
    QImage image(field.width, field.height, QImage::Format_ARGB32);
    PaintField(field, ShadePalette(colors), image);
    return image;
}

} // namespace

TEST(PictureLevels, TheThirtyTwoGreysShowTheHuesThirtyTwoColorsOneToOne)
{
    const TRamp colors = Colors(3);
    // A small picture, and one large enough to be painted by two threads, with an odd row count.
    for (const QSize stripe : {QSize(3, 2), QSize(32, 1025)}) {
        const QImage image = Painted(GreyRamp(stripe.width(), stripe.height()), colors);
        ASSERT_EQ(image.size(), QSize(32 * stripe.width(), stripe.height()));
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                wrong += image.pixel(x, y) != Color15ToColor(colors[std::size_t(x / stripe.width())]);
        }
        EXPECT_EQ(wrong, 0) << stripe.width() << " x " << stripe.height();
    }
}

TEST(PictureLevels, ALevelIsTheLuminanceDivEightAndFaintPixelsShowTheBackground)
{
    const struct
    {
        QRgb pixel;
        int level;
    } cases[] = {
        {qRgb(0, 0, 0), 0},
        {qRgb(7, 7, 7), 0},
        {qRgb(8, 8, 8), 1},
        {qRgb(247, 247, 247), 30},
        {qRgb(255, 255, 255), 31},
        // qGray weighs green most and blue least: (r * 11 + g * 16 + b * 5) / 32.
        {qRgb(255, 0, 0), 87 / 8},
        {qRgb(0, 255, 0), 127 / 8},
        {qRgb(0, 0, 255), 39 / 8},
        {qRgba(200, 200, 200, 0), -1},
        {qRgba(200, 200, 200, ShownAlpha - 1), -1},
        {qRgba(200, 200, 200, ShownAlpha), 200 / 8},
    };
    for (const auto &c : cases) {
        QImage picture(1, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, c.pixel);
        EXPECT_EQ(PictureField(picture).Level(0, 0), c.level) << std::hex << c.pixel;
        // The same whatever the picture's pixel format (a premultiplied one keeps partial alpha's
        // colours only roughly).
        if (qAlpha(c.pixel) == 255) {
            EXPECT_EQ(PictureField(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)).Level(0, 0),
                c.level)
                << std::hex << c.pixel;
        }
        const QRgb painted = Painted(picture, Colors(1)).pixel(0, 0);
        EXPECT_EQ(painted, c.level < 0 ? 0 : Color15ToColor(Colors(1)[std::size_t(c.level)]));
    }
}

TEST(PictureLevels, APictureHasColorWhenAShownPixelIsNotGrey)
{
    const struct
    {
        const char *what;
        QRgb odd;
        bool color;
    } cases[] = {
        {"all grey", qRgb(90, 90, 90), false},
        {"one red pixel", qRgb(91, 90, 90), true},
        {"one blue pixel", qRgb(90, 90, 91), true},
        {"a coloured pixel that is not shown", qRgba(255, 0, 0, ShownAlpha - 1), false},
    };
    for (const auto &c : cases) {
        QImage picture = GreyRamp(2, 3).convertToFormat(QImage::Format_ARGB32);
        picture.setPixel(40, 2, c.odd);
        EXPECT_EQ(PictureHasColor(picture), c.color) << c.what;
    }
}

TEST(PictureLevels, ALineOverThirtyTwoStripesGivesTheirColors)
{
    // Flat vertical stripes 5 pixels wide in colours that are no greys, with a grey border row that
    // the 3 x 3 means must not reach.
    std::array<QRgb, ShadeLevels> stripes {};
    QImage picture(32 * 5, 12, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    for (int i = 0; i < ShadeLevels; ++i) {
        stripes[std::size_t(i)] = qRgb(i * 8 + 3, 255 - i * 5, (i * 37) % 256);
        for (int y = 1; y < 11; ++y) {
            for (int x = 5 * i; x < 5 * i + 5; ++x)
                picture.setPixel(x, y, stripes[std::size_t(i)]);
        }
    }
    std::array<QRgb, ShadeLevels> reversed = stripes;
    std::reverse(reversed.begin(), reversed.end());
    const struct
    {
        const char *what;
        QPointF from;
        QPointF to;
        const std::array<QRgb, ShadeLevels> &expected;
    } lines[] = {
        {"left to right", {2.5, 5.5}, {157.5, 5.5}, stripes},
        {"right to left", {157.5, 5.5}, {2.5, 5.5}, reversed},
        {"slanting down", {2.2, 2.5}, {157.2, 9.5}, stripes},
    };
    for (const auto &l : lines)
        EXPECT_EQ(SampleLine(picture, l.from, l.to), l.expected) << l.what;
}

TEST(PictureLevels, ASampleIsTheMeanOfTheShownPixelsAroundItClippedToThePicture)
{
    QImage picture(3, 3, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 0));
    picture.setPixel(0, 0, qRgb(30, 60, 90));
    picture.setPixel(1, 0, qRgb(31, 60, 90));
    picture.setPixel(2, 2, qRgba(255, 255, 255, 0));
    // At the corner: (0,0), (1,0), (0,1), (1,1); the reds sum to 61, a quarter of it 15.25.
    EXPECT_EQ(SampleLine(picture, {0, 0}, {0, 0})[0], qRgb(15, 30, 45));
    // In the middle the transparent pixel is left out: 8 pixels count.
    EXPECT_EQ(SampleLine(picture, {1.5, 1.5}, {1.5, 1.5})[0], qRgb(8, 15, 22));
    // All of them, when none is shown; 2.5 rounds to the even 2.
    QImage clear(1, 2, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(5, 0, 0, 0));
    clear.setPixel(0, 1, qRgba(0, 0, 0, 0));
    EXPECT_EQ(SampleLine(clear, {0, 0}, {0, 1})[31], qRgb(2, 0, 0));
    // A point outside is taken to the nearest edge.
    EXPECT_EQ(SampleLine(picture, {-40, -9}, {-40, -9})[0], qRgb(15, 30, 45));
}

TEST(PictureFile, ASheetPutsThePictureInEachHueSideBySideAndKeepsItsTransparency)
{
    QImage picture = GreyRamp(1, 2).convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(5, 1, qRgba(40, 40, 40, 0));
    const QList<THueValue> hues {{Colors(1), "a"}, {Colors(2), "b"}, {Colors(3), "c"}};
    const QImage sheet = ColoredPicture(picture, hues);
    ASSERT_EQ(sheet.size(), QSize(96, 2));
    for (int h = 0; h < 3; ++h) {
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(sheet.pixel(32 * h + x, 0), Color15ToColor(hues[h].Colors[std::size_t(x)]));
            EXPECT_EQ(qAlpha(sheet.pixel(32 * h + x, 1)), x == 5 ? 0 : 255);
        }
    }
    // Without a transparent pixel the sheet needs no alpha.
    EXPECT_FALSE(ColoredPicture(GreyRamp(1, 1), hues).hasAlphaChannel());
    EXPECT_EQ(
        ThrownMessage([&] { ColoredPicture(picture, {}); }), "There are no hues to colour the picture with");
}

TEST(PictureFile, APictureIsReadInAnyFormatQtReadsOrRefusedWithTheReason)
{
    ScratchDir dir;
    const QImage picture = GreyRamp(2, 3);
    for (const char *format : {"png", "bmp"}) {
        const QString path = dir.Path(QStringLiteral("ramp.") + format);
        ASSERT_TRUE(picture.save(path, format));
        EXPECT_EQ(ReadPicture(path).convertToFormat(QImage::Format_RGB32), picture) << format;
    }
    SavePicturePng(picture, dir.Path("saved.png"));
    EXPECT_EQ(ReadPicture(dir.Path("saved.png")).convertToFormat(QImage::Format_RGB32), picture);
    WriteAll(dir.Path("words.png"), "no picture at all");
    EXPECT_TRUE(ThrownMessage([&] {
        ReadPicture(dir.Path("words.png"));
    }).startsWith("Cannot read picture " + dir.Path("words.png") + ": "));
    EXPECT_EQ(ThrownMessage([&] { ReadPicture(dir.Path("gone.png")); }),
        "Cannot open file " + dir.Path("gone.png") + ": No such file or directory");
}

// A cancel that comes once the first piece of a large picture is read stops the read before the next
// piece, and so before anything is decoded: no picture comes back, and the file reads whole afterwards.
TEST(PictureFile, ACancelAfterTheFirstPieceStopsTheReadBeforeAnythingIsDecoded)
{
    ScratchDir dir;
    const QString path = dir.Path("large.bmp");
    QImage picture(4096, 1536, QImage::Format_RGB888); // about 18 MiB of pixels, kept as they are
    picture.fill(qRgb(96, 96, 96));
    ASSERT_TRUE(picture.save(path, "bmp"));
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 4 * ReadPieceBytes);
    // The cancel comes from another thread, which a busy machine may hold back past the read's last
    // piece; a read that has finished by then is whole, and the cancel is tried again.
    constexpr int Tries = 5;
    int stopped = 0;
    for (int attempt = 0; attempt < Tries && stopped == 0; ++attempt) {
        TProgress progress;
        TCancelAt cancel(progress, ReadPieceBytes);
        try {
            EXPECT_EQ(ReadPicture(path, &progress).size(), picture.size());
        } catch (const TintCancelled &) {
            ++stopped;
            EXPECT_EQ(progress.Total, 2 * size);
            EXPECT_LT(progress.Done, size) << "stopped while reading, before the decoding counted";
            EXPECT_EQ(progress.Done % ReadPieceBytes, 0) << "stopped between two pieces";
        }
    }
    EXPECT_EQ(stopped, 1) << "the read never stopped";

    TProgress whole;
    EXPECT_EQ(ReadPicture(path, &whole).convertToFormat(QImage::Format_RGB888), picture);
    EXPECT_EQ(whole.Total, 2 * size);
    EXPECT_EQ(whole.Done, whole.Total);
}
