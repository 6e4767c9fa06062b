#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace tint {

namespace {

// Gives the translator to the application if it could be loaded: the last one installed is asked
// first.
void InstallIfLoaded(QCoreApplication &app, std::unique_ptr<QTranslator> translator, bool loaded)
{
    if (!loaded)
        return;
    QTranslator *owned = translator.release();
    owned->setParent(&app);
    QCoreApplication::installTranslator(owned);
}

} // namespace

void InstallTranslations(QCoreApplication &app)
{
    // Compiled into the program, as tintbench_<language>.qm.
    const QString folder = QStringLiteral(":/translations");
    // English first, so that it is asked last: a translation that lacks a text leaves its English.
    auto english = std::make_unique<QTranslator>();
    const bool englishLoaded = english->load(QStringLiteral("tintbench_en"), folder);
    const QString englishFile = english->filePath();
    InstallIfLoaded(app, std::move(english), englishLoaded);
    // The user's languages in their order of preference; English itself is already there.
    auto users = std::make_unique<QTranslator>();
    const bool usersLoaded = users->load(QLocale(), QStringLiteral("tintbench"), QStringLiteral("_"), folder)
        && users->filePath() != englishFile;
    InstallIfLoaded(app, std::move(users), usersLoaded);
}

} // namespace tint
