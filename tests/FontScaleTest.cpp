#include "GuiTestSupport.h"

#include "platform/FontScale.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

// The design font keeps every design pixel. A larger font gives the design's room for a line of
// characters as much room as its own line takes, never shrinks a control, and controls that touch in
// the design still touch.
TEST(FontScale, KeepsTheDesignAtItsFontAndGrowsWithoutGapsAtLargerOnes)
{
    const QRect label(8, 4, 40, 21);
    const QRect edit(48, 4, 281, 21); // right of the label, touching it
    const QRect hint(8, 25, 40, 13); // under the label, touching it
    for (const int points : {0, 11, 14, 20}) {
        const QFont font = points > 0 ? ApplicationFontAt(points) : DesignSizedFont();
        const QFontMetrics metrics(font);
        const TFontScale scale(metrics);
        SCOPED_TRACE(points);
        for (const QRect &design : {label, edit, hint}) {
            const QRect mapped = scale.Rect(design);
            if (points == 0) {
                EXPECT_EQ(mapped, design);
            }
            EXPECT_GE(mapped.width(), design.width());
            EXPECT_GE(mapped.height(), design.height());
        }
        EXPECT_EQ(scale.Rect(label).right() + 1, scale.Rect(edit).left());
        EXPECT_EQ(scale.Rect(label).bottom() + 1, scale.Rect(hint).top());
        EXPECT_GE(scale.X(40 * TFontScale::DesignCharWidth), 40 * metrics.averageCharWidth());
        EXPECT_GE(scale.Y(10 * TFontScale::DesignHeight), 10 * metrics.height());
    }
}
