#pragma once

// What the colour selector's tests share, split by what they test over the ColorDlg*Test.cpp files:
// the dialog shown at the design font, and its readouts' texts.

#include "GuiTestSupport.h"
#include "dialogs/ColorDlg.h"
#include "widgets/IntSatSelect.h"
#include "widgets/PaintBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tint::test {

inline QStringList Readouts(const TdlgColorSelect &d)
{
    QStringList texts;
    for (const char *name : {"edtRed", "edtGreen", "edtBlue", "edtHex"})
        texts << Child<QLineEdit>(&d, name)->text();
    return texts;
}

class ColorSelectorShown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.LoadColor(0x7c00);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void Activate()
    {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    template<class T = QWidget> T *Find(const char *name) { return Child<T>(&dialog, name); }

    // The pixels these tests look at are those of the design.
    const TApplicationFont designFont {DesignSizedFont()};
    TdlgColorSelect dialog;
    TPaintBox *imgHue = Child<TPaintBox>(&dialog, "imgHue");
    TIntSatSelect *triangle = Child<TIntSatSelect>(&dialog, "IntSatSelect");
    QWidget *client = Child(&dialog, "pnlClient");
    QPushButton *btnOK = Child<QPushButton>(&dialog, "btnOK");
};

} // namespace tint::test
