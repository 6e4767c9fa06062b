/*
 * Checks the two clipboard forms of hues and the hue search. The private byte form returns names
 * and colours exactly. The text form writes one line per hue: 32 colour words, then a name. Tables
 * are built from 708-byte blocks: 4 leading bytes, then eight 88-byte hues, each with its name at
 * byte 68, so tests can place names and colour words at known offsets. Text pasting is checked for
 * its error messages, for name handling in the cp1252 code page, for RGB quantisation, and for
 * progress and cancellation over large inputs.
 */
#include "TestFiles.h"

#include "analysis/HueSearch.h"
#include "base/Progress.h"
#include "exchange/HueClipboard.h"
#include "huefile/Cp1252.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using namespace tint;
using namespace tint::test;

namespace {

// Two blocks of random bytes whose hue h is named `names[h]` where given.
THueTable Named(const QList<QByteArray> &names)
{
    // Two blocks hold 16 hues, so at most 16 names can be placed; hues without a given name keep
    // random bytes.
    QByteArray bytes = RandomBytes(708 * 2, 41);
    // Hue h lies in block h / 8 at slot h % 8, so hue 9's name starts at 708 + 4 + 88 + 68 = 868;
    // the copy includes the terminating NUL.
    for (qsizetype h = 0; h < names.size(); ++h)
        std::memcpy(bytes.data() + 708 * (h / 8) + 4 + 88 * (h % 8) + 68, names[h].constData(),
            std::size_t(names[h].size() + 1));
    return TableOf(bytes);
}

} // namespace

TEST(HueClipboard, BothFormsGiveTheHuesBack)
{
    // The third name is cp1252 bytes above 0x7F, so the text form must convert it to UTF-8 and
    // back without change.
    const THueTable table = Named({"Sunset", "Sea & Sky", "\xc9t\xe9\x80"});
    // The whole name field is compared, bytes after the NUL included, because the private form
    // keeps them.
    const std::vector<THueFields> exact = HuesFromPrivate(HuesToPrivate(table, 0, 3)).Hues;
    ASSERT_EQ(exact.size(), 3u);
    for (int h = 0; h < 3; ++h) {
        EXPECT_EQ(std::memcmp(exact[std::size_t(h)].Name, table.Entry(h).Name, NameLength), 0) << h;
        for (int i = 0; i < ColorsPerHue; ++i)
            EXPECT_EQ(exact[std::size_t(h)].Colors[i], table.Entry(h).Colors[i] & 0x7fff) << h << " " << i;
    }
    // No name here reaches 20 bytes, so none is cut and NamesCut stays zero.
    const TClipboardHues typed = HuesFromText(HuesToText(table, 0, 3));
    ASSERT_EQ(typed.Hues.size(), 3u);
    EXPECT_EQ(QByteArray(typed.Hues[2].Name), "\xc9t\xe9\x80");
    EXPECT_EQ(typed.Hues[1].Colors[31], table.Entry(1).Colors[31] & 0x7fff);
    EXPECT_EQ(typed.NamesCut, 0);
}

TEST(HueClipboard, TextIsFourDigitHexWordsATabAndTheNameInUtf8)
{
    // A single zeroed block; only hues 0 to 2 are written, so the third line is all zeros with an
    // empty name after its tab.
    QByteArray bytes(708, '\0');
    bytes[4] = char(0xff); // hue 0, colour 0 = 0x7FFF
    bytes[5] = char(0x7f);
    bytes[4 + 88 + 62] = char(0xcd); // hue 1, colour 31 = 0xABCD, bit 15 as it stands
    bytes[4 + 88 + 63] = char(0xab);
    std::memcpy(bytes.data() + 4 + 68, "Red", 4);
    std::memcpy(bytes.data() + 4 + 88 + 68, "\x80 \xe9t\xe9 \x81", 8); // the undefined 0x81 too
    // Copying writes upper-case four-digit words and keeps bit 15 (ABCD); the cp1252 0x80 becomes
    // the euro sign and the undefined 0x81 becomes U+0081.
    const QByteArray text = HuesToText(TableOf(bytes), 0, 3);
    EXPECT_EQ(text,
        "7FFF" + QByteArray(" 0000").repeated(31) + "\tRed\n" + //
            QByteArray("0000 ").repeated(31) + "ABCD\t" + QString::fromUtf8("€ été \u0081").toUtf8() + "\n"
            + //
            QByteArray("0000 ").repeated(31) + "0000\t\n");
}

// Pairs a pasted text with the message HuesFromText must throw for it, compared through
// ThrownMessage.
struct TextCase
{
    QByteArray text;
    const char *error; // "" when the text parses
};

