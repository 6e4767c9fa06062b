#include "JsonWriter.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

namespace tint {

namespace {

// Escaped text is made in a small buffer on the stack and passed on when it fills: a string costs no
// allocation, and the piece is not grown a byte at a time.
class TEscapeBuffer
{
public:
    explicit TEscapeBuffer(TPieceWriter &out)
        : m_out(out)
    { }
    TEscapeBuffer(const TEscapeBuffer &) = delete;
    TEscapeBuffer &operator=(const TEscapeBuffer &) = delete;
    ~TEscapeBuffer() { Flush(); }

    // Room for the longest one unit makes: a \uXXXX escape, or four bytes of UTF-8.
    void MakeRoom()
    {
        if (m_used > Size - 6)
            Flush();
    }
    void Put(char c) { m_bytes[m_used++] = c; }
    void Flush()
    {
        m_out.Add(QByteArrayView(m_bytes.data(), m_used));
        m_used = 0;
    }

private:
    static constexpr qsizetype Size = 512;
    TPieceWriter &m_out;
    std::array<char, Size> m_bytes;
    qsizetype m_used = 0;
};

char HexDigit(unsigned n)
{
    return char(n < 10 ? '0' + n : 'a' + n - 10);
}

// \u and four lowercase hexadecimal digits, as Qt writes a control or a lone surrogate.
void PutUnicodeEscape(TEscapeBuffer &out, char16_t unit)
{
    out.Put('\\');
    out.Put('u');
    for (const int shift : {12, 8, 4, 0})
        out.Put(HexDigit((unit >> shift) & 0xf));
}

// The characters below 0x80: the C0 controls, the quote and the backslash escaped, the rest as
// they are (DEL included, as Qt has it).
void PutAscii(TEscapeBuffer &out, char16_t unit)
{
    const char shortEscape = unit == u'"' ? '"'
        : unit == u'\\'                   ? '\\'
        : unit == u'\b'                   ? 'b'
        : unit == u'\f'                   ? 'f'
        : unit == u'\n'                   ? 'n'
        : unit == u'\r'                   ? 'r'
        : unit == u'\t'                   ? 't'
                                          : '\0';
    if (shortEscape != '\0') {
        out.Put('\\');
        out.Put(shortEscape);
    } else if (unit < 0x20) {
        PutUnicodeEscape(out, unit);
    } else {
        out.Put(char(unit));
    }
}

void PutUtf8(TEscapeBuffer &out, char32_t code)
{
    if (code < 0x800) {
        out.Put(char(0xc0 | code >> 6));
    } else if (code < 0x10000) {
        out.Put(char(0xe0 | code >> 12));
        out.Put(char(0x80 | (code >> 6 & 0x3f)));
    } else {
        out.Put(char(0xf0 | code >> 18));
        out.Put(char(0x80 | (code >> 12 & 0x3f)));
        out.Put(char(0x80 | (code >> 6 & 0x3f)));
    }
    out.Put(char(0x80 | (code & 0x3f)));
}

// A unit that is not half of a surrogate pair.
void PutSingle(TEscapeBuffer &out, char16_t unit)
{
    if (unit < 0x80)
        PutAscii(out, unit);
    else if (unit <= 0x9f)
        PutUnicodeEscape(out, unit); // a C1 control
    else
        PutUtf8(out, unit);
}

// The unit at text[i] (and its low half, when it is a pair's high one); returns the units taken.
qsizetype PutUnit(TEscapeBuffer &out, QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (!QChar::isSurrogate(unit)) {
        PutSingle(out, unit);
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        PutUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
        return 2;
    } else {
        PutUnicodeEscape(out, unit); // a lone half, which UTF-8 cannot hold
    }
    return 1;
}

} // namespace

TPieceWriter::TPieceWriter(const std::function<void(QByteArrayView)> &write)
    : m_write(write)
{ }

void TPieceWriter::Flush()
{
    if (!m_piece.isEmpty())
        m_write(m_piece);
    m_piece.clear();
}

TJsonWriter::TJsonWriter(TPieceWriter &out)
    : m_out(out)
{ }

void TJsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        if (m_hasItems.back())
            m_out.Add(',');
        m_hasItems.back() = true;
    }
}

void TJsonWriter::Begin(char bracket)
{
    BeforeValue();
    m_out.Add(bracket);
    m_hasItems.push_back(false);
}

void TJsonWriter::End(char bracket)
{
    m_hasItems.pop_back();
    m_out.Add(bracket);
}

void TJsonWriter::BeginObject()
{
    Begin('{');
}

void TJsonWriter::EndObject()
{
    End('}');
}

void TJsonWriter::BeginArray()
{
    Begin('[');
}

void TJsonWriter::EndArray()
{
    End(']');
}

void TJsonWriter::Key(QLatin1StringView key)
{
    String(key);
    m_out.Add(':');
    m_afterKey = true;
}

void TJsonWriter::String(QStringView text)
{
    BeforeValue();
    TEscapeBuffer out(m_out);
    out.Put('"');
    for (qsizetype i = 0; i < text.size();) {
        out.MakeRoom();
        i += PutUnit(out, text, i);
    }
    out.MakeRoom();
    out.Put('"');
}

void TJsonWriter::String(QLatin1StringView text)
{
    BeforeValue();
    TEscapeBuffer out(m_out);
    out.Put('"');
    for (const char c : text) {
        out.MakeRoom();
        PutSingle(out, uchar(c));
    }
    out.MakeRoom();
    out.Put('"');
}

void TJsonWriter::Integer(qint64 n)
{
    BeforeValue();
    std::array<char, 24> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    m_out.Add(QByteArrayView(digits.data(), end - digits.data()));
}

void TJsonWriter::Double(double d)
{
    // Beyond 2^53 not every integer is a double, and Qt gives the shortest digits instead.
    constexpr double ExactIntegers = 9007199254740992.0;
    if (!std::isfinite(d)) {
        BeforeValue();
        m_out.Add("null");
    } else if (d == std::trunc(d) && std::abs(d) <= ExactIntegers) {
        Integer(qint64(d));
    } else {
        BeforeValue();
        m_out.Add(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
    }
}

void TJsonWriter::Bool(bool b)
{
    BeforeValue();
    m_out.Add(b ? QByteArrayView("true") : QByteArrayView("false"));
}

} // namespace tint
