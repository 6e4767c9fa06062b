/*
 * Writes a generated colour ramp into one hue of a hue file. MakeRampInHueFile checks the ramp
 * settings and the optional name, loads the table and checks the hue number, and only then builds
 * the ramp, writes it through WriteHueValues and saves, so any refusal comes before the table or
 * the file changes. CheckName holds the name rules that a hue name's field imposes.
 */
#include "HueRamp.h"

#include "PaletteExchange.h"
#include "PaletteFormats.h"
#include "base/TintError.h"
#include "huefile/Cp1252.h"
#include "huefile/HueTable.h"

#include <QCoreApplication>

namespace tint {

namespace {

// This file's texts, written THueRampText::tr("..."), where lupdate reads them with their context "HueRamp".
struct THueRampText
{
    Q_DECLARE_TR_FUNCTIONS(HueRamp)
};

// A name is storable only if it survives a round trip through code page 1252, since a character
// with no byte there comes back different; its length is then measured in encoded bytes against
// NameLength.
void CheckName(const QString &name)
{
    const QByteArray bytes = EncodeCp1252(name);
    if (DecodeCp1252(bytes) != name)
        throw TintError(THueRampText::tr("\"%1\" cannot be stored in a hue name").arg(name));
    if (bytes.size() > NameLength)
        throw TintError(
            THueRampText::tr("A hue name holds at most %1 characters: \"%2\"").arg(NameLength).arg(name));
}

} // namespace

TRampResult MakeRampInHueFile(const QString &hueFile, const TRampRequest &request, const QString &target)
{
    CheckRampSettings(request.settings);
    if (request.name)
        CheckName(*request.name);
    THueTable table;
    table.Load(hueFile);
    // An empty table gets its own message, because the range below would read "0--1".
    if (table.HueCount() == 0)
        throw TintError(THueRampText::tr("Hue %1 is past the end of %2, which holds no hues")
                            .arg(request.hue)
                            .arg(hueFile));
    if (request.hue >= table.HueCount()) {
        throw TintError(THueRampText::tr("Hue %1 is past the end of %2, whose %3 hues are 0-%4")
                            .arg(request.hue)
                            .arg(hueFile)
                            .arg(table.HueCount())
                            .arg(table.HueCount() - 1));
    }
    const TRampResult ramp = MakeRamp(request.base, request.settings);
    // Without a name, WriteHueValues leaves the hue's name field as it was.
    const THueValue hue {ramp.colors, request.name};
    WriteHueValues(table, request.hue, {&hue, 1});
    // An empty target means saving over the hue file that was read.
    table.Save(target.isEmpty() ? hueFile : target);
    return ramp;
}

} // namespace tint
