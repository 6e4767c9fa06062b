// Text from files and names shown safely, and names that are not valid UTF-8 carried byte for byte.

#include "base/TextEscape.h"
#include "fileio/NativePath.h"

#include <gtest/gtest.h>

using namespace tint;

namespace {

QString Raw(char16_t byte)
{
    return QString(QChar(char16_t(RawByteMark + byte)));
}

struct EscapeCase
{
    QString text;
    QString shown;
};

} // namespace

TEST(EscapeControls, EscapesControlsAndRawBytesOnly)
{
    const EscapeCase cases[] = {
        {"plain words, a \\ and \"quotes\"", "plain words, a \\ and \"quotes\""},
        {"\x1b]0;retitled\x07", "\\x1b]0;retitled\\x07"},
        {QString::fromLatin1("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"del\x7f", "del\\x7f"},
        // By code point: the C1 controls, but not the cp1252 letters whose bytes share that range.
        {QString::fromUtf8("\xc2\x9b"
                           "31m \xc2\x81"),
            "\\x9b31m \\x81"},
        {QString::fromUtf8("\xe2\x82\xac \xc5\xa0 \xc3\xa9 \xc2\xa0"),
            QString::fromUtf8("\xe2\x82\xac \xc5\xa0 \xc3\xa9 \xc2\xa0")},
        {"caf" + Raw(0xe9) + ".gpl", "caf\\xe9.gpl"},
        {Raw(0x80) + Raw(0xff), "\\x80\\xff"},
        // U+10080 is a pair whose low half lies in the raw-byte range: a character all the same.
        {QString::fromUtf8("\xf0\x90\x82\x80"), QString::fromUtf8("\xf0\x90\x82\x80")},
    };
    for (const EscapeCase &c : cases) {
        EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown.toStdString();
        EXPECT_EQ(EscapeControls(c.shown), c.shown) << "escaping twice changes nothing";
    }
}

TEST(EscapeControls, KeepsLineBreaksOnlyWhenAsked)
{
    EXPECT_EQ(EscapeControls(u"one\ntwo\x1b"), "one\\x0atwo\\x1b");
    EXPECT_EQ(EscapeControls(u"one\ntwo\x1b", TLineBreaks::Keep), "one\ntwo\\x1b");
}

// A quoted name cannot be mistaken for another: the four characters \x1b, a quote and a backslash
// in it are shown otherwise than an ESC, the end of the name and the start of an escape.
TEST(QuotedName, EscapesQuotesAndBackslashesAsWellAsControls)
{
    const EscapeCase cases[] = {
        {"Red", "\"Red\""},
        {"\\x1b", "\"\\\\x1b\""},
        {"\x1b", "\"\\x1b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\", "\"a\\\\\""},
        {"caf" + Raw(0xe9), "\"caf\\xe9\""},
    };
    for (const EscapeCase &c : cases)
        EXPECT_EQ(QuotedName(c.text), c.shown) << c.shown.toStdString();
}

// Any bytes a system may use for a name come back exactly; valid UTF-8 reads as its text.
TEST(NativePath, EveryByteStringComesBackExactly)
{
    const QByteArray names[] = {
        "plain.mul",
        "caf\xc3\xa9.gpl", // valid UTF-8
        "caf\xe9.gpl", // Latin-1
        "\xff\xfe\x80",
        "\xed\xa0\x80", // an encoded surrogate is not valid UTF-8
        "\xc0\xaf", // overlong
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xe2\x82", // cut short
        "\xe2\x82\xac\xe2", // a whole sequence, then a cut one
        "\xf0\x90\x82\x80", // U+10080
        "\xef\xbf\xbd", // U+FFFD itself
    };
    for (const QByteArray &name : names) {
        const QString path = PathFromNative(name);
        EXPECT_EQ(NativePath(path), name) << name.toHex().toStdString();
        if (QString::fromUtf8(name).toUtf8() == name) {
            EXPECT_EQ(path, QString::fromUtf8(name)) << name.toHex().toStdString();
        }
    }
    EXPECT_EQ(PathFromNative("caf\xe9.gpl"), "caf" + Raw(0xe9) + ".gpl");
    EXPECT_EQ(PathFromNative("\xe2\x82\xac\xe2"), QString::fromUtf8("\xe2\x82\xac") + Raw(0xe2));
}
