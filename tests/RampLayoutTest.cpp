// The ramp maker's layout: its controls in their rows, none over another, at the design font and at
// larger ones, and a size that stays as the line under the strip comes and goes.

#include "GuiTestSupport.h"

#include "dialogs/RampDlg.h"

#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

QRect Place(const QWidget &dialog, const char *name)
{
    return Child(&dialog, name)->geometry();
}

} // namespace

TEST(RampMakerLayout, KeepsItsRowsApartAndItsSizeAsTheTextChanges)
{
    for (const int points : {0, 8, 14, 20}) {
        SCOPED_TRACE(points);
        const TApplicationFont applied(points == 0 ? DesignSizedFont() : ApplicationFontAt(points));
        TdlgRamp dialog;
        dialog.SetBase(MakeColor15(31, 31, 31));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(Child<QLabel>(&dialog, "lblShared")->text().isEmpty());
        const QSize size = dialog.size();

        // Top to bottom: the base, the three settings, the strip, the line under it, the buttons.
        const char *const rows[][3] = {{"lblBase", "pnlBase", "btnPick"}, {"lblDark", "sldDark", "spnDark"},
            {"lblLight", "sldLight", "spnLight"}, {"lblShift", "sldShift", "spnShift"}, {"imgRamp"},
            {"lblShared"}, {"btnOK", "btnCancel"}};
        int bottom = -1;
        for (const auto &row : rows) {
            int right = -1;
            int rowBottom = bottom;
            for (const char *name : row) {
                if (!name)
                    break;
                const QRect place = Place(dialog, name);
                EXPECT_GT(place.top(), bottom) << name;
                EXPECT_GT(place.left(), right) << name;
                EXPECT_TRUE(dialog.rect().contains(place)) << name;
                right = place.right();
                rowBottom = std::max(rowBottom, place.bottom());
            }
            bottom = rowBottom;
        }
        const QRect strip = Place(dialog, "imgRamp");
        EXPECT_EQ(strip.size(), QSize(320, 30));
        EXPECT_LE(std::abs(strip.center().x() - dialog.rect().center().x()), 1);

        Child<QSlider>(&dialog, "sldLight")->setValue(100);
        Child<QSlider>(&dialog, "sldDark")->setValue(99); // 31 steps share a colour
        QCoreApplication::processEvents();
        ASSERT_FALSE(Child<QLabel>(&dialog, "lblShared")->text().isEmpty());
        EXPECT_EQ(dialog.size(), size);
        ExpectTextsShowWhole(dialog);
    }
}
