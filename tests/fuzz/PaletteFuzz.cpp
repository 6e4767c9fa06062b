// Imports any bytes as each text palette format and checks what must hold for every input that is
// accepted: whole hues with bit 15 clear, and an export of them that imports as the same hues, names
// included for .gpl (control characters leave as '?'). Refused inputs must throw TintError, nothing else.

#include "colour/TintError.h"
#include "huefile/PaletteFormats.h"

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
    QList<THueValue> hues;
    try {
        hues = ImportTextPalette(format, input, QStringLiteral("fuzz"));
    } catch (const TintError &) {
        return;
    }
    for (THueValue &hue : hues) {
        for (const Color15 colour : hue.Colors)
            Check((colour & 0x8000) == 0);
        hue.Name = WithoutControls(hue.Name);
    }
    const QByteArray exported = ExportTextPalette(format, hues, 0, QStringLiteral("fuzz"));
    Check(ImportTextPalette(format, exported, QStringLiteral("fuzz")) == hues);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const TTextPalette format : {TTextPalette::Gpl, TTextPalette::Pal, TTextPalette::Hex})
        CheckFormat(format, input);
    return 0;
}
