/*
 * Tests the preview window: its samples widget, lightness plot, status label, picture handling and
 * remembered settings, mostly by grabbing what is on screen and checking each pixel against the
 * display colour of the swatch its shade or grey level picks. The Preview fixture gives the window
 * the rising ramp "Dusk", shows it and looks up its child widgets by object name. Changes are
 * drawn at most once a frame, so WaitForTheFrame runs before a change whose drawing is checked at
 * once. PreviewPicture adds a scratch folder for saved pictures and closes any picture after each
 * test.
 */
#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/Hues.h"
#include "colour/OkLab.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RangeDlg.h"
#include "exchange/PaletteExchange.h"
#include "platform/ProgressRun.h"
#include "widgets/HuePreview.h"
#include "widgets/LightnessPlot.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace tint;
using namespace tint::test;

namespace {

using Swatches = std::array<Color15, ColorsPerHue>;

// 32 different colours, rising in lightness.
Swatches Ramp()
{
    // Left uninitialised on purpose: the loop writes every one of the 32 swatches. Red rises by
    // one each step, so no two swatches are alike; e.g. swatch 4 is (4, 3, 2) and swatch 5 is (5,
    // 3, 2).
    Swatches colors;
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = MakeColor15(i, i * 3 / 4, i / 2);
    return colors;
}

// Every distinct colour of an image, with alpha forced to opaque, so that a pixel drawn with
// partial or no alpha still compares equal to an opaque display colour.
std::set<QRgb> ColorsOf(const QImage &image)
{
    std::set<QRgb> colors;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colors.insert(image.pixel(x, y) | 0xff000000);
    }
    return colors;
}

// The 8-bit display colours of the swatches as a set; swatches that share a colour give one entry.
std::set<QRgb> DisplayColors(const Swatches &colors)
{
    std::set<QRgb> display;
    for (const Color15 c : colors)
        display.insert(Color15ToColor(c));
    return display;
}

// Members are set up in the order they are declared. The window must come before the Child
// lookups, which search its children by object name as the fixture is built.
class Preview : public ::testing::Test
{
protected:
    // The hue is set before the window is shown, so the first exposed frame already has colours.
    // An ASSERT failure here ends the test before its body runs.
    void SetUp() override
    {
        preview.SetHue({Ramp(), "Dusk"});
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }

    // Lets the frame after the last redraw run out, so that the next change is drawn at once.
    void WaitForTheFrame()
    {
        // Polls for up to five seconds. The processEvents that follows delivers anything the
        // timer's last tick queued, such as a pending repaint.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tmrFrame->isActive(); }, 5000));
        QCoreApplication::processEvents();
    }

    // Converted to std::string so that EXPECT_EQ can compare it with plain string literals and
    // print both on failure.
    std::string Status() const { return lblMonotonic->text().toStdString(); }

    TfrmPreview preview;
    THuePreview *samples = Child<THuePreview>(&preview, "imgSamples");
    TLightnessPlot *plot = Child<TLightnessPlot>(&preview, "imgLightness");
    QComboBox *cmbBackground = Child<QComboBox>(&preview, "cmbBackground");
    QComboBox *cmbZoom = Child<QComboBox>(&preview, "cmbZoom");
    QLabel *lblMonotonic = Child<QLabel>(&preview, "lblMonotonic");
    QTimer *tmrFrame = Child<QTimer>(&preview, "tmrFrame");
};

} // namespace

