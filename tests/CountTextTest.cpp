#include "base/CountText.h"

#include <QLocale>

#include <limits>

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
        EXPECT_EQ(CountText(c.count, "%1 {colour|colours}").toStdString(), c.expected)
            << QLocale().name().toStdString() << " " << c.count;
    }
}

TEST(CountText, FillsOnlyTheNumberAndLeavesLaterPlaceholdersForTheCaller)
{
    const InLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(
        CountText(1000000, "%1 {hue|hues} copied to %2").arg("a%1.act"), "1,000,000 hues copied to a%1.act");
}

// Each pair of English forms is chosen, more than one in a sentence included; a translation, which
// has no braces, is only given its number.
TEST(CountText, ChoosesEveryEnglishFormAndLeavesATranslationAsItIs)
{
    const InLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const char *bytes = "%1 {byte|bytes} after the last whole block {is|are} kept as {it is|they are}";
    EXPECT_EQ(CountText(1, bytes), "1 byte after the last whole block is kept as it is");
    EXPECT_EQ(CountText(2, bytes), "2 bytes after the last whole block are kept as they are");
    EXPECT_EQ(CountText(1, "%1 {fits|fit}"), "1 fits");
    EXPECT_EQ(CountText(3, "%1 {fits|fit}"), "3 fit");
    EXPECT_EQ(CountText(5, "and %1 more"), "and 5 more");
    EXPECT_EQ(CountText(5, QString::fromUtf8("%1 odcieni")), QString::fromUtf8("5 odcieni"));
}

// tr()'s n is an int: a count past it keeps its last nine digits, on which the plural rules depend,
// and stays past every small count that a rule names.
TEST(CountText, GivesTrACountInTheRangeOfInt)
{
    EXPECT_EQ(CountForm(0), 0);
    EXPECT_EQ(CountForm(1), 1);
    EXPECT_EQ(CountForm(-1), 1);
    EXPECT_EQ(CountForm(8388608), 8388608);
    EXPECT_EQ(CountForm(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    EXPECT_EQ(CountForm(1LL << 40), 1511627776); // 1,099,511,627,776
    EXPECT_EQ(CountForm(5000000000001LL), 1000000001);
}
