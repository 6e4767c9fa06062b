#include "GuiTestSupport.h"

#include "widgets/IntSatSelect.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tint;
using namespace tint::test;

namespace {

struct Report
{
    int x, y, r, g, b;
    int paintsBefore;
    friend bool operator==(const Report &, const Report &) = default;
};

void PrintTo(const Report &r, std::ostream *out)
{
    *out << "(" << r.x << "," << r.y << ") rgb " << r.r << " " << r.g << " " << r.b << " after "
         << r.paintsBefore << " paints";
}

// A 128 x 128 selector inside a parent of a known background, recording its events and paints.
class IntSatSelector : public ::testing::Test, public QObject
{
protected:
    void SetUp() override
    {
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(10, 20, 30));
        parent.setPalette(palette);
        parent.resize(200, 200);
        select = new TIntSatSelect(&parent);
        select->setGeometry(20, 10, 128, 128);
        select->installEventFilter(this);
        connect(select, &TIntSatSelect::OnIntSatChange, this, [this](int x, int y, int r, int g, int b) {
            reports.push_back({x, y, r, g, b, paints});
        });
        // The parent keeps the focus, so the selector shows no focus frame unless a test gives it one.
        parent.setFocus();
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        QCoreApplication::processEvents();
        reports.clear();
        paints = 0;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

    QWidget parent;
    TIntSatSelect *select = nullptr;
    std::vector<Report> reports;
    int paints = 0;
};

} // namespace

TEST_F(IntSatSelector, StartsWithTheDefaults)
{
    TIntSatSelect fresh;
    EXPECT_EQ(fresh.BitsPerColor(), 8);
    EXPECT_EQ(fresh.Hue(), 0);
    EXPECT_EQ(fresh.Intensity(), 0);
    EXPECT_EQ(fresh.IntensityMax(), 0);
    EXPECT_EQ(fresh.Saturation(), 0);
    EXPECT_EQ(fresh.SaturationMax(), 0);
    // An intensity set while BitsPerColor is still 8 keeps the 8-bit maximum until the next setting.
    fresh.SetIntensity(31);
    fresh.SetBitsPerColor(5);
    EXPECT_EQ(fresh.IntensityMax(), 255);
    EXPECT_EQ(fresh.SaturationMax(), 31);
}

struct PressCase
{
    QPoint at;
    bool picks;
    int intensity, saturation;
    Report report;
};

void PrintTo(const PressCase &c, std::ostream *out)
{
    *out << "press at " << c.at.x() << "," << c.at.y();
}