// Runs every background with every zoom. Each screen pixel maps to a field pixel by dividing by
// the zoom. A level of -1 is background, which may be any colour except one of the hue's own.
TEST_F(Preview, EverySamplePixelIsTheHueColorOfItsShadeLevelAtEachZoomAndBackground)
{
    const Swatches colors = Ramp();
    const std::set<QRgb> hue = DisplayColors(colors);
    for (int b = 0; b < cmbBackground->count(); ++b) {
        for (int z = 0; z < cmbZoom->count(); ++z) {
            cmbBackground->setCurrentIndex(b);
            cmbZoom->setCurrentIndex(z);
            // Fit shows the samples at the largest whole zoom that fits, still pixel for pixel.
            const int zoom = samples->SampleZoom();
            // With Fit chosen, the comparison on the next line holds whatever the zoom is. Only
            // the whole-zoom check after it then constrains the widget's choice.
            const int chosen = cmbZoom->itemData(z).toInt();
            EXPECT_EQ(zoom, chosen == THuePreview::FitZoom ? zoom : chosen);
            EXPECT_TRUE(zoom == 1 || zoom == 2 || zoom == 4) << zoom;
            const QImage image = Grab(samples);
            for (const auto s : {THuePreview::Sphere, THuePreview::Cloth, THuePreview::Sign}) {
                const QRect rect = samples->SampleRect(s);
                // Each sample field is 80 x 80 of its own pixels, so at zoom 2 the sample takes
                // 160 x 160 screen pixels.
                ASSERT_EQ(rect.size(), QSize(80 * zoom, 80 * zoom));
                const TShadeField &field = samples->Field(s);
                int wrong = 0;
                for (int y = 0; y < rect.height(); ++y) {
                    for (int x = 0; x < rect.width(); ++x) {
                        const QRgb pixel = image.pixel(rect.left() + x, rect.top() + y);
                        // For example, at zoom 4 screen column 7 of the sample is field column 1.
                        const int level = field.Level(x / zoom, y / zoom);
                        const bool right = level >= 0 ? pixel == Color15ToColor(colors[std::size_t(level)])
                                                      : !hue.contains(pixel);
                        wrong += !right;
                    }
                }
                EXPECT_EQ(wrong, 0) << "background " << b << ", zoom " << zoom << ", sample " << s;
            }
        }
    }
}

// The range dialog's WorkingHueChanged signal drives the preview's SetHue. A drag on the spread
// strip and then Fill must reach the preview before OK, while the hue table itself stays byte for
// byte as it was.
TEST_F(Preview, FollowsARangeBuilderDragAndSpreadBeforeOkAndLeavesTheTableAlone)
{
    const THueTable table = TableOf(SoundHueFile(2));
    // A copy of the table's bytes, taken before the dialog runs, to compare with after the reject.
    const QByteArray before(table.Bytes(), qsizetype(table.ByteSize()));
    const THueValue hue = ReadHueValues(table, 9, 1).front();

    TdlgRange dialog;
    dialog.SetWorkingHue(hue);
    QObject::connect(&dialog, &TdlgRange::WorkingHueChanged, &preview, &TfrmPreview::SetHue);
    dialog.show();
    auto *strip = Child(&dialog, "imgSpread");
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(25, 30));
    SendMouseMove(strip, QPoint(265, 30), Qt::LeftButton);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(265, 30));
    // Lets the frame started by the drag run out, so that the change from Fill is drawn at once.
    WaitForTheFrame();
    Child<QPushButton>(&dialog, "btnFill")->click();

    const Swatches working = dialog.WorkingHue().Colors;
    // Without this the checks below could pass with no change at all.
    ASSERT_NE(working, hue.Colors);
    EXPECT_EQ(preview.ShownColors(), working);
    // The plot must show every working colour and none of the old colours that the spread
    // replaced. Old colours still present in the working hue are left out of the second check.
    const std::set<QRgb> shown = ColorsOf(Grab(plot));
    for (const QRgb c : DisplayColors(working))
        EXPECT_TRUE(shown.contains(c)) << std::hex << c;
    for (const QRgb c : DisplayColors(hue.Colors)) {
        if (!DisplayColors(working).contains(c)) {
            EXPECT_FALSE(shown.contains(c)) << std::hex << c << " was spread away";
        }
    }
    // The ball shows the new colour of every level it uses.
    const std::set<QRgb> sampled = ColorsOf(Grab(samples));
    // Levels below zero are the sphere's background and have no swatch.
    for (const qint8 level : samples->Field(THuePreview::Sphere).levels) {
        if (level >= 0) {
            ASSERT_TRUE(sampled.contains(Color15ToColor(working[std::size_t(level)]))) << int(level);
        }
    }

    dialog.reject();
    EXPECT_EQ(QByteArray(table.Bytes(), qsizetype(table.ByteSize())), before);
}

