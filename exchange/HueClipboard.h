#pragma once

#include "huefile/HueTable.h"
#include "huefile/HueValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tint {

struct TProgress;

// The clipboard's private form of hues: per hue its 32 colour words (little-endian) and the 20 name
// bytes, exactly as the file holds them.
inline constexpr char HueMimeType[] = "application/x-tintbench-hues";

// Hues first to first + count - 1 of the table, in the private form and as UTF-8 text: one line a
// hue, the 32 colour words as 4-digit upper-case hexadecimal separated by single spaces, a tab, the
// name. With progress, each adds the hues it has done to Done (the caller sets Total) and throws
// TintCancelled once Cancel is set.
QByteArray HuesToPrivate(const THueTable &table, qint64 first, qint64 count, TProgress *progress = nullptr);
QByteArray HuesToText(const THueTable &table, qint64 first, qint64 count, TProgress *progress = nullptr);

// Hues read back from the clipboard, ready for the table. Colours come back with bit 15 clear, as
// every edit writes them.
struct TClipboardHues
{
    std::vector<THueFields> Hues;
    qint64 NamesCut = 0; // names of the text longer than 20 characters, kept as their first 20
};

// The private form, name bytes and all. Throws TintError when its size is not a whole number of hues.
// With progress, adds the hues done to Done.
TClipboardHues HuesFromPrivate(const QByteArray &bytes, TProgress *progress = nullptr);

// UTF-8 text, as HuesToText writes it or as a person wrote it: each line holds 32 colours, then
// a tab or spaces and the name, which may be missing. The colours of a line are all colour words
// (1 to 4 hexadecimal digits) or all RRGGBB with or without a "#", quantised as palette import does.
// A name longer than 20 characters is cut; a name with a character that the file's code page cannot
// hold is refused. Each name ends in a NUL when shorter than 20 bytes, with zeros after it (see
// KeepBytesAfterNames). Reading stops at the first line that does not parse: throws TintError naming
// it, or when there are no hues at all. With progress, adds the bytes read to Done.
TClipboardHues HuesFromText(QByteArrayView utf8, TProgress *progress = nullptr);

// A name from text fills its field up to its NUL; the bytes after that NUL keep the values that the
// table's hues at, at + 1, ... hold there, as a rename keeps them; hues past the table's end keep the
// zeros of the fresh blocks they will go into.
void KeepBytesAfterNames(std::vector<THueFields> &hues, const THueTable &table, qint64 at);

} // namespace tint
