/*
 * Turns the colour text a user types into a 15-bit colour: "#" must be followed by exactly six
 * hexadecimal digits, which NearestColor15 quantises per channel, and "0x" in either case by one
 * to four digits, whose word loses bit 15. HexOf bounds the digit count, reads the digits in base
 * 16 with toInt, and refuses a leading sign.
 */
#include "ColorText.h"

#include "NearestColor15.h"

namespace tint {

namespace {

std::optional<int> HexOf(QStringView digits, qsizetype fewest, qsizetype most)
{
    if (digits.size() < fewest || digits.size() > most)
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok, 16);
    // toInt takes a sign too, which is no hexadecimal digit.
    if (!ok || digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Color15> ColorOfText(const QString &text)
{
    if (text.startsWith(QLatin1Char('#'))) {
        const std::optional<int> rgb = HexOf(QStringView(text).sliced(1), 6, 6);
        if (!rgb)
            return std::nullopt;
        // #FF8000 splits into 255, 128 and 0.
        return NearestColor15(*rgb >> 16, (*rgb >> 8) & 255, *rgb & 255);
    }
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<int> word = HexOf(QStringView(text).sliced(2), 1, 4);
    if (!word)
        return std::nullopt;
    return Color15(*word & 0x7fff);
}

} // namespace tint