// The selector's working colour is shown at swatch 5 only until it is dropped. The 5-bit red 31
// displays as 248 (31 x 8).
TEST_F(Preview, ShowsTheColorSelectorsPickInPlaceOfOneSwatchUntilItIsDropped)
{
    TdlgColorSelect selector;
    QObject::connect(&selector, &TdlgColorSelect::WorkingColorChanged, &preview,
        [this](Color15 c) { preview.ShowPickedColor(5, c); });
    WaitForTheFrame();
    selector.LoadColor(MakeColor15(31, 0, 0));
    Swatches picked = Ramp();
    picked[5] = MakeColor15(31, 0, 0);
    EXPECT_EQ(preview.ShownColors(), picked);
    EXPECT_TRUE(ColorsOf(Grab(samples)).contains(qRgb(248, 0, 0)));
    // Bright red at 5 is lighter than the dark swatch 6 after it, so the step down is named at 6,
    // not at 5.
    EXPECT_EQ(Status(), "lightness rises from 0 to 31 but falls at 6");

    WaitForTheFrame();
    // Dropping the pick brings back the hue's own swatch 5, and the status and samples follow it.
    preview.DropPickedColor();
    EXPECT_EQ(preview.ShownColors(), Ramp());
    EXPECT_FALSE(ColorsOf(Grab(samples)).contains(qRgb(248, 0, 0)));
    EXPECT_EQ(Status(), "lightness rises from 0 to 31");
}

// The way the ramp runs is taken from its ends; only steps against it are named and drawn in red.
TEST_F(Preview, TheStatusBarSaysWhichWayTheLightnessRunsAndNamesOnlyItsReversals)
{
    // Each case starts from a whole ramp and then overwrites single swatches with the listed
    // changes. The expected status names the direction taken from the two ends, and only the steps
    // that go against it.
    Swatches falling = Ramp();
    std::reverse(falling.begin(), falling.end());
    Swatches flat;
    flat.fill(MakeColor15(9, 20, 3));
    struct Case
    {
        const char *what;
        Swatches colors;
        std::vector<std::pair<int, Color15>> changes;
        const char *status;
        std::vector<int> reversals;
    };
    const Case cases[] = {
        {"a rising ramp", Ramp(), {}, "lightness rises from 0 to 31", {}},
        {"two darker swatches", Ramp(), {{7, Ramp()[3]}, {19, Ramp()[10]}},
            "lightness rises from 0 to 31 but falls at 7, 19", {7, 19}},
        {"a falling ramp", falling, {}, "lightness falls from 0 to 31", {}},
        {"a falling ramp with two lighter swatches", falling, {{7, Ramp()[30]}, {19, Ramp()[20]}},
            "lightness falls from 0 to 31 but rises at 7, 19", {7, 19}},
        {"black at both ends", Ramp(), {{31, 0}}, "lightness ends where it starts and falls at 31", {31}},
        {"one colour throughout", flat, {}, "lightness is the same from 0 to 31", {}},
    };
    for (const Case &c : cases) {
        Swatches colors = c.colors;
        for (const auto &[index, color] : c.changes)
            colors[std::size_t(index)] = color;
        // Each SetHue comes after the last frame has run out, so the grab of the plot below shows
        // this case and not the previous one.
        WaitForTheFrame();
        preview.SetHue({colors, "Dusk"});
        EXPECT_EQ(Status(), c.status) << c.what;
        EXPECT_EQ(plot->Trend(), LightnessTrend(colors)) << c.what;
        EXPECT_EQ(plot->Trend().reversals, c.reversals) << c.what;
        // The marks' red is on screen exactly when there is a reversal to mark.
        EXPECT_EQ(ColorsOf(Grab(plot)).contains(qRgb(214, 39, 40)), !c.reversals.empty()) << c.what;
    }
}