TEST(HueClipboard, TextIsRefusedAtItsFirstBadLine)
{
    // A valid line of 32 hex words placed before a bad line, so the message must name a later line
    // number; rgb is the same in #RRGGBB words.
    const QByteArray words = QByteArray("1f ").repeated(31) + "FFFF";
    const QByteArray rgb = QByteArray("#FFFFFF ").repeated(31) + "000000";
    const TextCase cases[] = {
        {"", "The clipboard holds no hues"},
        {"\n \r\n\t\n", "The clipboard holds no hues"},
        {"1 2 3\tshort", "Line 1 of the pasted text has 3 colours, not 32"},
        {"x", "Line 1 of the pasted text has 1 colour, not 32"},
        {words + "\tok\n\n" + QByteArray("1 ").repeated(33) + "\tname",
            "Line 3 of the pasted text has 33 colours, not 32"},
        {words + "\tok\n" + QByteArray("zz ").repeated(32),
            "Line 2 of the pasted text: \"zz\" is not a colour word"},
        {QByteArray("12345 ").repeated(32), "Line 1 of the pasted text: \"12345\" is not a colour word"},
        {QByteArray("+7F ").repeated(32), "Line 1 of the pasted text: \"+7F\" is not a colour word"},
        // A line's colours are of one kind, the kind of its first word.
        {"7FFF " + rgb, "Line 1 of the pasted text: \"#FFFFFF\" is not a colour word"},
        {"7FFF FFFFFF" + QByteArray(" 0").repeated(30),
            "Line 1 of the pasted text: \"FFFFFF\" is not a colour word"},
        {"#FFFFFF 7FFF" + QByteArray(" #000000").repeated(30),
            "Line 1 of the pasted text: \"7FFF\" is not a #RRGGBB colour"},
        {rgb + "\n#12345" + QByteArray(" #000000").repeated(31),
            "Line 2 of the pasted text: \"#12345\" is not a #RRGGBB colour"},
        {"#GGGGGG" + QByteArray(" #000000").repeated(31),
            "Line 1 of the pasted text: \"#GGGGGG\" is not a #RRGGBB colour"},
        // A word of megabytes is shown by its start.
        {QByteArray(1 << 20, 'z') + QByteArray(" 0").repeated(31),
            "Line 1 of the pasted text: \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz…\" is not a colour word"},
        // Ten million one-character lines: refused on the first, the rest never looked at.
        {QByteArray("x\n").repeated(10000000), "Line 1 of the pasted text has 1 colour, not 32"},
    };
    // Only the first 80 bytes of the text label a failure, so the ten-megabyte cases do not flood
    // the output.
    for (const TextCase &c : cases)
        EXPECT_EQ(ThrownMessage([&] { HuesFromText(c.text); }), QString::fromUtf8(c.error))
            << c.text.left(80).constData();
}

TEST(HueClipboard, TextWithoutATabNamesTheHueAfterThe32ndWord)
{
    const QByteArray words = QByteArray("1f ").repeated(31) + "FFFF";
    // The first line has no tab: spaces before the words and around the name are dropped, but the
    // two inside the name stay. Lines may end in \r\n.
    const TClipboardHues read
        = HuesFromText("  " + words + "   Deep  Sea  \r\n" + words + "\r\n" + words + "\t  Tab  ");
    ASSERT_EQ(read.Hues.size(), 3u);
    EXPECT_EQ(QByteArray(read.Hues[0].Name), "Deep  Sea");
    // Thirty-two words and nothing after them give an empty name.
    EXPECT_EQ(QByteArray(read.Hues[1].Name), "");
    EXPECT_EQ(QByteArray(read.Hues[2].Name), "  Tab  "); // after a tab, exactly as it stands
    EXPECT_EQ(read.Hues[0].Colors[0], 0x1f);
    EXPECT_EQ(read.Hues[0].Colors[31], 0x7fff); // bit 15 cleared
}

TEST(HueClipboard, RgbWordsAreQuantisedAsImportDoes)
{
    // A colour word and the 15-bit colour it must paste as.
    struct RgbCase
    {
        const char *word;
        Color15 color;
    };
    // min(31, (v + 4) div 8) a channel; either case, with or without "#".
    const RgbCase cases[] = {
        {"#000000", 0x0000},
        {"#030303", 0x0000},
        {"040404", MakeColor15(1, 1, 1)},
        {"#F8F8F8", 0x7fff},
        {"#ffffff", 0x7fff},
        {"FF0000", MakeColor15(31, 0, 0)},
        {"#00fF00", MakeColor15(0, 31, 0)},
        {"#0000FF", MakeColor15(0, 0, 31)},
        {"#7b3c0b", MakeColor15(15, 8, 1)},
    };
    // For "#7b3c0b": 0x7b = 123 gives (123 + 4) / 8 = 15, 0x3c = 60 gives 8 and 0x0b = 11 gives 1.
    // For 0xff, 259 / 8 = 32 is held to 31, and 0x03 gives 7 / 8 = 0.
    for (const RgbCase &c : cases) {
        // The word is repeated 32 times and followed by a name without a tab; colour 17 stands as
        // a sample of all 32.
        const QByteArray line = (QByteArray(c.word) + ' ').repeated(32) + "Picked";
        const TClipboardHues read = HuesFromText(line);
        ASSERT_EQ(read.Hues.size(), 1u) << c.word;
        EXPECT_EQ(read.Hues[0].Colors[17], c.color) << c.word;
        EXPECT_EQ(QByteArray(read.Hues[0].Name), "Picked") << c.word;
    }
}

