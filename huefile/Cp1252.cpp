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

char16_t DecodeByte(quint8 byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

char EncodeCodePoint(char32_t cp)
{
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == cp)
            return char(0x80 + i);
    }
    const bool latin1OutsideHigh = cp < 0x100 && (cp < 0x80 || cp >= 0xA0);
    return latin1OutsideHigh ? char(cp) : '?';
}

} // namespace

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
    for (const char32_t cp : QStringView(text).toUcs4())
        bytes.append(EncodeCodePoint(cp));
    return bytes;
}

} // namespace tint