// In a rising ramp, swatches 11 to 14 get Ramp()[9] down to Ramp()[6]. Swatch 11 is then darker
// than 10, and each of 12 to 14 is darker than the one before it. Swatch 15 is Ramp()[15] again,
// which ends the run. In the same way 25 takes Ramp()[23] and 26 takes Ramp()[22], a run of two.
TEST(PreviewIndexLabels, NeverTouchAndNameTheFirstOfEveryRunOfReversals)
{
    // Reversals at 11 to 14 in a rising ramp, and at 25 and 26.
    Swatches colors = Ramp();
    for (int i = 11; i <= 14; ++i)
        colors[std::size_t(i)] = Ramp()[std::size_t(20 - i)];
    colors[25] = Ramp()[23];
    colors[26] = Ramp()[22];
    TLightnessPlot plot;
    plot.SetColors(colors);
    ASSERT_EQ(plot.Trend().reversals, std::vector<int>({11, 12, 13, 14, 25, 26}));
    // At the smallest, preferred and a wide size, labels must never overlap and each must be wide
    // enough for its number. The first reversal of each run and a spread of plain indices must
    // always keep a label.
    for (const QSize size : {plot.minimumSizeHint(), plot.sizeHint(), QSize(1200, 250)}) {
        plot.resize(size);
        const auto labels = plot.IndexLabels();
        std::map<int, bool> shown;
        for (std::size_t a = 0; a < labels.size(); ++a) {
            const auto &label = labels[a];
            // Keyed by index, so a repeated label would overwrite the earlier entry.
            shown[label.index] = label.reversal;
            EXPECT_GE(label.rect.width(),
                QFontMetricsF(plot.font()).horizontalAdvance(QString::number(label.index)))
                << label.index;
            for (std::size_t b = a + 1; b < labels.size(); ++b)
                EXPECT_FALSE(label.rect.intersects(labels[b].rect))
                    << size.width() << ": " << label.index << " and " << labels[b].index;
        }
        for (const int first : {11, 25}) {
            ASSERT_TRUE(shown.contains(first)) << size.width();
            EXPECT_TRUE(shown[first]) << "drawn as a reversal";
        }
        for (const int plain : {0, 4, 8, 20, 31}) {
            ASSERT_TRUE(shown.contains(plain)) << size.width() << ": " << plain;
            EXPECT_FALSE(shown[plain]) << plain;
        }
    }
    // With room enough, every reversal has its number.
    plot.resize(1200, 250);
    const auto labels = plot.IndexLabels();
    for (const int i : plot.Trend().reversals)
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [i](const auto &label) {
            return label.index == i;
        })) << i;
}

// A window never given a hue has no shown colours, reports it in the status label, and keeps the
// plain title.
TEST(PreviewWithoutAHue, ShowsNoColorsAndSaysSo)
{
    TfrmPreview preview;
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // ShownColors tests false here, since no hue was ever set.
    EXPECT_FALSE(preview.ShownColors());
    EXPECT_EQ(Child<QLabel>(&preview, "lblMonotonic")->text(), "No hue: open a hue file");
    EXPECT_EQ(preview.windowTitle(), "Preview");
    // No pixel of the samples or of the plot's ramp is a display colour, black included.
    const auto displayColor
        = [](QRgb c) { return qRed(c) % 8 == 0 && qGreen(c) % 8 == 0 && qBlue(c) % 8 == 0; };
    const std::set<QRgb> sampled = ColorsOf(Grab(Child(&preview, "imgSamples")));
    EXPECT_TRUE(std::none_of(sampled.begin(), sampled.end(), displayColor));
    auto *plot = Child<TLightnessPlot>(&preview, "imgLightness");
    EXPECT_TRUE(plot->Trend().reversals.empty());
    EXPECT_TRUE(plot->IndexLabels().empty());
}

// The preview opened by the F4 action before any file is open is a child of the main window, and
// is the same empty preview.
TEST(PreviewWithoutAHue, IsWhatF4ShowsBeforeAFileIsOpen)
{
    TfrmHues window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Child<QAction>(&window, "actPreview")->trigger();
    auto *preview = window.findChild<TfrmPreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->ShownColors());
    EXPECT_EQ(Child<QLabel>(preview, "lblMonotonic")->text(), "No hue: open a hue file");
}

