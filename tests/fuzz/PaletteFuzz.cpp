// Imports any bytes as each text palette format and checks what must hold for every input that is
// accepted: whole hues with bit 15 clear, and an export of them that imports as the same colours, and
// for .gpl with every hue named as it was (control characters leave as '?', no name as an empty one).
// Refused inputs must throw TintError, nothing else.

#include "base/TintError.h"
#include "exchange/PaletteFormats.h"

#include <cstdlib>

using namespace tint;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckFormat(TTextPalette format, QByteArrayView input)
{
    QList<THueValue> imported;
    try {
        imported = ImportTextPalette(format, input, QStringLiteral("fuzz")).Hues;
    } catch (const TintError &) {
        return;
    }
    QList<THueValue> hues;
    for (const THueValue &hue : imported) {
        for (const Color15 color : hue.Colors)
            Check((color & 0x8000) == 0);
        Check(format == TTextPalette::Gpl || !hue.Name);
        hues.append(THueValue {hue.Colors, WithoutControls(hue.Name.value_or(QString()))});
    }
    const QByteArray exported = ExportTextPalette(format, hues, 0, QStringLiteral("fuzz"));
    const QList<THueValue> back = ImportTextPalette(format, exported, QStringLiteral("fuzz")).Hues;
    Check(back.size() == hues.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
        Check(back[i].Colors == hues[i].Colors);
        Check(format == TTextPalette::Gpl ? back[i].Name == hues[i].Name : !back[i].Name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const TTextPalette format : {TTextPalette::Gpl, TTextPalette::Pal, TTextPalette::Hex})
        CheckFormat(format, input);
    return 0;
}
