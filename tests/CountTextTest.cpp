#include "base/CountText.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace tint;

namespace {

// Sets the default locale for one test and puts the one before back, so that no other test sees it.
class InLocale
{
public:
    explicit InLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~InLocale() { QLocale::setDefault(m_before); }
    InLocale(const InLocale &) = delete;
    InLocale &operator=(const InLocale &) = delete;

private:
    QLocale m_before;
};

} // namespace

TEST(CountText, PicksTheSingularForOneOnlyAndGroupsDigitsAsTheLocaleDoes)
{
    struct Case
    {
        QLocale::Language language;
        QLocale::Territory territory;
        qint64 count;
        const char *expected;
    };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, 1, "1 colour"},
        {QLocale::English, QLocale::UnitedStates, 0, "0 colours"},
        {QLocale::English, QLocale::UnitedStates, 32, "32 colours"},
        {QLocale::English, QLocale::UnitedStates, -1, "-1 colours"},
        {QLocale::English, QLocale::UnitedStates, 999, "999 colours"},
        {QLocale::English, QLocale::UnitedStates, 1000, "1,000 colours"},
        {QLocale::English, QLocale::UnitedStates, 1000000, "1,000,000 colours"},
        {QLocale::English, QLocale::UnitedStates, 1LL << 40, "1,099,511,627,776 colours"},
        {QLocale::German, QLocale::Germany, 1000000, "1.000.000 colours"},
        {QLocale::German, QLocale::Germany, 1, "1 colour"},
        {QLocale::C, QLocale::AnyTerritory, 1000000, "1000000 colours"},
    };
    for (const Case &c : cases) {
        const InLocale locale(QLocale(c.language, c.territory));
        EXPECT_EQ(CountText(c.count, "%1 colour", "%1 colours").toStdString(), c.expected)
            << QLocale().name().toStdString() << " " << c.count;
    }
}

TEST(CountText, FillsOnlyTheNumberAndLeavesLaterPlaceholdersForTheCaller)
{
    const InLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(CountText(1000000, "%1 hue copied to %2", "%1 hues copied to %2").arg("a%1.act"),
        "1,000,000 hues copied to a%1.act");
}