class IntSatPress : public IntSatSelector, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(IntSatPress, PicksLevelsInsideTheTriangleOnly)
{
    const PressCase c = GetParam();
    select->SetBitsPerColor(5);
    select->SetHue(0);
    select->SetIntensity(20);
    select->SetSaturation(5);
    reports.clear();
    QTest::mouseClick(select, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(select->Intensity(), c.intensity);
    EXPECT_EQ(select->Saturation(), c.saturation);
    ASSERT_EQ(reports.size(), c.picks ? 1u : 0u);
    if (c.picks) {
        Report expected = c.report;
        expected.paintsBefore = reports[0].paintsBefore;
        EXPECT_EQ(reports[0], expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, IntSatPress,
    ::testing::Values(PressCase {{0, 127}, true, 31, 0, {0, 124, 31, 0, 0, 0}}, // capped at 31
        PressCase {{40, 20}, false, 20, 5, {}}, // right of the diagonal
        PressCase {{10, 10}, true, 2, 2, {8, 8, 2, 2, 2, 0}}, // Round(2.5) is 2: grey
        PressCase {{64, 127}, true, 31, 16, {64, 124, 31, 16, 16, 0}}));

TEST_F(IntSatSelector, OnlyAPlainLeftDragPicks)
{
    select->SetBitsPerColor(5);
    SendMouseMove(select, QPoint {0, 127}, Qt::RightButton);
    SendMouseMove(select, QPoint {0, 127}, Qt::LeftButton, Qt::ShiftModifier);
    SendMouseMove(select, QPoint {0, 127}, Qt::LeftButton | Qt::RightButton);
    SendMouseMove(select, QPoint {50, 20}, Qt::LeftButton);
    SendMouseMove(select, QPoint {0, 128}, Qt::LeftButton);
    QTest::mousePress(select, Qt::RightButton, {}, QPoint(0, 127));
    QTest::mouseRelease(select, Qt::RightButton, {}, QPoint(0, 127));
    EXPECT_TRUE(reports.empty());
    SendMouseMove(select, QPoint {0, 127}, Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(select->Intensity(), 31);
    // Moving onto the pixel whose coordinates equal the stored levels is ignored.
    SendMouseMove(select, QPoint {0, 31}, Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(IntSatSelector, ZeroIntensityIsBlack)
{
    select->SetBitsPerColor(5);
    select->SetHue(40);
    select->SetSaturation(3);
    reports.clear();
    select->SetIntensity(0);
    EXPECT_EQ(select->SaturationMax(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].r + reports[0].g + reports[0].b, 0);
}

TEST_F(IntSatSelector, HueRepaintsAfterItsEventWhileLevelsDoNotRepaint)
{
    select->SetHue(62);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].paintsBefore, 0);
    EXPECT_EQ(paints, 1);
    select->SetIntensity(100);
    select->SetSaturation(10);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(paints, 1);
}

TEST_F(IntSatSelector, WithoutAReceiverTheLevelsStillChange)
{
    // The change is a signal: nobody need listen, and the levels are kept all the same.
    disconnect(select, &TIntSatSelect::OnIntSatChange, this, nullptr);
    select->SetBitsPerColor(5);
    select->SetHue(5);
    select->SetFromPoint(3, 50);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(select->Intensity(), 12);
    EXPECT_EQ(select->Saturation(), 1);
}

struct LevelKey
{
    int intensity, saturation;
    Qt::Key key;
    int newIntensity, newSaturation;
};

void PrintTo(const LevelKey &k, std::ostream *out)
{
    // QTest::toString hands over a new[] string.
    const std::unique_ptr<char[]> key(QTest::toString(k.key));
    *out << "levels " << k.intensity << "/" << k.saturation << ", key " << key.get();
}

class IntSatKeys : public IntSatSelector, public ::testing::WithParamInterface<LevelKey>
{
};

TEST_P(IntSatKeys, ArrowsMoveOneLevelByThePressRules)
{
    const LevelKey &k = GetParam();
    select->SetBitsPerColor(5);
    select->SetHue(0);
    select->SetLevels(k.intensity, k.saturation);
    reports.clear();
    QTest::keyClick(select, k.key);
    EXPECT_EQ(select->Intensity(), k.newIntensity);
    EXPECT_EQ(select->Saturation(), k.newSaturation);
    EXPECT_EQ(select->IntensityMax(), 31);
    EXPECT_EQ(select->SaturationMax(), k.newIntensity);
    ASSERT_EQ(reports.size(), 1u);
    // The point reported is where those levels lie, as after a press there.
    EXPECT_EQ(QPoint(reports[0].x, reports[0].y), QPoint(4 * k.newSaturation, 4 * k.newIntensity));
}

INSTANTIATE_TEST_SUITE_P(Keys, IntSatKeys,
    ::testing::Values(LevelKey {20, 5, Qt::Key_Up, 19, 5}, LevelKey {20, 5, Qt::Key_Down, 21, 5},
        LevelKey {20, 5, Qt::Key_Left, 20, 4}, LevelKey {20, 5, Qt::Key_Right, 20, 6},
        LevelKey {31, 0, Qt::Key_Down, 31, 0}, // no brighter than 31
        LevelKey {31, 0, Qt::Key_Left, 31, 0}, // no less than 0
        LevelKey {12, 12, Qt::Key_Right, 12, 12}, // no more saturation than intensity
        LevelKey {12, 12, Qt::Key_Up, 11, 11}, // a grey stays grey one step darker
        LevelKey {0, 0, Qt::Key_Up, 0, 0}));

TEST_F(IntSatSelector, TakesTheFocusFromTabOnlyAndFramesIt)
{
    EXPECT_EQ(select->focusPolicy(), Qt::TabFocus);
    select->SetHue(0);
    const QImage before = Grab(select);
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    select->setFocus(Qt::TabFocusReason);
    // The background is dark, so the dots are light; between them the picture shows through.
    ExpectFocusFrame(Grab(select), before, select->rect(), qRgb(192, 192, 192));
}

TEST_F(IntSatSelector, PaintsTheLowerLeftTriangleOverTheParentsBackground)
{
    select->SetHue(0);
    const QImage image = Grab(select);
    const QRgb background = qRgb(10, 20, 30);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), background);
    EXPECT_EQ(image.pixel(127, 0), background);
    EXPECT_EQ(image.pixel(0, 127), qRgb(246, 0, 0));
    EXPECT_EQ(image.pixel(100, 99), background);
    // The diagonal stops one step short of the bottom row's grey, 254.
    EXPECT_EQ(image.pixel(127, 127), qRgb(254, 252, 252));
}
