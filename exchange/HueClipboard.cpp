#include "HueClipboard.h"

#include "PaletteFormats.h"
#include "base/LargePages.h"
#include "base/Progress.h"
#include "base/TextEscape.h"
#include "base/TintError.h"
#include "fileio/NativePath.h"
#include "huefile/Cp1252.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace tint {

namespace {

// This file's texts, written THueClipboardText::tr("..."), where lupdate reads them with their context
// "THueClipboard".
struct THueClipboardText
{
    Q_DECLARE_TR_FUNCTIONS(THueClipboard)
};

constexpr quint16 ColorBits = 0x7fff;

// The loops say how far they are and hear Cancel once every this many hues or lines: often enough
// for a prompt Cancel, seldom enough to cost nothing.
constexpr qint64 PieceSize = 4096;

void EndPiece(TProgress *progress, qint64 done)
{
    if (!progress)
        return;
    progress->Done.fetch_add(done, std::memory_order_relaxed);
    if (progress->Cancel.load(std::memory_order_relaxed))
        throw TintCancelled();
}

constexpr std::array<quint16, 256> MakeHexPairs()
{
    std::array<quint16, 256> pairs {};
    for (int byte = 0; byte < 256; ++byte) {
        const char *digits = "0123456789ABCDEF";
        pairs[std::size_t(byte)] = quint16(quint8(digits[byte >> 4]) | quint8(digits[byte & 15]) << 8);
    }
    return pairs;
}

// The two upper-case hexadecimal digits of each byte, the first in the low byte.
constexpr std::array<quint16, 256> HexPairs = MakeHexPairs();

constexpr std::array<qint8, 256> MakeHexValues()
{
    std::array<qint8, 256> values {};
    for (int c = 0; c < 256; ++c) {
        values[std::size_t(c)] = c >= '0' && c <= '9' ? qint8(c - '0')
            : c >= 'A' && c <= 'F'                    ? qint8(c - 'A' + 10)
            : c >= 'a' && c <= 'f'                    ? qint8(c - 'a' + 10)
                                                      : qint8(-1);
    }
    return values;
}

// Each character's value as a hexadecimal digit, or -1.
constexpr std::array<qint8, 256> HexValues = MakeHexValues();

// 32 words of four digits, each followed by a space or, the last, by the tab.
constexpr qsizetype ColorTextSize = ColorsPerHue * 5;

qsizetype TextLineSize(const THueEntry &entry)
{
    qsizetype size = ColorTextSize + 1;
    for (const char byte : NameBytes(entry.Name))
        size += Cp1252InUtf8()[quint8(byte)].Size;
    return size;
}

// The longest line: the colours, a name of 20 characters of three UTF-8 bytes each, the line end;
// and room for the last eight-byte store of a word or three-byte store of a character to spill.
constexpr qsizetype LongestTextLine = ColorTextSize + 3 * NameLength + 1;
constexpr qsizetype LineSpill = 3;

// Writes the line in a buffer of its own first, a word in one store, and then the line into the
// text in a few wide stores: the text is far larger than any cache, and narrow stores to it are slow.
char *WriteTextLine(const THueEntry &entry, char *out)
{
    std::array<char, LongestTextLine + LineSpill> line;
    char *p = line.data();
    for (int i = 0; i < ColorsPerHue; ++i) {
        const quint16 word = entry.Colors[i];
        const quint64 text
            = quint64(HexPairs[word >> 8]) | quint64(HexPairs[word & 255]) << 16 | quint64(' ') << 32;
        qToUnaligned(qToLittleEndian(text), p);
        p += 5;
    }
    p[-1] = '\t';
    for (const char byte : NameBytes(entry.Name)) {
        const TUtf8Char &utf8 = Cp1252InUtf8()[quint8(byte)];
        std::memcpy(p, utf8.Bytes.data(), 3);
        p += utf8.Size;
    }
    *p++ = '\n';
    std::memcpy(out, line.data(), std::size_t(p - line.data()));
    return out + (p - line.data());
}

// A word or name as a message shows it: a line may be one word of many megabytes.
QString Shown(QByteArrayView text)
{
    constexpr qsizetype most = 32;
    QString shown = QString::fromUtf8(text.first(std::min(text.size(), 4 * most)));
    const bool cut = shown.size() > most || text.size() > 4 * most;
    shown.truncate(most);
    return cut ? shown + QChar(0x2026) : shown;
}

// The value of the hexadecimal digits of word, or -1 when one is not a digit.
int HexValue(QByteArrayView word)
{
    int value = 0;
    for (const char c : word) {
        const int digit = HexValues[quint8(c)];
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// A colour word of one to four digits, or a display colour RRGGBB or #RRGGBB.
std::optional<Color15> ColorOf(QByteArrayView word, bool rgb)
{
    if (rgb && word.startsWith('#'))
        word = word.sliced(1);
    if (word.size() != (rgb ? 6 : std::min<qsizetype>(word.size(), 4)))
        return std::nullopt;
    const int value = HexValue(word);
    if (value < 0)
        return std::nullopt;
    return rgb ? NearestColor15(value >> 16, (value >> 8) & 255, value & 255) : Color15(value & ColorBits);
}

QString NotAColor(qint64 line, QByteArrayView word, bool rgb)
{
    const QString text = rgb
        ? THueClipboardText::tr("Line %1 of the pasted text: \"%2\" is not a #RRGGBB colour")
        : THueClipboardText::tr("Line %1 of the pasted text: \"%2\" is not a colour word");
    return text.arg(line).arg(Shown(word));
}

QString CannotHold(qint64 line, char32_t c)
{
    return THueClipboardText::tr("Line %1 of the pasted text: a hue name cannot hold \"%2\" (U+%3)")
        .arg(QString::number(line), QString::fromUcs4(&c, 1),
            QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// The message for the bytes from text[first] on that are not UTF-8, shown escaped as TextEscape does.
QString NotText(qint64 line, const QString &text, qsizetype first)
{
    qsizetype end = first;
    while (end < text.size() && IsRawByteAt(text, end))
        ++end;
    return THueClipboardText::tr(
        "Line %1 of the pasted text: a hue name cannot hold the bytes \"%2\", which are not UTF-8 text")
        .arg(QString::number(line), EscapeControls(QStringView(text).sliced(first, end - first)));
}

// Stores name, UTF-8, in the field in the file's code page; returns whether it was cut to 20.
bool StoreName(QByteArrayView name, qint64 line, char *field)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return quint8(c) < 0x80; });
    if (ascii) {
        std::memcpy(field, name.data(), std::size_t(std::min<qsizetype>(name.size(), NameLength)));
        return name.size() > NameLength;
    }
    // Decoded as a file name's bytes are, so that bytes that are not UTF-8 stay themselves and the
    // message shows them as they are ("\xe9\xff") rather than as the U+FFFD they would become.
    const QString text = PathFromNative(name);
    qsizetype stored = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsRawByteAt(text, i))
            throw TintError(NotText(line, text, i));
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const std::optional<char> byte = Cp1252Byte(c);
        if (!byte)
            throw TintError(CannotHold(line, c));
        if (stored < NameLength)
            field[stored] = *byte;
        ++stored;
    }
    return stored > NameLength;
}

