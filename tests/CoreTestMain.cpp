#include "base/Translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The core's texts are read as a user reads them: with the application object the programs make and
// the translations they install, which give every count text its English singular and plural.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tint::InstallTranslations(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
