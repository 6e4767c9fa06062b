/*
 * Makes text from files and names printable, with hex escapes. A control character, or a raw name
 * byte carried as a lone surrogate, is replaced by its low byte in \xNN form. QuotedName first
 * backslash-marks quotes and backslashes, then escapes and quotes the whole name.
 */
#include "TextEscape.h"

namespace tint {

namespace {

bool IsControl(char16_t unit, TLineBreaks lineBreaks)
{
    // A line break counts as a control only when the caller asks for it to be escaped.
    if (unit == u'\n')
        return lineBreaks == TLineBreaks::Escape;
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

} // namespace

bool IsRawByteAt(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    const bool inRange = unit >= RawByteMark + 0x80 && unit <= RawByteMark + 0xFF;
    // A unit in this range right after a high surrogate is the low half of a real pair, not a raw
    // byte.
    return inRange && !(i > 0 && text[i - 1].isHighSurrogate());
}

QString EscapeControls(QStringView text, TLineBreaks lineBreaks)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // unit & 0xff gives U+001B as "\x1b", and the raw byte 0xDCE9 as "\xe9".
        if (IsRawByteAt(text, i) || IsControl(unit, lineBreaks))
            shown += QStringLiteral("\\x%1").arg(unit & 0xff, 2, 16, QLatin1Char('0'));
        else
            shown += text[i];
    }
    return shown;
}

QString QuotedName(QStringView name)
{
    // The quote and the backslash first, so that the escapes of controls that follow stay single.
    QString marked;
    marked.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\')
            marked += QLatin1Char('\\');
        marked += c;
    }
    // EscapeControls runs with its default here, so newlines in a name are escaped as well.
    return QLatin1Char('"') + EscapeControls(marked) + QLatin1Char('"');
}

} // namespace tint