// The lines of text, counted up to most.
qsizetype LineCount(QByteArrayView text, qsizetype most)
{
    qsizetype lines = 1;
    for (const char *p = text.begin(); lines < most && p < text.end(); ++lines) {
        p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(text.end() - p)));
        if (!p)
            break;
        ++p;
    }
    return lines;
}

// The colours of a line as HuesToText writes them, four digits, a space, four digits and so on to
// the tab, read straight from their places; false for a line in any other form.
bool ReadCopiedColors(QByteArrayView line, THueFields &hue)
{
    if (line.size() < ColorTextSize)
        return false;
    const char *p = line.data();
    int bad = 0; // negative once a digit or a separator is not what it should be
    for (int i = 0; i < ColorsPerHue; ++i, p += 5) {
        const int digits[4] = {HexValues[quint8(p[0])], HexValues[quint8(p[1])], HexValues[quint8(p[2])],
            HexValues[quint8(p[3])]};
        bad |= digits[0] | digits[1] | digits[2] | digits[3];
        bad |= p[4] == (i + 1 < ColorsPerHue ? ' ' : '\t') ? 0 : -1;
        hue.Colors[i]
            = quint16(((digits[0] << 12) | (digits[1] << 8) | (digits[2] << 4) | digits[3]) & ColorBits);
    }
    return bad >= 0;
}

// One line into hue: 32 colours, then the name after the tab as it stands, or else after the blanks
// that follow the 32nd word, without blanks at its end. Returns whether the name was cut.
bool ParseLine(QByteArrayView line, qint64 number, THueFields &hue)
{
    if (ReadCopiedColors(line, hue))
        return StoreName(line.sliced(ColorTextSize), number, hue.Name);
    const qsizetype tab = line.indexOf('\t');
    const char *p = line.begin();
    const char *const end = tab < 0 ? line.end() : line.begin() + tab;
    qint64 words = 0;
    bool rgb = false;
    std::optional<QByteArrayView> bad;
    for (;;) {
        while (p < end && *p == ' ')
            ++p;
        if (p == end || (tab < 0 && words == ColorsPerHue))
            break;
        const char *start = p;
        while (p < end && *p != ' ')
            ++p;
        const QByteArrayView word(start, p - start);
        if (words == 0)
            rgb = word.startsWith('#') || word.size() == 6;
        if (words < ColorsPerHue && !bad) {
            const std::optional<Color15> color = ColorOf(word, rgb);
            if (color)
                hue.Colors[words] = *color;
            else
                bad = word;
        }
        ++words;
    }
    if (words != ColorsPerHue) {
        // tr()'s count is an int: a line of more words than it holds, over 4 GB of text, says that many.
        throw TintError(THueClipboardText::tr("Line %1 of the pasted text has %2, not %3")
                            .arg(number)
                            .arg(THueClipboardText::tr("%Ln colour(s)", nullptr,
                                int(std::min<qint64>(words, std::numeric_limits<int>::max()))))
                            .arg(ColorsPerHue));
    }
    if (bad)
        throw TintError(NotAColor(number, *bad, rgb));
    QByteArrayView name = tab < 0 ? QByteArrayView(p, end - p) : line.sliced(tab + 1);
    if (tab < 0) {
        while (name.endsWith(' '))
            name.chop(1);
    }
    return StoreName(name, number, hue.Name);
}

} // namespace

