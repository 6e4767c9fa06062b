#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace tint {

// Names in hue files are Western Windows (cp1252) text. The five byte values that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 controls of the same value, so every byte
// survives a decode followed by an encode.
QString DecodeCp1252(QByteArrayView bytes);

// One byte per code point; a character that cp1252 cannot hold becomes '?'.
QByteArray EncodeCp1252(const QString &text);

// The byte that stands for a character, or nothing when the code page cannot hold it.
std::optional<char> Cp1252Byte(char32_t cp);

// Each byte's character in UTF-8, for writing names as text without a QString between: one to three
// bytes, Size of them used.
struct TUtf8Char
{
    std::array<char, 3> Bytes {};
    quint8 Size = 0;
};
const std::array<TUtf8Char, 256> &Cp1252InUtf8();

} // namespace tint
