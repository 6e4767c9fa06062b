#pragma once

// What the Range Builder's tests share, split by what they test over the RangeDlg*Test.cpp files: the
// dialog shown at the design font on a ramp named "Sunset".

#include "GuiTestSupport.h"
#include "dialogs/RangeDlg.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace tint::test {

using Swatches = std::array<Color15, ColorsPerHue>;

inline Swatches Ramp()
{
    Swatches colors;
    for (int i = 0; i < 32; ++i)
        colors[std::size_t(i)] = MakeColor15(i, 31 - i, (i * 7) % 32);
    return colors;
}

class RangeBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.SetWorkingHue({Ramp(), "Sunset"});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void Move(int x, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        SendMouseMove(strip, QPoint(x, 30), buttons, keys);
    }

    void Press(int x, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(strip, button, {}, QPoint(x, 30));
        QTest::mouseRelease(strip, button, {}, QPoint(x, 30));
    }

    // Makes the dialog the active window and gives the strip the keyboard focus, as Tab does.
    void FocusStrip()
    {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        strip->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(strip->hasFocus());
    }

    // The highlight bar's extent along the top row of the strip, as [first, last] pixel.
    std::pair<int, int> HighlightBar()
    {
        const QImage image = Grab(strip);
        const QRgb highlight = syslook::Highlight(dialog.palette()).rgb();
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            // The focus frame's dots lie on the bar too.
            if (image.pixel(x, 5) == highlight || image.pixel(x, 5) == qRgb(0, 0, 0)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }

    Swatches Colors() const { return dialog.WorkingHue().Colors; }

    // The pixels these tests look at are those of the design.
    const TApplicationFont designFont {DesignSizedFont()};
    TdlgRange dialog;
    TPaintBox *strip = Child<TPaintBox>(&dialog, "imgSpread");
    QLineEdit *edtName = Child<QLineEdit>(&dialog, "edtName");
    QPushButton *btnFill = Child<QPushButton>(&dialog, "btnFill");
};

} // namespace tint::test
