#include "GuiTestSupport.h"
#include "platform/Application.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TINT_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", TINT_TEST_SCALE_FACTOR);
#endif
    tint::TApplication app(argc, argv);
    // Settings (recent files, windows that remember their place) go to a folder of this run, never
    // to the user's settings.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    const tint::test::TModalWaitsAtTestEnd modalWaits;
    return RUN_ALL_TESTS();
}
