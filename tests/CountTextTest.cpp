#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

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

QString Translated(const char *context, const char *text, int count)
{
    return QCoreApplication::translate(context, text, nullptr, count);
}

// A message of a .ts file: its context, its text and its disambiguation.
using TMessageKey = std::tuple<std::string, std::string, std::string>;

struct TNumerus
{
    std::vector<std::string> forms;
    bool unfinished = false;
};

// The numerus messages of a .ts file with the forms each is translated into.
std::map<TMessageKey, TNumerus> NumerusMessages(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::map<TMessageKey, TNumerus> messages;
    QXmlStreamReader xml(&file);
    std::string context;
    std::string source;
    std::string comment;
    TNumerus numerus;
    bool inNumerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"name")
                context = xml.readElementText().toStdString();
            else if (name == u"message") {
                inNumerus = xml.attributes().value(QLatin1String("numerus")) == u"yes";
                source.clear();
                comment.clear();
                numerus = {};
            } else if (name == u"source")
                source = xml.readElementText().toStdString();
            else if (name == u"comment")
                comment = xml.readElementText().toStdString();
            else if (name == u"translation")
                numerus.unfinished = xml.attributes().value(QLatin1String("type")) == u"unfinished";
            else if (name == u"numerusform")
                numerus.forms.push_back(xml.readElementText().toStdString());
        } else if (xml.isEndElement() && name == u"message" && inNumerus) {
            messages[{context, source, comment}] = numerus;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The placeholders of a text, %Ln and %1 to %99, which each of its forms must keep.
std::set<std::string> Placeholders(const std::string &text)
{
    std::set<std::string> found;
    static const QRegularExpression placeholder(QStringLiteral("%(Ln|n|\\d+)"));
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(QString::fromStdString(text)))
        found.insert(match.captured().toStdString());
    return found;
}

} // namespace

TEST(CountText, GivesTheSingularForOneOnlyAndGroupsDigitsAsTheLocaleDoes)
{
    struct Case
    {
        QLocale::Language language;
        QLocale::Territory territory;
        int count;
        const char *expected;
    };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, 1, "1 hue"},
        {QLocale::English, QLocale::UnitedStates, 0, "0 hues"},
        {QLocale::English, QLocale::UnitedStates, 2, "2 hues"},
        {QLocale::English, QLocale::UnitedStates, 999, "999 hues"},
        {QLocale::English, QLocale::UnitedStates, 1000, "1,000 hues"},
        {QLocale::English, QLocale::UnitedStates, 4194304, "4,194,304 hues"},
        {QLocale::English, QLocale::UnitedStates, 2147483647, "2,147,483,647 hues"},
        {QLocale::German, QLocale::Germany, 1000000, "1.000.000 hues"},
        {QLocale::German, QLocale::Germany, 1, "1 hue"},
        {QLocale::C, QLocale::AnyTerritory, 1000000, "1000000 hues"},
    };
    for (const Case &c : cases) {
        const InLocale locale(QLocale(c.language, c.territory));
        EXPECT_EQ(Translated("tint::TTableCommands", "%Ln hue(s)", c.count).toStdString(), c.expected)
            << QLocale().name().toStdString() << " " << c.count;
    }
}

// Each form is the whole sentence, so that the words that agree with the count change with it; the
// other placeholders are left for the caller.
TEST(CountText, MakesTheWholeSentenceAgreeAndLeavesLaterPlaceholdersForTheCaller)
{
    const InLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const char *bytes = "%Ln byte(s) after the last whole block is/are kept as it is/they are";
    EXPECT_EQ(
        Translated("tint::TFileCommands", bytes, 1), "1 byte after the last whole block is kept as it is");
    EXPECT_EQ(Translated("tint::TFileCommands", bytes, 2),
        "2 bytes after the last whole block are kept as they are");
    EXPECT_EQ(Translated("PaletteFormats", "%Ln fit(s)", 1), "1 fits");
    EXPECT_EQ(Translated("PaletteFormats", "%Ln fit(s)", 3), "3 fit");
    EXPECT_EQ(Translated("tint::TdlgFit", "and %Ln more", 5), "and 5 more");
    EXPECT_EQ(Translated("tint::TFixCommands", "%1: %Ln hue(s) changed", 1000000).arg("Smooth"),
        "Smooth: 1,000,000 hues changed");
}

// Every count text that lupdate finds in the code (the template) has its English singular and plural
// in the English forms file, so that a new count text without them fails here instead of showing
// "hue(s)" to the user; and the file holds no count text that the code no longer has.
TEST(CountText, EveryCountTextHasItsEnglishSingularAndPlural)
{
    const QString folder = QStringLiteral(TINT_TRANSLATIONS_DIR);
    const auto texts = NumerusMessages(folder + "/tintbench.ts");
    const auto english = NumerusMessages(folder + "/tintbench_en.ts");
    EXPECT_GT(texts.size(), 20U);
    for (const auto &[key, unused] : texts) {
        const std::string where = std::get<0>(key) + " | " + std::get<1>(key);
        const auto found = english.find(key);
        if (found == english.end()) {
            ADD_FAILURE() << "no English forms for " << where;
            continue;
        }
        const TNumerus &forms = found->second;
        EXPECT_FALSE(forms.unfinished) << where;
        ASSERT_EQ(forms.forms.size(), 2U) << where;
        for (const std::string &form : forms.forms)
            EXPECT_EQ(Placeholders(form), Placeholders(std::get<1>(key))) << where << ": " << form;
    }
    for (const auto &[key, unused] : english)
        EXPECT_TRUE(texts.count(key))
            << "no longer in the code: " << std::get<0>(key) << " | " << std::get<1>(key);
}