// A typed name, the bytes stored for it and whether it had to be cut.
struct NameCase
{
    const char *name; // UTF-8, after the tab
    QByteArray stored; // the field up to its NUL
    bool cut;
};

TEST(HueClipboard, NamesAreCutTo20CharactersOfTheCodePage)
{
    // "Été €uro" is eight characters of one cp1252 byte each, so it fits; the 24 É characters
    // become 20 bytes of 0xC9 and count as cut.
    const NameCase cases[] = {
        {"Sunset", "Sunset", false},
        {"Exactly twenty chars", "Exactly twenty chars", false},
        {"A name of thirty-seven characters ...", "A name of thirty-sev", true},
        {"Été €uro", "\xc9t\xe9 \x80uro", false},
        {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", QByteArray(20, '\xc9'), true},
        {"", "", false},
    };
    // All names go into one paste, so NamesCut must count both cut names, giving 2.
    QByteArray text;
    for (const NameCase &c : cases)
        text += QByteArray("0 ").repeated(31) + "0\t" + c.name + "\n";
    const TClipboardHues read = HuesFromText(text);
    ASSERT_EQ(read.Hues.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const THueFields &hue = read.Hues[i];
        // strnlen bounds the read, because a 20-byte name fills its field with no NUL.
        EXPECT_EQ(QByteArray(hue.Name, int(strnlen(hue.Name, NameLength))), cases[i].stored) << cases[i].name;
    }
    EXPECT_EQ(read.NamesCut, 2);
}

TEST(HueClipboard, ANameTheCodePageCannotHoldIsRefusedWithItsLineAndCharacter)
{
    const QByteArray good = QByteArray("0 ").repeated(31) + "0\tGood\n";
    const TextCase cases[] = {
        {good + good + QByteArray("0 ").repeated(31) + "0\tSnow ☃",
            "Line 3 of the pasted text: a hue name cannot hold \"☃\" (U+2603)"},
        {QByteArray("0 ").repeated(32) + "Smile 😀",
            "Line 1 of the pasted text: a hue name cannot hold \"😀\" (U+1F600)"},
        // Beyond the 20 characters that would be kept, still refused: the text is not what it says.
        {QByteArray("0 ").repeated(32) + "A long name, then a Ω",
            "Line 1 of the pasted text: a hue name cannot hold \"Ω\" (U+03A9)"},
        // The C1 control that cp1252 uses for the euro sign.
        {QByteArray("0 ").repeated(32) + "\xc2\x80",
            "Line 1 of the pasted text: a hue name cannot hold \"\xc2\x80\" (U+0080)"},
        // Bytes that are not UTF-8 at all are shown as the bytes they are, not as U+FFFD.
        {QByteArray("0 ").repeated(32) + "\xff",
            "Line 1 of the pasted text: a hue name cannot hold the bytes \"\\xff\", which are not UTF-8 "
            "text"},
        {QByteArray("0 ").repeated(32) + "Caf\xe9\xff!",
            "Line 1 of the pasted text: a hue name cannot hold the bytes \"\\xe9\\xff\", which are not UTF-8 "
            "text"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ThrownMessage([&] { HuesFromText(c.text); }), QString::fromUtf8(c.error)) << c.error;
}

TEST(HueClipboard, PastedNamesKeepTheTableBytesAfterTheirNul)
{
    // Both hues hold "Old" over random bytes, so the bytes after its NUL are distinct from
    // anything the paste produced.
    const THueTable table = Named(QList<QByteArray> {"Old", "Old"});
    const QByteArray colors = QByteArray("0 ").repeated(31) + "0\t";
    TClipboardHues read = HuesFromText(colors + "Ab\n" + colors + "Twenty characters !!");
    // For each pasted hue, the bytes after its name's NUL are taken from the table hue at the same
    // place, counting from hue 0.
    KeepBytesAfterNames(read.Hues, table, 0);
    EXPECT_EQ(QByteArray(read.Hues[0].Name, 3), QByteArray("Ab\0", 3));
    // "Ab\0" takes up three bytes, and the remaining 17 match the table field.
    EXPECT_EQ(QByteArray(read.Hues[0].Name + 3, 17), QByteArray(table.Entry(0).Name + 3, 17));
    // A 20-character name has no NUL, so its field is all name and nothing is kept from the table.
    EXPECT_EQ(QByteArray(read.Hues[1].Name, 20), "Twenty characters !!");
}

TEST(HueClipboard, DamagedPrivateDataIsRefused)
{
    // Only the presence of a message is checked, not its wording.
    EXPECT_FALSE(ThrownMessage([] { HuesFromPrivate(QByteArray(83, 'x')); }).isEmpty());
    EXPECT_FALSE(ThrownMessage([] { HuesFromPrivate(QByteArray()); }).isEmpty());
}

// Every loop over a large clipboard reports its progress and stops at Cancel.
TEST(HueClipboard, LargeWorkCountsItsProgressAndStopsOnCancel)
{
    const THueTable table = TableOf(SoundHueFile(2500)); // 20,000 hues
    const qint64 hues = table.HueCount();
    // The private and text forms are made once without progress, to feed the two paste works.
    const QByteArray exact = HuesToPrivate(table, 0, hues);
    const QByteArray text = HuesToText(table, 0, hues);
    struct Work
    {
        const char *what;
        std::function<void(TProgress *)> run;
        qint64 total;
    };
    // Paste text counts its progress in bytes of text; the other three works count in hues.
    const Work works[] = {
        {"copy exact", [&](TProgress *p) { HuesToPrivate(table, 0, hues, p); }, hues},
        {"copy text", [&](TProgress *p) { HuesToText(table, 0, hues, p); }, hues},
        {"paste exact", [&](TProgress *p) { HuesFromPrivate(exact, p); }, hues},
        {"paste text", [&](TProgress *p) { HuesFromText(text, p); }, text.size()},
    };
    for (const Work &work : works) {
        TProgress whole;
        work.run(&whole);
        EXPECT_EQ(whole.Done, work.total) << work.what;
        TProgress cancelled;
        // Cancel is set before the run starts, so the first progress check must throw
        // TintCancelled.
        cancelled.Cancel = true;
        EXPECT_THROW(work.run(&cancelled), TintCancelled) << work.what;
        EXPECT_LT(cancelled.Done, work.total / 2) << work.what; // stopped at its first piece
    }
}

TEST(HueClipboard, CountsAreGroupedAndSingularForOne)
{
    // The default locale is saved and restored at the end, so later tests do not inherit the
    // German one.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto counted = [](const char *text, int count) {
        // The count picks the singular or plural form, and %Ln formats the number with the default
        // locale's grouping.
        return QCoreApplication::translate("THueClipboard", text, nullptr, count);
    };
    EXPECT_EQ(counted("%Ln colour(s)", 1), "1 colour");
    EXPECT_EQ(counted("%Ln colour(s)", 0), "0 colours");
    EXPECT_EQ(counted("%Ln colour(s)", 1000000), "1,000,000 colours");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Only the digit grouping follows the locale here; the words stay as in the English case.
    EXPECT_EQ(counted("%Ln colour(s)", 1000000), "1.000.000 colours");
    QLocale::setDefault(before);
}

TEST(HueSearch, IgnoresCaseInTheNamesCodePageAndWraps)
{
    // The string is split so that "A" is not read as a further digit of the \x8a escape.
    const THueTable table = Named({"Sunset", "sea & sky", "\xc9T\xc9",
        "\x8a"
        "ARK",
        "Deep SEA"});
    // Case is ignored, so "SEA" finds "sea & sky".
    EXPECT_EQ(THueFinder("SEA").Next(table, 0, true), 1);
    // Searching forward from hue 2, the next match is "Deep SEA".
    EXPECT_EQ(THueFinder("SEA").Next(table, 2, true), 4);
    EXPECT_EQ(THueFinder("SEA").Next(table, 5, true), 1); // wraps past the end
    EXPECT_EQ(THueFinder("SEA").Next(table, 0, false), 4); // wraps past the start
    // Lower-case é matches the stored É, because case folding works within the names' code page.
    EXPECT_EQ(THueFinder(QString::fromUtf8("été")).Next(table, 0, true), 2);
    // š matches the stored 0x8A byte in the same way.
    EXPECT_EQ(THueFinder(QString::fromUtf8("šar")).Next(table, 0, true), 3);
    EXPECT_EQ(THueFinder("nothing").Next(table, 0, true), -1);
    // A character no name can hold matches nothing, not the "?" it would be stored as.
    EXPECT_EQ(THueFinder(QString::fromUtf8("\u4e00")).Next(Named({"?"}), 0, true), -1);
}
