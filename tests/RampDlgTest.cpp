#include "GuiTestSupport.h"

#include "colour/Ramp.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/RampDlg.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

constexpr Color15 Ember = MakeColor15(27, 12, 4);

// The settings as the dialog's controls hold them: lightness in hundredths, the shift in degrees.
struct Controls
{
    int dark = 15;
    int light = 95;
    int shift = 20;
    friend bool operator==(const Controls &, const Controls &) = default;
};

void PrintTo(const Controls &c, std::ostream *out)
{
    *out << "dark " << c.dark << ", light " << c.light << ", shift " << c.shift;
}

TRampSettings SettingsOf(const Controls &c)
{
    return {c.dark / 100.0L, c.light / 100.0L, static_cast<long double>(c.shift)};
}

// Types a number into a spin box, replacing what it shows, and presses Enter.
void TypeNumber(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// A lightness typed as the spin box's locale writes it.
QString Lightness(const QAbstractSpinBox *box, double value)
{
    return box->locale().toString(value, 'f', 2);
}

class RampMaker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.SetBase(Ember);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // What each slider and each number says, which must agree.
    Controls Shown() const
    {
        const auto hundredths
            = [](const QDoubleSpinBox *box) { return int(std::lround(box->value() * 100)); };
        EXPECT_EQ(darkSlider->value(), hundredths(darkNumber));
        EXPECT_EQ(lightSlider->value(), hundredths(lightNumber));
        EXPECT_EQ(shiftSlider->value(), shiftNumber->value());
        return {darkSlider->value(), lightSlider->value(), shiftSlider->value()};
    }

    // The strip shows the ramp the base and the settings make, with the mark over the base's step.
    void ExpectStripShows(const TRampResult &ramp)
    {
        const QImage image = Grab(strip);
        for (int i = 0; i < ColorsPerHue; ++i) {
            EXPECT_EQ(image.pixel(10 * i + 5, 20), Color15ToColor(ramp.colors[std::size_t(i)])) << i;
            const QRgb mark = syslook::WindowText(dialog.palette()).rgb();
            EXPECT_EQ(image.pixel(10 * i + 4, 2) == mark, i == ramp.baseIndex) << i;
        }
    }

    const TApplicationFont designFont {DesignSizedFont()};
    TdlgRamp dialog;
    QSlider *darkSlider = Child<QSlider>(&dialog, "sldDark");
    QSlider *lightSlider = Child<QSlider>(&dialog, "sldLight");
    QSlider *shiftSlider = Child<QSlider>(&dialog, "sldShift");
    QDoubleSpinBox *darkNumber = Child<QDoubleSpinBox>(&dialog, "spnDark");
    QDoubleSpinBox *lightNumber = Child<QDoubleSpinBox>(&dialog, "spnLight");
    QSpinBox *shiftNumber = Child<QSpinBox>(&dialog, "spnShift");
    QWidget *strip = Child(&dialog, "imgRamp");
    QLabel *shared = Child<QLabel>(&dialog, "lblShared");
};

} // namespace

TEST_F(RampMaker, OpensWithTheDefaultSettingsAndTheirRamp)
{
    EXPECT_EQ(Shown(), Controls {});
    const TRampResult expected = MakeRamp(Ember, TRampSettings {});
    EXPECT_EQ(dialog.Result().colors, expected.colors);
    EXPECT_EQ(dialog.Result().colors[std::size_t(expected.baseIndex)], Ember);
    ExpectStripShows(expected);
    EXPECT_EQ(Child<QLabel>(&dialog, "lblBaseWord")->text(), "6D84");
    EXPECT_TRUE(shared->text().isEmpty());
    EXPECT_EQ(strip->size(), QSize(320, 30));
}

