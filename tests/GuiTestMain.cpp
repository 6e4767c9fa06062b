#include "GuiTestSupport.h"
#include "base/Translations.h"
#include "fileio/FileChecks.h"
#include "platform/Application.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

#ifdef TINT_TEST_SCALE_FACTOR
// The offscreen screen is 800 x 600 device pixels unless told otherwise, which at scale 2 leaves room
// for no ordinary window: this one is a common monitor's 1920 x 1080.
void UseAFullHdScreen(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "fullhd", "x": 0, "y": 0, "width": 1920, "height": 1080,
                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            < 0)
        qFatal("Cannot write %s", qPrintable(path));
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}
#endif

} // namespace

int main(int argc, char **argv)
{
    // As the editor's own start does: a test that lowers the file-size limit for a save then fails
    // every other write past it (a journal's, the settings') with EFBIG instead of ending the program.
    tint::IgnoreFileSizeSignal();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TINT_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", TINT_TEST_SCALE_FACTOR);
    const QTemporaryDir screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        UseAFullHdScreen(screens);
#endif
    tint::TApplication app(argc, argv);
    tint::InstallTranslations(app);
    // Settings (recent files, windows that remember their place) go to a folder of this run, never
    // to the user's settings.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // So do the journals of unsaved edits that every edit in these tests writes.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    ::testing::InitGoogleTest(&argc, argv);
    const tint::test::TModalWaitsAtTestEnd modalWaits;
    return RUN_ALL_TESTS();
}