// Twenty hue changes 3 ms apart come faster than frames. The samples must repaint at most once a
// frame, but the shown colours must follow every change.
TEST_F(Preview, ChangesFromADragAreDrawnAtMostOncePerFrame)
{
    WaitForTheFrame();
    PaintCounter counter(samples);
    Swatches colors = Ramp();
    QElapsedTimer clock;
    clock.start();
    // As a drag delivers them: a change every few milliseconds, more often than frames come.
    for (int k = 0; k < 20; ++k) {
        colors[std::size_t(k)] = MakeColor15(k, 0, 0);
        preview.SetHue({colors, "Dusk"});
        QTest::qWait(3);
    }
    // The shown colours are already the last change, even though painting them is held back.
    EXPECT_EQ(preview.ShownColors(), colors);
    // The last change is drawn when its frame is over.
    WaitForTheFrame();
    QCoreApplication::processEvents();
    const int paints = counter.paints;
    // At most one paint a frame, the first and the last included; a busy machine only stretches the
    // frames. Counted before grabbing, since a grab paints too.
    EXPECT_GE(paints, 1);
    // The bound counts one paint per 16 ms frame plus two for the first and last. For example, if
    // 100 ms have passed since the clock started, at most 8 paints are allowed.
    EXPECT_LE(paints, clock.elapsed() / 16 + 2);
    EXPECT_TRUE(ColorsOf(Grab(samples)).contains(Color15ToColor(colors[19])));
}

// The inner braces destroy the first window before the second is built. The second can only get
// background index 2 (Checkered), zoom index 0 (zoom 1) and the geometry from settings saved under
// PreviewWindow.
TEST(PreviewSettings, PlaceSizeBackgroundAndZoomAreKeptForTheNextWindow)
{
    {
        TfrmPreview preview;
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        Child<QComboBox>(&preview, "cmbBackground")->setCurrentIndex(2);
        Child<QComboBox>(&preview, "cmbZoom")->setCurrentIndex(0);
        preview.setGeometry(QRect(60, 70, 520, 480));
        preview.close();
    }
    TfrmPreview again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    auto *samples = Child<THuePreview>(&again, "imgSamples");
    EXPECT_EQ(samples->Background(), TPreviewBackground::Checkered);
    EXPECT_EQ(samples->Zoom(), 1);
    EXPECT_EQ(again.geometry(), QRect(60, 70, 520, 480));
    QSettings settings;
    EXPECT_TRUE(settings.childGroups().contains("PreviewWindow"));
}

namespace {

// A picture of the 32 greys 0, 8, ..., 248, three pixels each, in rows of the greys and of grey
// 8 i + 7, and a row whose pixels 0 and 50 are transparent; colour: pixel 40 of the last row is red.
QImage GreyPicture(bool color = false)
{
    // Row 1's grey 8 i + 7 still divides by 8 to level i, so rows 0 and 1 show the same swatches.
    // Pixel 40 is in stripe 13, grey 104.
    QImage picture(96, 3, QImage::Format_ARGB32);
    for (int x = 0; x < 96; ++x) {
        const int grey = x / 3 * 8;
        picture.setPixel(x, 0, qRgb(grey, grey, grey));
        picture.setPixel(x, 1, qRgb(grey + 7, grey + 7, grey + 7));
        picture.setPixel(x, 2, x == 0 || x == 50 ? qRgba(grey, grey, grey, 0) : qRgb(grey, grey, grey));
    }
    if (color)
        picture.setPixel(40, 2, qRgb(200, 60, 60));
    return picture;
}

// The preview with a picture; the picture is closed at the end, so that no later window opens it.
class PreviewPicture : public Preview
{
protected:
    void TearDown() override { preview.ClosePicture(); }

