/*
 * Searches hue name fields for text, ignoring case, without decoding any name. Cp1252CaseFold
 * builds a byte-to-lower-case table once, on first use. The finder encodes and folds the search
 * text once in its constructor. Matches slides that folded needle over the bytes of one name
 * field, and Next walks the table in a circle, calling Matches for each hue.
 */
#include "HueFind.h"

#include "Cp1252.h"

namespace tint {

const std::array<quint8, 256> &Cp1252CaseFold()
{
    static const std::array<quint8, 256> fold = [] {
        std::array<quint8, 256> table {};
        for (int b = 0; b < 256; ++b)
            table[std::size_t(b)] = quint8(b);
        for (int b = 'A'; b <= 'Z'; ++b)
            table[std::size_t(b)] = quint8(b + 32);
        // Latin-1 capitals, but for the multiplication sign between them.
        for (int b = 0xC0; b <= 0xDE; ++b) {
            if (b != 0xD7)
                table[std::size_t(b)] = quint8(b + 32);
        }
        table[0x8A] = 0x9A; // S with caron
        table[0x8C] = 0x9C; // OE
        table[0x8E] = 0x9E; // Z with caron
        table[0x9F] = 0xFF; // Y with diaeresis
        return table;
    }();
    return fold;
}

THueFinder::THueFinder(const QString &text)
    : m_fold(Cp1252CaseFold())
{
    const QByteArray bytes = EncodeCp1252(text);
    // A character the code page cannot hold came back as '?': no name can hold the text.
    m_impossible = DecodeCp1252(bytes) != text || bytes.size() > NameLength;
    for (char b : bytes)
        m_needle += char(m_fold[quint8(b)]);
}

bool THueFinder::Matches(const char *field) const
{
    if (m_impossible)
        return false;
    const qsizetype length = NameBytes(field).size();
    const qsizetype n = m_needle.size();
    const char *needle = m_needle.constData();
    // An empty needle matches at start 0 of every field, including an empty name.
    for (qsizetype start = 0; start + n <= length; ++start) {
        qsizetype i = 0;
        while (i < n && char(m_fold[quint8(field[start + i])]) == needle[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

qint64 THueFinder::Next(const THueTable &table, qint64 from, bool forward) const
{
    const qint64 count = table.HueCount();
    if (count == 0 || m_impossible)
        return -1;
    // Stepping by count - 1 is stepping back by one modulo count without going negative; with
    // count 5, a search back from 0 visits 0, 4, 3, 2, 1.
    const qint64 step = forward ? 1 : count - 1;
    // Brings from into range and includes it in the search: with count 5, a from of -1 starts at
    // hue 4 and a from of 5 starts at hue 0.
    qint64 hue = ((from % count) + count) % count;
    for (qint64 seen = 0; seen < count; ++seen, hue = (hue + step) % count) {
        if (Matches(table.Entry(hue).Name))
            return hue;
    }
    return -1;
}

} // namespace tint
