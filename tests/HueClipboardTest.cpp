#include "TestFiles.h"

#include "huefile/Cp1252.h"
#include "huefile/HueClipboard.h"
#include "huefile/HueFind.h"

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// Two blocks of random bytes whose hue h is named `names[h]` where given.
THueTable Named(const QList<QByteArray> &names)
{
    QByteArray bytes = RandomBytes(708 * 2, 41);
    for (qsizetype h = 0; h < names.size(); ++h)
        std::memcpy(bytes.data() + 708 * (h / 8) + 4 + 88 * (h % 8) + 68, names[h].constData(),
            std::size_t(names[h].size() + 1));
    return TableOf(bytes);
}

} // namespace

TEST(HueClipboard, BothFormsGiveTheHuesBack)
{
    const THueTable table = Named({"Sunset", "Sea & Sky", "\xc9t\xe9"});
    const std::vector<THueFields> exact = HuesFromPrivate(HuesToPrivate(table, 0, 3));
    ASSERT_EQ(exact.size(), 3u);
    for (int h = 0; h < 3; ++h) {
        EXPECT_EQ(std::memcmp(exact[std::size_t(h)].Name, table.Entry(h).Name, NameLength), 0) << h;
        for (int i = 0; i < ColorsPerHue; ++i)
            EXPECT_EQ(exact[std::size_t(h)].Colors[i], table.Entry(h).Colors[i] & 0x7fff) << h << " " << i;
    }
    const std::vector<THueValue> typed = HuesFromText(HuesToText(table, 0, 3));
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[2].Name, QString::fromUtf8("Été"));
    EXPECT_EQ(typed[1].Colors[31], table.Entry(1).Colors[31] & 0x7fff);
}

TEST(HueClipboard, TextIsFourDigitHexWordsATabAndTheName)
{
    QByteArray bytes(708, '\0');
    bytes[4] = char(0xff); // hue 0, colour 0 = 0x7FFF
    bytes[5] = char(0x7f);
    std::memcpy(bytes.data() + 4 + 68, "Red", 4);
    const QString line = HuesToText(TableOf(bytes), 0, 1);
    EXPECT_EQ(line, "7FFF" + QString(" 0000").repeated(31) + "\tRed\n");
}

struct TextCase
{
    const char *text;
    const char *error; // "" when the text parses
};

TEST(HueClipboard, TypedTextIsTakenWhenEachLineHas32Words)
{
    const QString words = QString("1f ").repeated(31) + "FFFF";
    const TextCase cases[] = {
        {"", "The clipboard holds no hues"},
        {"\n\n", "The clipboard holds no hues"},
        {"1 2 3\tshort", "Line 1 of the pasted text has 3 colours, not 32"},
        {"x", "Line 1 of the pasted text has 1 colours, not 32"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ThrownMessage([&] { HuesFromText(c.text); }), c.error) << c.text;
    EXPECT_EQ(ThrownMessage([&] { HuesFromText(words + "\tok\n" + QString("zz ").repeated(32)); }),
        "Line 2 of the pasted text: \"zz\" is not a colour word");
    EXPECT_EQ(ThrownMessage([&] { HuesFromText(QString("12345 ").repeated(32)); }),
        "Line 1 of the pasted text: \"12345\" is not a colour word");

    // No tab: the name is what follows the 32nd word; CRLF line ends; bit 15 cleared.
    const std::vector<THueValue> hues = HuesFromText(words + " Deep Sea\r\n" + words + "\r\n");
    ASSERT_EQ(hues.size(), 2u);
    EXPECT_EQ(hues[0].Name, "Deep Sea");
    EXPECT_EQ(hues[1].Name, "");
    EXPECT_EQ(hues[0].Colors[0], 0x1f);
    EXPECT_EQ(hues[0].Colors[31], 0x7fff);
}

TEST(HueClipboard, DamagedPrivateDataIsRefused)
{
    EXPECT_FALSE(ThrownMessage([] { HuesFromPrivate(QByteArray(83, 'x')); }).isEmpty());
    EXPECT_FALSE(ThrownMessage([] { HuesFromPrivate(QByteArray()); }).isEmpty());
}

TEST(HueFind, IgnoresCaseInTheNamesCodePageAndWraps)
{
    const THueTable table = Named({"Sunset", "sea & sky", "\xc9T\xc9",
        "\x8a"
        "ARK",
        "Deep SEA"});
    EXPECT_EQ(THueFinder("SEA").Next(table, 0, true), 1);
    EXPECT_EQ(THueFinder("SEA").Next(table, 2, true), 4);
    EXPECT_EQ(THueFinder("SEA").Next(table, 5, true), 1); // wraps past the end
    EXPECT_EQ(THueFinder("SEA").Next(table, 0, false), 4); // wraps past the start
    EXPECT_EQ(THueFinder(QString::fromUtf8("été")).Next(table, 0, true), 2);
    EXPECT_EQ(THueFinder(QString::fromUtf8("šar")).Next(table, 0, true), 3);
    EXPECT_EQ(THueFinder("nothing").Next(table, 0, true), -1);
    // A character no name can hold matches nothing, not the "?" it would be stored as.
    EXPECT_EQ(THueFinder(QString::fromUtf8("\u4e00")).Next(Named({"?"}), 0, true), -1);
}
