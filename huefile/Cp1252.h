#pragma once

#include <QByteArray>
#include <QString>

namespace tint {

// Names in hue files are Western Windows (cp1252) text. The five byte values that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 controls of the same value, so every byte
// survives a decode followed by an encode.
QString DecodeCp1252(QByteArrayView bytes);

// One byte per code point; a character that cp1252 cannot hold becomes '?'.
QByteArray EncodeCp1252(const QString &text);

} // namespace tint
