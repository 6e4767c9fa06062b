/*
 * Converts ranges of a hue table to and from two clipboard forms: raw records holding each entry's
 * colour words and name field, and text lines of hexadecimal words followed by a tab and the name.
 * The two writers read entries straight from the table. The byte reader checks only that the size
 * is a whole number of records. The text reader parses line by line through HueOfLine, which
 * rejects any line whose word count differs from ColorsPerHue. Both readers clear bit 15 of every
 * colour.
 */
#include "HueClipboard.h"

#include "colour/TintError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace tint {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("THueClipboard", text);
}

// Clears bit 15 so that only the low 15 bits of a pasted word survive, e.g. FFFF becomes 7FFF.
constexpr quint16 ColourBits = 0x7fff;

// One line of text: its hexadecimal words, then the name after the first tab or the 32nd word.
THueValue HueOfLine(const QString &line, qsizetype number)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QString words = tab < 0 ? line : line.left(tab);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList tokens = words.split(space, Qt::SkipEmptyParts);
    QString name = tab < 0 ? QString() : line.mid(tab + 1);
    // Only when no tab is present do words past the ColorsPerHue-th become the name, joined by
    // single spaces, so a line ending "7FFF Deep Red" is named "Deep Red"; with a tab, extra words
    // before it fail the count check below.
    if (tab < 0 && tokens.size() > ColorsPerHue) {
        name = tokens.mid(ColorsPerHue).join(QLatin1Char(' '));
        tokens.resize(ColorsPerHue);
    }
    if (tokens.size() != ColorsPerHue) {
        throw TintError(tr("Line %1 of the pasted text has %2 colours, not %3")
                            .arg(number)
                            .arg(tokens.size())
                            .arg(ColorsPerHue));
    }
    THueValue hue;
    hue.Name = name;
    for (int i = 0; i < ColorsPerHue; ++i) {
        bool ok = false;
        const uint word = tokens[i].toUInt(&ok, 16);
        // toUInt alone would take a leading '+' and any number of digits, so "+7FF" and "00001"
        // are refused here rather than read as colours.
        if (!ok || tokens[i].size() > 4 || tokens[i].startsWith(QLatin1Char('+')))
            throw TintError(
                tr("Line %1 of the pasted text: \"%2\" is not a colour word").arg(number).arg(tokens[i]));
        hue.Colors[std::size_t(i)] = Color15(word & ColourBits);
    }
    return hue;
}

} // namespace

QByteArray HuesToPrivate(const THueTable &table, qint64 first, qint64 count)
{
    // The caller must keep first to first + count - 1 inside the table, with count not negative;
    // the buffer is sized for exactly count records.
    QByteArray bytes(qsizetype(count) * qsizetype(sizeof(THueFields)), Qt::Uninitialized);
    char *out = bytes.data();
    for (qint64 hue = first; hue < first + count; ++hue) {
        const THueEntry &entry = table.Entry(hue);
        // The entry's colour words are little-endian already, and the name follows them in the
        // private form as it does after the four unknown bytes in the file.
        std::memcpy(out, entry.Colors, sizeof(entry.Colors));
        std::memcpy(out + sizeof(entry.Colors), entry.Name, NameLength);
        out += sizeof(THueFields);
    }
    return bytes;
}

QString HuesToText(const THueTable &table, qint64 first, qint64 count)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString text;
    // Capacity estimate per hue: four digits and one separator per word, a name of at most
    // NameLength characters, then a tab and a newline.
    text.reserve(qsizetype(count) * (ColorsPerHue * 5 + NameLength + 2));
    for (qint64 hue = first; hue < first + count; ++hue) {
        const THueEntry &entry = table.Entry(hue);
        for (int i = 0; i < ColorsPerHue; ++i) {
            const quint16 word = entry.Colors[i];
            if (i > 0)
                text += QLatin1Char(' ');
            // Emits four digits from the high nibble down, so 0x7C1F gives "7C1F", with leading
            // zeros kept.
            for (int shift = 12; shift >= 0; shift -= 4)
                text += QLatin1Char(digits[(word >> shift) & 15]);
        }
        text += QLatin1Char('\t');
        text += ReadName(entry.Name);
        text += QLatin1Char('\n');
    }
    return text;
}

std::vector<THueFields> HuesFromPrivate(const QByteArray &bytes)
{
    // A size that is not a whole number of records, or zero, cannot be hue records, so it is
    // rejected before any copying.
    if (bytes.isEmpty() || bytes.size() % qsizetype(sizeof(THueFields)) != 0)
        throw TintError(tr("The clipboard's hues are damaged: %1 bytes").arg(bytes.size()));
    std::vector<THueFields> hues(std::size_t(bytes.size()) / sizeof(THueFields));
    std::memcpy(hues.data(), bytes.constData(), std::size_t(bytes.size()));
    for (THueFields &hue : hues) {
        for (quint16 &word : hue.Colors)
            word = qFromLittleEndian(word) & ColourBits;
    }
    return hues;
}

std::vector<THueValue> HuesFromText(const QString &text)
{
    std::vector<THueValue> hues;
    // Splitting on '\n' and chopping a trailing '\r' accepts both line endings. Blank lines are
    // skipped but still counted, so the line number in an error matches the pasted text.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        hues.push_back(HueOfLine(line, i + 1));
    }
    if (hues.empty())
        throw TintError(tr("The clipboard holds no hues"));
    return hues;
}

} // namespace tint
