#pragma once

// The fixture of the MainWindow suite, whose tests are split by command area over the
// MainWindow*Test.cpp files.

#include "GuiTestSupport.h"

namespace tint::test {

// The pixels these tests look at are those of the design.
class MainWindow : public TShownMainWindow
{
protected:
    MainWindow()
        : TShownMainWindow(TWindowFont::Design)
    { }
};

} // namespace tint::test