    // Uses EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a
    // value. The file format follows the name's suffix.
    QString Save(const QImage &picture, const QString &name)
    {
        const QString path = dir.Path(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    ScratchDir dir;
};

} // namespace

// Picture pixel (px, py) is grey level px / 3. The two transparent pixels of row 2 must show no
// hue colour at any zoom.
TEST_F(PreviewPicture, EveryPixelOfAPictureIsTheHueColorOfItsGreyLevelAtEachZoom)
{
    preview.OpenPicture(Save(GreyPicture(), "grey.png"));
    ASSERT_TRUE(samples->HasPicture());
    EXPECT_FALSE(Child<QLabel>(&preview, "lblPictureNote")->isVisible());
    const Swatches colors = Ramp();
    const std::set<QRgb> hue = DisplayColors(colors);
    for (const int zoom : {1, 2, 4}) {
        cmbZoom->setCurrentIndex(cmbZoom->findData(zoom));
        const QImage image = Grab(samples);
        const QRect rect = samples->PictureRect();
        ASSERT_EQ(rect.size(), QSize(96, 3) * zoom);
        int wrong = 0;
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                const int px = x / zoom;
                const int py = y / zoom;
                const QRgb pixel = image.pixel(rect.left() + x, rect.top() + y);
                const bool clear = py == 2 && (px == 0 || px == 50);
                const bool right
                    = clear ? !hue.contains(pixel) : pixel == Color15ToColor(colors[std::size_t(px / 3)]);
                wrong += !right;
            }
        }
        EXPECT_EQ(wrong, 0) << "zoom " << zoom;
    }
    // Fit: as large as the room allows, its shape kept.
    cmbZoom->setCurrentIndex(cmbZoom->findData(THuePreview::FitZoom));
    const QRect fitted = samples->PictureRect();
    EXPECT_TRUE(samples->rect().contains(fitted));
    EXPECT_GT(fitted.width(), 96);
    // A side off by up to two screen pixels is allowed. Two pixels of width change the ratio by 2
    // / height, so a fitted height of 10 allows 32 ± 6.4.
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), 32.0, 32.0 / fitted.height() * 2);
}

// Column 61 is in stripe 61 / 3 = 20, grey 160, level 20. After the change that swatch shows
// magenta, which proves the picture was painted again. The zoom is read back from the width, since
// the picture is 96 pixels wide.
TEST_F(PreviewPicture, AHueChangePaintsThePictureAgainInTheNewColors)
{
    preview.OpenPicture(Save(GreyPicture(), "grey.png"));
    WaitForTheFrame();
    Swatches colors = Ramp();
    colors[20] = MakeColor15(31, 0, 31);
    preview.SetHue({colors, "Dusk"});
    WaitForTheFrame();
    const QImage image = Grab(samples);
    const QRect rect = samples->PictureRect();
    const int zoom = rect.width() / 96;
    EXPECT_EQ(image.pixel(rect.left() + 61 * zoom, rect.top()), Color15ToColor(colors[20]));
}

// The note shows only while a picture with colour is open. Opening a grey picture or closing the
// picture hides it again.
TEST_F(PreviewPicture, AColorPictureSaysItIsShownAsItsGreyLevels)
{
    preview.OpenPicture(Save(GreyPicture(true), "colour.png"));
    auto *note = Child<QLabel>(&preview, "lblPictureNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Shown as its grey levels.");
    preview.OpenPicture(Save(GreyPicture(), "grey.png"));
    EXPECT_FALSE(note->isVisible());
    preview.OpenPicture(Save(GreyPicture(true), "colour.png"));
    preview.ClosePicture();
    EXPECT_FALSE(note->isVisible());
    EXPECT_FALSE(samples->HasPicture());
}

// Neither a file that is no picture nor a missing file changes the preview. Each throws its
// reason, and the grey picture's path and samples stay.
TEST_F(PreviewPicture, AFileThatIsNoPictureIsRefusedWithItsReasonAndTheShownPictureStays)
{
    const QString grey = Save(GreyPicture(), "grey.png");
    preview.OpenPicture(grey);
    WriteAll(dir.Path("words.png"), "no picture");
    EXPECT_TRUE(ThrownMessage([&] {
        preview.OpenPicture(dir.Path("words.png"));
    }).startsWith("Cannot read picture " + dir.Path("words.png") + ": "));
    EXPECT_EQ(ThrownMessage([&] { preview.OpenPicture(dir.Path("gone.png")); }),
        "Cannot open file " + dir.Path("gone.png") + ": No such file or directory");
    EXPECT_EQ(preview.PicturePath(), grey);
    EXPECT_TRUE(samples->HasPicture());
}

// A picture whose pixels would take more than the limit is refused before they are decoded, with the
// limit named, and the shown picture stays.
TEST_F(PreviewPicture, APictureOverTheLimitIsRefusedWithTheLimitNamed)
{
    // The forged PNG only claims 70,000 x 70,000 pixels. It is refused from that size before any
    // decoding, and the limit is named in the message.
    const QString grey = Save(GreyPicture(), "grey.png");
    preview.OpenPicture(grey);
    WriteAll(dir.Path("forged.png"), ForgedPng(70000, 70000));
    EXPECT_TRUE(ThrownMessage([&] { preview.OpenPicture(dir.Path("forged.png")); })
                    .startsWith("Cannot read picture " + dir.Path("forged.png")
                        + ": the picture is 70,000 x 70,000 pixels; at most "));
    EXPECT_EQ(preview.PicturePath(), grey);
}

