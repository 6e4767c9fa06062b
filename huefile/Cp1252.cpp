/*
 * Converts between cp1252 bytes and text with one decode rule: bytes below 0x80 and from 0xA0 up
 * are the code point of equal value, and 0x80..0x9F are looked up in a 32-entry table. The same
 * rule builds a 256-entry UTF-8 table at compile time, and encoding searches the table before
 * falling back to the identity ranges.
 */
#include "Cp1252.h"

#include <QList>
#include <QStringView>

#include <array>

namespace tint {

namespace {

// Unicode of the bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

constexpr char16_t DecodeByte(quint8 byte)
{
    // The index is the byte minus 0x80, so 0x85 reads HighControls[5].
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

constexpr TUtf8Char Utf8Of(char16_t c)
{
    TUtf8Char utf8;
    // Every code point reaching here is at most 0xFFFF, so three bytes always suffice; e.g. 0xE9
    // gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    if (c < 0x80) {
        utf8.Bytes = {char(c)};
        utf8.Size = 1;
    } else if (c < 0x800) {
        utf8.Bytes = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        utf8.Size = 2;
    } else {
        utf8.Bytes = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        utf8.Size = 3;
    }
    return utf8;
}

constexpr std::array<TUtf8Char, 256> MakeUtf8Table()
{
    std::array<TUtf8Char, 256> table {};
    for (int byte = 0; byte < 256; ++byte)
        table[std::size_t(byte)] = Utf8Of(DecodeByte(quint8(byte)));
    return table;
}

constexpr std::array<TUtf8Char, 256> Utf8Table = MakeUtf8Table();

} // namespace

std::optional<char> Cp1252Byte(char32_t cp)
{
    // The table is searched first, so any character in it, including the five that map to
    // themselves, goes back to its byte in 0x80..0x9F.
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == cp)
            return char(0x80 + i);
    }
    // Code points 0x80..0x9F that are not table entries are refused, since those byte values stand
    // for the table's characters.
    const bool latin1OutsideHigh = cp < 0x100 && (cp < 0x80 || cp >= 0xA0);
    return latin1OutsideHigh ? std::optional<char>(char(cp)) : std::nullopt;
}

const std::array<TUtf8Char, 256> &Cp1252InUtf8()
{
    return Utf8Table;
}

QString DecodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(DecodeByte(quint8(bytes[i])));
    return text;
}

QByteArray EncodeCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Iterates code points, not UTF-16 units, so a surrogate pair becomes a single '?'.
    for (const char32_t cp : QStringView(text).toUcs4())
        bytes.append(Cp1252Byte(cp).value_or('?'));
    return bytes;
}

} // namespace tint
