#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace tint {

// Gathers what it is given into pieces of PieceBytes before it passes them on, so that a report of
// millions of lines is written in a few thousand writes and never held whole.
class TPieceWriter
{
public:
    static constexpr qsizetype PieceBytes = 1 << 16;

    explicit TPieceWriter(const std::function<void(QByteArrayView)> &write);
    TPieceWriter(const TPieceWriter &) = delete;
    TPieceWriter &operator=(const TPieceWriter &) = delete;
    ~TPieceWriter() = default;

    void Add(QByteArrayView bytes);
    void Add(char c)
    {
        *Room(1) = c;
        Keep(1);
    }
    // Room for n bytes (at most PieceBytes) after those already added, to be written in place; Keep
    // adds the first n of them.
    char *Room(qsizetype n)
    {
        if (n > PieceBytes - m_used)
            Flush();
        return m_bytes.get() + m_used;
    }
    void Keep(qsizetype n) { m_used += n; }
    void Flush();
    // What was added since the last flush, not yet passed on.
    QByteArrayView Pending() const { return QByteArrayView(m_bytes.get(), m_used); }
    void Drop() { m_used = 0; }

private:
    const std::function<void(QByteArrayView)> &m_write;
    std::unique_ptr<char[]> m_bytes;
    qsizetype m_used = 0;
};

// How many pieces WriteInOrder holds at once on ThreadsFor(threads) threads, made or being made: a few
// for each thread, so that each may make the next while the one before is written.
int PiecesInFlight(int threads);

// Makes a piece of a report: the bytes of items [first, end) written to out. slot, in
// [0, PiecesInFlight(threads)), is this piece's alone while it is made, for what a maker keeps from one
// piece to the next (texts made once, a line's room).
using TMakePiece = std::function<void(int slot, qint64 first, qint64 end, TPieceWriter &out)>;

// Splits the items [0, count) into pieces of pieceItems, makes each on up to ThreadsFor(threads)
// threads into a buffer of its own, and passes each piece's bytes to write (in a part or two, none
// for a piece that made none) strictly in piece order, so that what is written is one thread's report byte
// for byte. A piece waits to start until the one PiecesInFlight before it was written: memory holds those
// pieces, never the whole report. write is called for one piece at a time, on whichever thread holds
// the next piece to write. Once a piece fails to be made or written, no further piece is written, and
// the failure of the first piece in order that failed is rethrown: the one a single thread meets first
// (a write to a full disk or a closed descriptor, a std::bad_alloc).
void WriteInOrder(qint64 count, qint64 pieceItems, int threads, const TMakePiece &make,
    const std::function<void(QByteArrayView)> &write);

// Writes compact JSON a token at a time, as QJsonDocument writes it (so that the reports stay what
// scripts already read) but without an object in memory for every item of a list of millions: the
// commas go in by themselves, strings are escaped as Qt escapes them, and the C1 controls, which Qt
// writes as they are and some terminals obey, are escaped too. The caller writes an object's keys in
// the order Qt keeps them, sorted.
class TJsonWriter
{
public:
    // afterValue: out goes on with a list whose earlier values were written elsewhere, so that the
    // first value here follows them after a comma too.
    explicit TJsonWriter(TPieceWriter &out, bool afterValue = false);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(QLatin1StringView key);

    void String(QStringView text);
    void String(QLatin1StringView text);
    void Integer(qint64 n);
    // The shortest digits that read back as d, as Qt writes them: an integral d of up to 2^53 as an
    // integer, and null for what JSON cannot hold (infinities, NaN).
    void Double(double d);
    void Bool(bool b);

    // Key and value at once, for the many one-line members.
    template<class T> void Member(QLatin1StringView key, const T &value)
    {
        Key(key);
        Value(value);
    }

private:
    void Value(const QString &text) { String(QStringView(text)); }
    void Value(QLatin1StringView text) { String(text); }
    void Value(qint64 n) { Integer(n); }
    void Value(int n) { Integer(n); }
    void Value(double d) { Double(d); }
    void Value(bool b) { Bool(b); }

    // The comma before a value (or a key) that follows another in its list (or object).
    void BeforeValue()
    {
        if (m_afterValue)
            m_out.Add(',');
        m_afterValue = true;
    }
    void Begin(char bracket);
    void End(char bracket);

    TPieceWriter &m_out;
    // Whether the last thing written was a whole value, which the next one follows after a comma, and
    // not an opening bracket or a key.
    bool m_afterValue = false;
};

} // namespace tint