// Cancel while another picture is being opened leaves the preview as it was: the shown picture, its
// file and its samples stay. The cancel is the one a close of the window gives, as soon as the work runs.
TEST_F(PreviewPicture, ACancelledOpenLeavesTheShownPicture)
{
    const QString grey = Save(GreyPicture(), "grey.png");
    preview.OpenPicture(grey);
    WaitForTheFrame();
    const QImage shown = Grab(samples);
    QImage large(4096, 1536, QImage::Format_RGB888); // pieces enough to read that Cancel comes between
    large.fill(qRgb(200, 200, 200));
    const QString path = dir.Path("large.bmp");
    ASSERT_TRUE(large.save(path, "bmp"));
    QTimer cancel;
    // Fires on every turn of the event loop until CancelWorkFor finds work to cancel, then stops.
    // A timer still running afterwards would mean the open never started cancellable work.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (CancelWorkFor(&preview))
            cancel.stop();
    });
    cancel.start(0);
    EXPECT_THROW(preview.OpenPicture(path), TintCancelled);
    EXPECT_FALSE(cancel.isActive()) << "the open ran no work to cancel";
    EXPECT_EQ(preview.PicturePath(), grey);
    WaitForTheFrame();
    // Grabbed after the frame runs out, so a half-made paint of the large picture would show up as
    // a difference.
    EXPECT_EQ(Grab(samples), shown);
}

// A compressed vector drawing chosen with Picture... is refused from its content at once, with the
// reason in the error box, and never decoded: no decode runs on behind a hidden dialog.
TEST_F(PreviewPicture, AVectorDrawingChosenWithPictureIsRefusedAtOnce)
{
    const QString grey = Save(GreyPicture(), "grey.png");
    preview.OpenPicture(grey);
    const QString bomb = dir.Path("bomb.svgz");
    WriteAll(bomb, SvgzBomb(qint64(256) << 20));
    // Answers the file dialog that btnPicture opens: it checks that the first filter lists no SVG,
    // then chooses the compressed drawing.
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->nameFilters().constFirst().contains("*.svg"))
            << "the filter lists raster formats";
        ChooseInFileDialog(dialog, bomb);
    });
    const auto box = AnswerNextBox("OK");
    QElapsedTimer timer;
    timer.start();
    Child<QPushButton>(&preview, "btnPicture")->click();
    // The refusal must come within a second, which a full decode of the drawing would not allow.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(box->text,
        "Cannot read picture " + bomb
            + ": it is a vector drawing (SVGZ), and only raster pictures are read, such as PNG, JPEG, GIF, "
              "BMP, TIFF, WebP and PPM.");
    EXPECT_EQ(preview.PicturePath(), grey);
}

// The drag enter must be accepted for the drop to follow. The drop then opens the picture, which
// the test waits for for up to five seconds. The note shows because this picture has a red pixel.
TEST_F(PreviewPicture, AnImageFileDroppedOnTheWindowIsShown)
{
    const QString path = Save(GreyPicture(true), "dropped.png");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = samples->mapTo(&preview, samples->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&preview, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&preview, &drop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return samples->HasPicture(); }, 5000));
    EXPECT_EQ(preview.PicturePath(), path);
    EXPECT_TRUE(Child<QLabel>(&preview, "lblPictureNote")->isVisible());
}

// Fit never rounds a side of a very thin picture to nothing: one of 1 x 1,000,000 still shows a
// pixel of at least one by one, in the hue's colour of its grey level.
TEST_F(PreviewPicture, FitShowsAPixelOfAPictureOfOneColumn)
{
    // Grey 160 (20 x 8) is level 20 throughout, so any shown pixel must be swatch 20's colour.
    QImage thin(1, 1000000, QImage::Format_Grayscale8);
    thin.fill(20 * 8);
    preview.OpenPicture(Save(thin, "thin.png"));
    cmbZoom->setCurrentIndex(cmbZoom->findData(THuePreview::FitZoom));
    WaitForTheFrame();
    const QRect shown = samples->PictureRect();
    EXPECT_GE(shown.width(), 1);
    EXPECT_GE(shown.height(), 1);
    EXPECT_TRUE(samples->rect().contains(shown.topLeft()));
    EXPECT_EQ(Grab(samples).pixel(shown.center()), Color15ToColor(Ramp()[20]));
}

