// Editing a hue from the main window's grid through the Range Builder and the ramp maker, and the
// preview that follows the current hue and the working colours.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "colour/Color15bit.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RampDlg.h"
#include "dialogs/RangeDlg.h"
#include "exchange/PictureRamp.h"
#include "widgets/DrawGrid.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// Double-clicks the grid row and lets `act` work the Range Builder that opens.
void EditRow(TfrmHues &window, qint64 row, const std::function<void(TdlgRange *)> &act)
{
    bool seen = false;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TdlgRange *>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        act(dialog);
    });
    QWidget *view = window.Grid().viewport();
    const QPoint at = window.Grid().CellRect(5, row).center();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    EXPECT_TRUE(seen);
}

void DragAcrossStrip(TdlgRange *dialog, int fromX, int toX)
{
    QWidget *strip = Child(dialog, "imgSpread");
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(fromX, 30));
    SendMouseMove(strip, QPoint(toX, 30), Qt::LeftButton);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(toX, 30));
}

} // namespace

TEST_F(MainWindow, AnEditTravelsFromTheGridToTheSavedFile)
{
    QByteArray content = NumberedTable(2);
    const int hue1 = 708 * 0 + 4 + 88 * 1;
    content[hue1 + 0] = 0; // colour 0: black
    content[hue1 + 1] = 0;
    content[hue1 + 8] = char(0x00); // colour 4: pure red, 31 << 10
    content[hue1 + 9] = char(0x7c);
    const QString path = MakeFile("road.mul", content);
    window.Files().OpenFile(path);

    Color15 picked = 0;
    EditRow(window, 1, [&](TdlgRange *dialog) {
        EXPECT_EQ(dialog->WorkingHue().Name, "Hue 1");
        DragAcrossStrip(dialog, 5, 45);
        Child<QPushButton>(dialog, "btnFill")->click();
        // Then swatch 10 through the Colour Selector: a double-click, a new hue on the wheel, OK.
        OnNextModal([](QWidget *modal) {
            auto *selector = qobject_cast<TdlgColorSelect *>(modal);
            ASSERT_NE(selector, nullptr);
            QTest::mouseClick(Child(selector, "imgHue"), Qt::LeftButton, {}, QPoint(150, 0));
            Child<QPushButton>(selector, "btnOK")->click();
        });
        QTest::mouseClick(Child(dialog, "imgSpread"), Qt::LeftButton, {}, QPoint(105, 30));
        QTest::mouseDClick(Child(dialog, "imgSpread"), Qt::LeftButton, {}, QPoint(105, 30));
        picked = dialog->WorkingHue().Colors[10];
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    ASSERT_NE(picked, 0x7fff & (1 * 32 + 10));
    EXPECT_EQ(Caption(), "Hues - road.mul*");
    EXPECT_TRUE(Action("actSave")->isEnabled());

    Action("actSave")->trigger();
    EXPECT_EQ(Caption(), "Hues - road.mul");
    QByteArray expected = content;
    const int reds[] = {0, 8, 16, 23, 31};
    for (int i = 0; i < 5; ++i) {
        const quint16 word = quint16(reds[i] << 10);
        expected[hue1 + 2 * i] = char(word & 0xff);
        expected[hue1 + 2 * i + 1] = char(word >> 8);
    }
    expected[hue1 + 20] = char(picked & 0xff);
    expected[hue1 + 21] = char(picked >> 8);
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindow, OkMarksTheTableModifiedEvenWithoutAChangeWhileCancelDoesNot)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    EditRow(window, 3, [](TdlgRange *dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); });
    EXPECT_FALSE(window.Modified());
    EditRow(window, 3, [](TdlgRange *dialog) { Child<QPushButton>(dialog, "btnOK")->click(); });
    EXPECT_TRUE(window.Modified());
    EXPECT_EQ(Grid()->Row(), 3);
}

// View, Preview follows the current hue, and the Range Builder's working colours before OK.
TEST_F(MainWindow, ThePreviewFollowsTheCurrentHueAndTheRangeBuilder)
{
    QByteArray content = NumberedTable(1);
    content[4 + 88 * 3] = char(0xff); // hue 3 starts at white, so that a spread changes its run
    content[4 + 88 * 3 + 1] = char(0x7f);
    window.Files().OpenFile(MakeFile("a.mul", content));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    ASSERT_TRUE(preview->isVisible());
    Grid()->SetRow(2);
    EXPECT_EQ(preview->ShownColors().value()[5], Color15(2 * 32 + 5));

    std::array<Color15, 32> working {};
    EditRow(window, 3, [&](TdlgRange *dialog) {
        DragAcrossStrip(dialog, 5, 205);
        Child<QPushButton>(dialog, "btnFill")->click();
        working = dialog->WorkingHue().Colors;
        EXPECT_EQ(preview->ShownColors(), working);
        Child<QPushButton>(dialog, "btnCancel")->click();
    });
    EXPECT_NE(working[10], Color15(3 * 32 + 10));
    // Cancelled: the preview shows the table's hue again, which never changed.
    EXPECT_EQ(preview->ShownColors().value()[10], Color15(3 * 32 + 10));
    EXPECT_FALSE(window.Modified());
}

