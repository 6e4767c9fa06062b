/*
 * Turns colour text into a 15-bit colour and writes a generated ramp into one hue of a hue file.
 * ColourOfText accepts "#RRGGBB", mapped to the nearest 15-bit colour, or "0x" followed by one to
 * four hexadecimal digits, taken as a raw word. MakeRampInHueFile checks the settings and the name
 * before loading the file. It then checks the hue index, builds the ramp, writes its colours and
 * name into that hue, and saves.
 */
#include "HueRamp.h"

#include "Cp1252.h"
#include "HueTable.h"
#include "PaletteExchange.h"
#include "PaletteFormats.h"
#include "colour/TintError.h"

#include <QCoreApplication>

namespace tint {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HueRamp", text);
}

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

void CheckName(const QString &name)
{
    const QByteArray bytes = EncodeCp1252(name);
    // Encoding replaces characters cp1252 cannot hold, so a name that does not survive the round
    // trip unchanged cannot be stored.
    if (DecodeCp1252(bytes) != name)
        throw TintError(tr("\"%1\" cannot be stored in a hue name").arg(name));
    if (bytes.size() > NameLength)
        throw TintError(tr("A hue name holds at most %1 characters: \"%2\"").arg(NameLength).arg(name));
}

} // namespace

std::optional<Color15> ColourOfText(const QString &text)
{
    if (text.startsWith(QLatin1Char('#'))) {
        const std::optional<int> rgb = HexOf(QStringView(text).sliced(1), 6, 6);
        if (!rgb)
            return std::nullopt;
        // Splits the six digits into channels, e.g. #FF8000 gives 255, 128, 0.
        return NearestColor15(*rgb >> 16, (*rgb >> 8) & 255, *rgb & 255);
    }
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<int> word = HexOf(QStringView(text).sliced(2), 1, 4);
    if (!word)
        return std::nullopt;
    // Bit 15 is dropped, so "0xFFFF" gives 7FFF and "0x8000" gives 0.
    return Color15(*word & 0x7fff);
}

TRampResult MakeRampInHueFile(const QString &hueFile, const TRampRequest &request, const QString &target)
{
    // Both checks run before Load, so a bad request fails without reading the file.
    CheckRampSettings(request.settings);
    if (request.name)
        CheckName(*request.name);
    THueTable table;
    table.Load(hueFile);
    // An empty file gets its own message because the range "0 to count minus 1" would read 0 to
    // -1.
    if (table.HueCount() == 0)
        throw TintError(
            tr("Hue %1 is past the end of %2, which holds no hues").arg(request.hue).arg(hueFile));
    if (request.hue >= table.HueCount()) {
        throw TintError(tr("Hue %1 is past the end of %2, whose %3 hues are 0-%4")
                            .arg(request.hue)
                            .arg(hueFile)
                            .arg(table.HueCount())
                            .arg(table.HueCount() - 1));
    }
    const TRampResult ramp = MakeRamp(request.base, request.settings);
    const TPaletteHue hue {ramp.colours, request.name};
    WriteHueValues(table, request.hue, {&hue, 1});
    // With no target the ramp is saved back over the file it was read from.
    table.Save(target.isEmpty() ? hueFile : target);
    return ramp;
}

} // namespace tint
