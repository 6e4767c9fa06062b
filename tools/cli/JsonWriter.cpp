#include "JsonWriter.h"

#include "base/ParallelPieces.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>

namespace tint {

namespace {

// Each unit of a string makes at most six bytes: a \uXXXX escape; a pair of units makes four.
constexpr qsizetype MostBytesPerUnit = 6;
// Units escaped at a time into the room the piece gives.
constexpr qsizetype UnitsAtOnce = 256;

// For each character below 0x80: '\0' when it goes as it is (DEL included, as Qt has it), the letter
// of its short escape, or 'u' for \u00XX.
constexpr std::array<char, 0x80> AsciiEscapes = [] {
    std::array<char, 0x80> escapes {};
    for (int c = 0; c < 0x20; ++c)
        escapes[std::size_t(c)] = 'u';
    escapes['\b'] = 'b';
    escapes['\f'] = 'f';
    escapes['\n'] = 'n';
    escapes['\r'] = 'r';
    escapes['\t'] = 't';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    return escapes;
}();

char HexDigit(unsigned n)
{
    return char(n < 10 ? '0' + n : 'a' + n - 10);
}

// \u and four lowercase hexadecimal digits, as Qt writes a control or a lone surrogate.
void PutUnicodeEscape(char *&to, char16_t unit)
{
    *to++ = '\\';
    *to++ = 'u';
    for (const int shift : {12, 8, 4, 0})
        *to++ = HexDigit((unit >> shift) & 0xf);
}

void PutAscii(char *&to, char16_t unit)
{
    const char escape = AsciiEscapes[unit];
    if (escape == '\0') {
        *to++ = char(unit);
    } else if (escape == 'u') {
        PutUnicodeEscape(to, unit);
    } else {
        *to++ = '\\';
        *to++ = escape;
    }
}

void PutUtf8(char *&to, char32_t code)
{
    if (code < 0x800) {
        *to++ = char(0xc0 | code >> 6);
    } else if (code < 0x10000) {
        *to++ = char(0xe0 | code >> 12);
        *to++ = char(0x80 | (code >> 6 & 0x3f));
    } else {
        *to++ = char(0xf0 | code >> 18);
        *to++ = char(0x80 | (code >> 12 & 0x3f));
        *to++ = char(0x80 | (code >> 6 & 0x3f));
    }
    *to++ = char(0x80 | (code & 0x3f));
}

// A unit that is not half of a surrogate pair.
void PutSingle(char *&to, char16_t unit)
{
    if (unit < 0x80)
        PutAscii(to, unit);
    else if (unit <= 0x9f)
        PutUnicodeEscape(to, unit); // a C1 control
    else
        PutUtf8(to, unit);
}

// The unit at text[i] (and its low half, when it is a pair's high one); returns the units taken.
qsizetype PutUnit(char *&to, QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (!QChar::isSurrogate(unit)) {
        PutSingle(to, unit);
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        PutUtf8(to, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
        return 2;
    } else {
        PutUnicodeEscape(to, unit); // a lone half, which UTF-8 cannot hold
    }
    return 1;
}

// A string of length units in quotes, escaped a run of units at a time straight into the room the
// piece gives: put writes the unit at i (and the one after it, for a pair) and returns the units taken.
template<class Put> void PutQuoted(TPieceWriter &out, qsizetype length, Put put)
{
    out.Add('"');
    for (qsizetype i = 0; i < length;) {
        const qsizetype stop = std::min(length, i + UnitsAtOnce);
        char *const start = out.Room(MostBytesPerUnit * UnitsAtOnce);
        char *to = start;
        while (i < stop)
            i += put(to, i);
        out.Keep(to - start);
    }
    out.Add('"');
}

// A piece's room: a piece writer of its own, and the bytes that overflowed it; most pieces fit in
// the writer's buffer alone, which is written from where it is.
class TPieceSlot
{
public:
    TPieceSlot()
        : m_overflow([this](QByteArrayView bytes) { m_bytes.append(bytes); })
        , m_out(m_overflow)
    { }

    TPieceWriter &Out() { return m_out; }
    // Empties the slot but keeps its room for the next piece.
    void Clear()
    {
        m_bytes.resize(0);
        m_out.Drop();
    }
    void WriteTo(const std::function<void(QByteArrayView)> &write) const
    {
        for (const QByteArrayView bytes : {QByteArrayView(m_bytes), m_out.Pending()}) {
            if (!bytes.isEmpty())
                write(bytes);
        }
    }

    bool ready = false;

private:
    QByteArray m_bytes;
    const std::function<void(QByteArrayView)> m_overflow;
    TPieceWriter m_out;
};

// What the threads of one WriteInOrder share: the pieces' slots, the next piece to write, whether a
// thread is writing, and the first piece that failed.
class TInOrderRun
{
public:
    TInOrderRun(int inFlight, const TMakePiece &make, const std::function<void(QByteArrayView)> &write)
        : m_slotCount(inFlight)
        , m_slots(new TPieceSlot[std::size_t(inFlight)])
        , m_make(make)
        , m_write(write)
    { }

    // Pieces are handed out in order, so the next one to write has always been handed out and never
    // waits: a piece that does waits on it, and so never for ever.
    void Piece(qint64 index, qint64 first, qint64 end)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return Stopped(index) || index < m_next + m_slotCount; });
        if (Stopped(index))
            return;
        lock.unlock();
        const int slot = int(index % m_slotCount);
        TPieceSlot &piece = m_slots[std::size_t(slot)];
        try {
            piece.Clear();
            m_make(slot, first, end, piece.Out());
        } catch (...) {
            lock.lock();
            Fail(index);
            return;
        }
        lock.lock();
        piece.ready = true;
        if (!m_writing)
            WriteReady(lock);
    }