// Whichever control moves, the slider and the number beside it agree, and the strip shows the ramp
// of what they say. An end moved past the other stops 0.01 short of it.
TEST_F(RampMaker, SlidersAndNumbersKeepInStepAndTheStripFollowsThem)
{
    struct Case
    {
        const char *what;
        std::function<void()> act;
        Controls expected;
    };
    const Case cases[] = {
        {"Right on the dark slider", [&] { QTest::keyClick(darkSlider, Qt::Key_Right); }, {16, 95, 20}},
        {"PageDown on the light slider", [&] { QTest::keyClick(lightSlider, Qt::Key_PageDown); },
            {15, 85, 20}},
        {"End on the shift slider", [&] { QTest::keyClick(shiftSlider, Qt::Key_End); }, {15, 95, 180}},
        {"a light end typed", [&] { TypeNumber(lightNumber, Lightness(lightNumber, 0.8)); }, {15, 80, 20}},
        {"a shift typed", [&] { TypeNumber(shiftNumber, "45"); }, {15, 95, 45}},
        {"no shift", [&] { shiftSlider->setValue(0); }, {15, 95, 0}},
        {"the dark slider past the light end", [&] { darkSlider->setValue(98); }, {94, 95, 20}},
        {"a dark end typed past the light end", [&] { TypeNumber(darkNumber, Lightness(darkNumber, 1)); },
            {94, 95, 20}},
        {"the light slider below the dark end", [&] { lightSlider->setValue(0); }, {15, 16, 20}},
        {"a light end typed below the dark end",
            [&] { TypeNumber(lightNumber, Lightness(lightNumber, 0.1)); }, {15, 16, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialog.show(); // Enter in a number presses OK
        darkSlider->setValue(15);
        lightSlider->setValue(95);
        shiftSlider->setValue(20);
        ASSERT_EQ(Shown(), Controls {});
        c.act();
        EXPECT_EQ(Shown(), c.expected);
        const TRampSettings settings = SettingsOf(c.expected);
        EXPECT_EQ(dialog.Settings().dark, settings.dark);
        EXPECT_EQ(dialog.Settings().light, settings.light);
        EXPECT_EQ(dialog.Settings().shift, settings.shift);
        const TRampResult expected = MakeRamp(Ember, settings);
        EXPECT_EQ(dialog.Result().colors, expected.colors);
        ExpectStripShows(expected);
    }
}

// Black between ends 0.01 apart leaves the 15-bit grid no room for 32 rising colours: the line under
// the strip counts the steps that share a colour, and goes when the ends part again.
TEST_F(RampMaker, SaysHowManyStepsShareAColor)
{
    dialog.SetBase(0);
    darkSlider->setValue(0);
    lightSlider->setValue(1);
    const TRampResult narrow = MakeRamp(0, dialog.Settings());
    ASSERT_GT(narrow.sharedSteps, 1);
    EXPECT_EQ(dialog.Result().colors, narrow.colors);
    EXPECT_EQ(shared->text(),
        QString("Too narrow for 32 colours: %1 steps share a colour").arg(narrow.sharedSteps));
    lightSlider->setValue(95);
    EXPECT_TRUE(shared->text().isEmpty());
}

// While the Colour Selector is open the ramp follows the colour shown there; Cancel goes back to
// the base as it was, OK makes the picked colour the base.
TEST_F(RampMaker, PickingTheBaseFollowsTheColorSelector)
{
    Color15 sea = 0; // the selector's own colour nearest to the one loaded into it
    std::vector<TRamp> announced;
    QObject::connect(
        &dialog, &TdlgRamp::RampChanged, &dialog, [&](const TRamp &ramp) { announced.push_back(ramp); });
    for (const char *button : {"btnCancel", "btnOK"}) {
        SCOPED_TRACE(button);
        announced.clear();
        OnNextModal([&](TdlgColorSelect *selector) {
            EXPECT_EQ(selector->ResultColor(), Ember);
            selector->LoadColor(MakeColor15(2, 14, 22));
            sea = selector->ResultColor();
            EXPECT_EQ(dialog.Result().colors, MakeRamp(sea, TRampSettings {}).colors);
            Child<QPushButton>(selector, button)->click();
        });
        Child<QPushButton>(&dialog, "btnPick")->click();
        const bool ok = std::string_view(button) == "btnOK";
        const Color15 base = ok ? sea : Ember;
        EXPECT_EQ(dialog.Base(), base);
        const TRampResult expected = MakeRamp(base, TRampSettings {});
        EXPECT_EQ(dialog.Result().colors, expected.colors);
        ExpectStripShows(expected);
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.front(), MakeRamp(sea, TRampSettings {}).colors);
        EXPECT_EQ(announced.back(), expected.colors);
    }
    EXPECT_EQ(
        Child<QLabel>(&dialog, "lblBaseWord")->text(), QString("%1").arg(sea, 4, 16, QChar('0')).toUpper());
}

TEST(MakeRampFrom, ReturnsTheRampOnOkAndNothingOnCancel)
{
    struct Case
    {
        const char *what;
        std::function<void(TdlgRamp *)> close;
        std::optional<TRampSettings> result;
    };
    const Case cases[] = {
        {"OK at once", [](TdlgRamp *d) { Child<QPushButton>(d, "btnOK")->click(); }, TRampSettings {}},
        {"a shift typed, then Enter", [](TdlgRamp *d) { TypeNumber(Child<QSpinBox>(d, "spnShift"), "90"); },
            TRampSettings {0.15L, 0.95L, 90}},
        {"Cancel after a change",
            [](TdlgRamp *d) {
                Child<QSlider>(d, "sldShift")->setValue(90);
                Child<QPushButton>(d, "btnCancel")->click();
            },
            std::nullopt},
        {"Esc", [](TdlgRamp *d) { QTest::keyClick(d, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto seen = OnNextModal([&](TdlgRamp *d) {
            EXPECT_EQ(d->Base(), Ember);
            c.close(d);
        });
        const std::optional<TRamp> made = MakeRampFrom(Ember);
        EXPECT_TRUE(*seen);
        ASSERT_EQ(made.has_value(), c.result.has_value());
        if (made) {
            EXPECT_EQ(*made, MakeRamp(Ember, *c.result).colors);
        }
    }
}

// At the desktop's font, however large, every text shows whole, the line under the strip too.
TEST(RampMakerFont, ShowsEveryTextWholeAtTheApplicationsFont)
{
    for (const int points : {0, 8, 14, 20}) {
        SCOPED_TRACE(points);
        const TApplicationFont applied(ApplicationFontAt(points));
        TdlgRamp dialog;
        dialog.SetBase(MakeColor15(31, 31, 31));
        Child<QSlider>(&dialog, "sldLight")->setValue(100);
        Child<QSlider>(&dialog, "sldDark")->setValue(99); // 31 steps share a colour
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_FALSE(Child<QLabel>(&dialog, "lblShared")->text().isEmpty());
        ExpectTextsShowWhole(dialog);
        EXPECT_EQ(Child(&dialog, "imgRamp")->size(), QSize(320, 30));
    }
}