QByteArray HuesToPrivate(const THueTable &table, qint64 first, qint64 count, TProgress *progress)
{
    QByteArray bytes(qsizetype(count) * qsizetype(sizeof(THueFields)), Qt::Uninitialized);
    PreferLargePages(bytes.data(), std::size_t(bytes.size()));
    char *out = bytes.data();
    for (qint64 hue = first; hue < first + count; ++hue) {
        const THueEntry &entry = table.Entry(hue);
        // The entry's colour words are little-endian already, and the name follows them in the
        // private form as it does after the four unknown bytes in the file.
        std::memcpy(out, entry.Colors, sizeof(entry.Colors));
        std::memcpy(out + sizeof(entry.Colors), entry.Name, NameLength);
        out += sizeof(THueFields);
        if ((hue - first + 1) % PieceSize == 0)
            EndPiece(progress, PieceSize);
    }
    EndPiece(progress, count % PieceSize);
    return bytes;
}

QByteArray HuesToText(const THueTable &table, qint64 first, qint64 count, TProgress *progress)
{
    // Sized exactly first, so that the text is its own size in memory and is written only once.
    qsizetype size = 0;
    for (qint64 hue = first; hue < first + count; ++hue)
        size += TextLineSize(table.Entry(hue));
    QByteArray text(size, Qt::Uninitialized);
    PreferLargePages(text.data(), std::size_t(size));
    char *out = text.data();
    for (qint64 hue = first; hue < first + count; ++hue) {
        out = WriteTextLine(table.Entry(hue), out);
        if ((hue - first + 1) % PieceSize == 0)
            EndPiece(progress, PieceSize);
    }
    EndPiece(progress, count % PieceSize);
    return text;
}

TClipboardHues HuesFromPrivate(const QByteArray &bytes, TProgress *progress)
{
    if (bytes.isEmpty() || bytes.size() % qsizetype(sizeof(THueFields)) != 0)
        throw TintError(
            THueClipboardText::tr("The clipboard's hues are damaged: %1 bytes").arg(bytes.size()));
    TClipboardHues read;
    const std::size_t count = std::size_t(bytes.size()) / sizeof(THueFields);
    read.Hues.reserve(count);
    PreferLargePages(read.Hues.data(), std::size_t(bytes.size()));
    read.Hues.resize(count);
    std::memcpy(read.Hues.data(), bytes.constData(), std::size_t(bytes.size()));
    for (std::size_t i = 0; i < read.Hues.size(); ++i) {
        for (quint16 &word : read.Hues[i].Colors)
            word = qFromLittleEndian(word) & ColorBits;
        if ((i + 1) % PieceSize == 0)
            EndPiece(progress, PieceSize);
    }
    EndPiece(progress, qint64(read.Hues.size()) % PieceSize);
    return read;
}

TClipboardHues HuesFromText(QByteArrayView utf8, TProgress *progress)
{
    TClipboardHues read;
    // The shortest line of a hue is 32 one-digit words with their spaces; a text of many short lines
    // fails on its first and must not make room for millions of hues first.
    constexpr qsizetype shortestLine = 2 * ColorsPerHue;
    const qsizetype most = utf8.size() / shortestLine + 1;
    read.Hues.reserve(std::size_t(std::min(LineCount(utf8, most), most)));
    PreferLargePages(read.Hues.data(), read.Hues.capacity() * sizeof(THueFields));
    const char *p = utf8.begin();
    const char *pieceStart = p;
    for (qint64 number = 1; p < utf8.end(); ++number) {
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', std::size_t(utf8.end() - p)));
        const char *lineEnd = newline ? newline : utf8.end();
        QByteArrayView line(p, lineEnd - p);
        p = newline ? newline + 1 : lineEnd;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            read.NamesCut += ParseLine(line, number, read.Hues.emplace_back());
        if (number % PieceSize == 0) {
            EndPiece(progress, p - pieceStart);
            pieceStart = p;
        }
    }
    EndPiece(progress, p - pieceStart);
    if (read.Hues.empty())
        throw TintError(THueClipboardText::tr("The clipboard holds no hues"));
    return read;
}

void KeepBytesAfterNames(std::vector<THueFields> &hues, const THueTable &table, qint64 at)
{
    // Past the end of the table the hues go into fresh blocks, whose bytes are all zero.
    const std::size_t inTable
        = std::size_t(std::clamp<qint64>(table.HueCount() - at, 0, qint64(hues.size())));
    for (std::size_t i = 0; i < inTable; ++i) {
        char *name = hues[i].Name;
        const qsizetype length = NameBytes(name).size();
        if (length < NameLength) {
            const char *old = table.Entry(at + qint64(i)).Name;
            std::memcpy(name + length + 1, old + length + 1, std::size_t(NameLength - length - 1));
        }
    }
}

} // namespace tint