    void RethrowFirstFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    // Whether a piece comes after one that failed: a single thread would never have come to it. The
    // pieces before the failed one are still made and written, as a single thread would have.
    bool Stopped(qint64 index) const { return m_failure && index > m_failedPiece; }

    // Writes, outside the lock, each piece that is ready from the next one on, up to one that failed;
    // one thread at a time does, so that the pieces go out in order. A piece made ready meanwhile by
    // another thread is seen here before the lock is let go, or sees that no thread writes and
    // writes it itself.
    void WriteReady(std::unique_lock<std::mutex> &lock)
    {
        m_writing = true;
        while (!m_failure || m_next < m_failedPiece) {
            TPieceSlot &piece = m_slots[std::size_t(m_next % m_slotCount)];
            if (!piece.ready)
                break;
            lock.unlock();
            try {
                piece.WriteTo(m_write);
            } catch (...) {
                lock.lock();
                Fail(m_next);
                break;
            }
            lock.lock();
            piece.ready = false;
            ++m_next;
            m_changed.notify_all();
        }
        m_writing = false;
    }

    // With the lock held: the pieces after index that wait to start give up.
    void Fail(qint64 index)
    {
        if (!m_failure || index < m_failedPiece) {
            m_failedPiece = index;
            m_failure = std::current_exception();
        }
        m_changed.notify_all();
    }

    const int m_slotCount;
    const std::unique_ptr<TPieceSlot[]> m_slots;
    const TMakePiece &m_make;
    const std::function<void(QByteArrayView)> &m_write;
    std::mutex m_lock;
    std::condition_variable m_changed;
    qint64 m_next = 0;
    bool m_writing = false;
    qint64 m_failedPiece = -1;
    std::exception_ptr m_failure;
};

} // namespace

int PiecesInFlight(int threads)
{
    return 2 * ThreadsFor(threads);
}

void WriteInOrder(qint64 count, qint64 pieceItems, int threads, const TMakePiece &make,
    const std::function<void(QByteArrayView)> &write)
{
    TInOrderRun run(PiecesInFlight(threads), make, write);
    RunPieces(count, pieceItems, nullptr, threads,
        [&](qint64 index, qint64 first, qint64 end) { run.Piece(index, first, end); });
    run.RethrowFirstFailure();
}

TPieceWriter::TPieceWriter(const std::function<void(QByteArrayView)> &write)
    : m_write(write)
    , m_bytes(new char[std::size_t(PieceBytes)])
{ }

void TPieceWriter::Add(QByteArrayView bytes)
{
    // An empty view may have no data at all, which memcpy must not be given.
    if (bytes.isEmpty())
        return;
    if (bytes.size() > PieceBytes) {
        Flush();
        m_write(bytes);
        return;
    }
    std::memcpy(Room(bytes.size()), bytes.data(), std::size_t(bytes.size()));
    Keep(bytes.size());
}

void TPieceWriter::Flush()
{
    if (m_used > 0)
        m_write(QByteArrayView(m_bytes.get(), m_used));
    m_used = 0;
}

TJsonWriter::TJsonWriter(TPieceWriter &out, bool afterValue)
    : m_out(out)
    , m_afterValue(afterValue)
{ }

void TJsonWriter::Begin(char bracket)
{
    BeforeValue();
    m_out.Add(bracket);
    m_afterValue = false;
}

void TJsonWriter::End(char bracket)
{
    m_out.Add(bracket);
    m_afterValue = true;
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
    m_afterValue = false;
}

void TJsonWriter::String(QStringView text)
{
    BeforeValue();
    PutQuoted(m_out, text.size(), [&](char *&to, qsizetype i) -> qsizetype {
        // Nearly every unit is one that goes as it is.
        const char16_t unit = text[i].unicode();
        if (unit < 0x80 && AsciiEscapes[unit] == '\0') {
            *to++ = char(unit);
            return 1;
        }
        return PutUnit(to, text, i);
    });
}

void TJsonWriter::String(QLatin1StringView text)
{
    BeforeValue();
    PutQuoted(m_out, text.size(), [&](char *&to, qsizetype i) -> qsizetype {
        PutSingle(to, uchar(text[i].toLatin1()));
        return 1;
    });
}

void TJsonWriter::Integer(qint64 n)
{
    BeforeValue();
    constexpr qsizetype MostDigits = 20; // a sign and 19 digits
    char *const start = m_out.Room(MostDigits);
    m_out.Keep(std::to_chars(start, start + MostDigits, n).ptr - start);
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