// At each whole zoom, a drag from the middle of stripe 0 to the middle of stripe 31 on row 3 must
// emit RampSampled exactly once. It carries the 32 stripe colours, and the snap flag is true only
// when Shift is held at release.
TEST_F(PreviewPicture, ALineDraggedOverStripesGivesTheirColorsAndWhetherShiftWasHeld)
{
    // 32 flat stripes 4 pixels wide, 6 high.
    std::array<QRgb, 32> stripes {};
    QImage picture(128, 6, QImage::Format_RGB32);
    for (int i = 0; i < 32; ++i) {
        stripes[std::size_t(i)] = qRgb(255 - i * 7, i * 8, (i * 53) % 256);
        for (int y = 0; y < 6; ++y) {
            for (int x = 4 * i; x < 4 * i + 4; ++x)
                picture.setPixel(x, y, stripes[std::size_t(i)]);
        }
    }
    preview.OpenPicture(Save(picture, "stripes.png"));
    std::vector<std::pair<std::array<QRgb, 32>, bool>> sampled;
    QObject::connect(&preview, &TfrmPreview::RampSampled,
        [&](const std::array<QRgb, 32> &colors, bool snap) { sampled.emplace_back(colors, snap); });
    for (const int zoom : {1, 2, 4}) {
        cmbZoom->setCurrentIndex(cmbZoom->findData(zoom));
        QCoreApplication::processEvents();
        const QRect rect = samples->PictureRect();
        // From the middle of stripe 0 to the middle of stripe 31, row 3.
        const QPoint from = rect.topLeft() + QPoint(2, 3) * zoom;
        const QPoint to = rect.topLeft() + QPoint(126, 3) * zoom;
        for (const bool shift : {false, true}) {
            sampled.clear();
            QTest::mousePress(samples, Qt::LeftButton, {}, from);
            QTest::mouseMove(samples, (from + to) / 2);
            QTest::mouseRelease(
                samples, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::KeyboardModifiers(), to);
            ASSERT_EQ(sampled.size(), 1u) << "zoom " << zoom;
            EXPECT_EQ(sampled[0].first, stripes) << "zoom " << zoom;
            EXPECT_EQ(sampled[0].second, shift);
        }
    }
    // A press beside the picture draws no line.
    sampled.clear();
    // (1, 1) lies beside the picture rect, so the press starts no line even though the release is
    // inside the picture.
    QTest::mousePress(samples, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(samples, Qt::LeftButton, {}, samples->PictureRect().center());
    EXPECT_TRUE(sampled.empty());
}

// The picture path is saved on close, and the next window opens it again before it is even shown.
// Once the file is gone, a new window quietly leaves the samples in place with no picture and
// shows no box. Closing it then clears the saved path.
TEST(PreviewSettings, ThePictureIsOpenedAgainInTheNextWindowAndAMissingOneLeavesTheSamples)
{
    ScratchDir dir;
    const QString path = dir.Path("grey.png");
    ASSERT_TRUE(GreyPicture().save(path));
    {
        TfrmPreview preview;
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.OpenPicture(path);
        preview.close();
    }
    {
        TfrmPreview again;
        EXPECT_EQ(again.PicturePath(), path);
        EXPECT_TRUE(Child<THuePreview>(&again, "imgSamples")->HasPicture());
    }
    ASSERT_TRUE(QFile::remove(path));
    TfrmPreview gone;
    gone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gone));
    EXPECT_TRUE(gone.PicturePath().isEmpty());
    EXPECT_FALSE(Child<THuePreview>(&gone, "imgSamples")->HasPicture());
    // No box was shown for it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    gone.close();
    EXPECT_TRUE(QSettings().value("PreviewWindow/picture").toString().isEmpty());
}
