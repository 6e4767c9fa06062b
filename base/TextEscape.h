#pragma once

#include <QString>
#include <QStringView>

namespace tint {

// A byte of a file name that is not part of valid UTF-8 (on POSIX systems a name is any bytes) travels
// inside a QString as the lone surrogate RawByteMark + byte, so that the name reaches the system
// exactly as it was given. Only the bytes 0x80 to 0xFF ever need it.
constexpr char16_t RawByteMark = 0xDC00;

// True when text[i] carries a raw name byte: a lone surrogate of that range, not the low half of a pair.
bool IsRawByteAt(QStringView text, qsizetype i);

enum class TLineBreaks
{
    Escape,
    Keep, // for messages whose own lines are meant as lines
};

// Text from a file or a name, made safe to print on a terminal or show in a box: the C0 controls,
// DEL and the C1 controls U+0080 to U+009F become "\x1b", and raw name bytes "\xe9". Everything else,
// backslashes included, stays, so escaping escaped text changes nothing.
QString EscapeControls(QStringView text, TLineBreaks lineBreaks = TLineBreaks::Escape);

// A name as a report quotes it: in double quotes, escaped as EscapeControls does, and " and \ written
// \" and \\, so that a name holding the four characters \x1b cannot pass for one holding an ESC,
// nor a quote inside it for its end.
QString QuotedName(QStringView name);

} // namespace tint