// The ramp maker inside the Range Builder: the preview shows its ramp as it changes and the working
// copy again when it is cancelled; after its OK, OK in the Range Builder is one undo step.
TEST_F(MainWindow, ThePreviewFollowsTheRampMakerAndItsRampIsOneUndoStep)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    const THueValue before = window.Document()->Hue(3);
    TRamp made {};
    EditRow(window, 3, [&](TdlgRange *dialog) {
        for (const char *button : {"btnCancel", "btnOK"}) {
            SCOPED_TRACE(button);
            OnNextModal([&](TdlgRamp *maker) {
                Child<QSlider>(maker, "sldShift")->setValue(90);
                made = maker->Result().colors;
                EXPECT_EQ(preview->ShownColors(), made);
                Child<QPushButton>(maker, button)->click();
            });
            Child<QPushButton>(dialog, "btnRamp")->click();
            EXPECT_EQ(preview->ShownColors(), dialog->WorkingHue().Colors);
        }
        EXPECT_EQ(dialog->WorkingHue(), (THueValue {made, before.Name}));
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    EXPECT_EQ(window.Document()->Hue(3), (THueValue {made, before.Name}));
    Action("actUndo")->trigger();
    EXPECT_EQ(window.Document()->Hue(3), before);
}

// Colours taken into the Range Builder from elsewhere (a ramp sampled from a picture): the preview
// shows them at once; OK stores them as one undo step, Cancel leaves the table as it was.
TEST_F(MainWindow, ColorsTakenIntoTheRangeBuilderAreOneUndoStepOrNothing)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    const THueValue before = window.Document()->Hue(3);
    TRamp taken {};
    for (int i = 0; i < ColorsPerHue; ++i)
        taken[std::size_t(i)] = MakeColor15(31 - i, i / 2, 7);
    for (const char *button : {"btnCancel", "btnOK"}) {
        SCOPED_TRACE(button);
        EditRow(window, 3, [&](TdlgRange *dialog) {
            dialog->TakeWorkingColors(taken);
            EXPECT_EQ(preview->ShownColors(), taken);
            Child<QPushButton>(dialog, button)->click();
        });
    }
    EXPECT_EQ(window.Document()->Hue(3), (THueValue {taken, before.Name}));
    Action("actUndo")->trigger();
    EXPECT_EQ(window.Document()->Hue(3), before);
    EXPECT_FALSE(window.Modified());
}

// A line drawn over the preview's picture opens the Range Builder on the current hue with the line's
// colours as its working colours; OK stores them as one undo step. A Shift line whose colours no
// rising snap can follow says why, and changes nothing.
TEST_F(MainWindow, ALineOverThePictureBecomesTheCurrentHuesWorkingColors)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    Action("actPreview")->trigger();
    auto *preview = Child<TfrmPreview>(&window, "frmPreview");
    Grid()->SetRow(2);
    const THueValue before = window.Document()->Hue(2);
    TSampledColors samples {};
    TRamp expected {};
    for (int i = 0; i < ColorsPerHue; ++i) {
        expected[std::size_t(i)] = MakeColor15(i, i / 2, 31 - i);
        samples[std::size_t(i)] = Color15ToColor(expected[std::size_t(i)]);
    }
    bool seen = false;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TdlgRange *>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(preview->ShownColors(), expected);
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    emit preview->RampSampled(samples, false);
    EXPECT_TRUE(seen);
    EXPECT_EQ(window.Document()->Hue(2), (THueValue {expected, before.Name}));
    Action("actUndo")->trigger();
    EXPECT_EQ(window.Document()->Hue(2), before);

    TSampledColors riseAndFall {};
    for (int i = 0; i < ColorsPerHue; ++i)
        riseAndFall[std::size_t(i)] = Color15ToColor(MakeColor15(31 - std::abs(31 - 2 * i), 0, 0));
    QStringList texts;
    OnNextModal(Answer(QStringLiteral("OK"), &texts));
    emit preview->RampSampled(riseAndFall, true);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("without Shift"))) << texts[0].toStdString();
    EXPECT_EQ(window.Document()->Hue(2), before);
}
