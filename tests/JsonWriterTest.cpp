#include "tools/cli/JsonWriter.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace tint;
using namespace tint::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// What the writer makes of what write gives it, gathered.
QByteArray Written(const std::function<void(TJsonWriter &)> &write)
{
    QByteArray bytes;
    const std::function<void(QByteArrayView)> gather = [&](QByteArrayView piece) { bytes += piece; };
    TPieceWriter out(gather);
    TJsonWriter json(out);
    write(json);
    out.Flush();
    return bytes;
}

QByteArray WrittenString(const QString &text)
{
    return Written([&](TJsonWriter &json) { json.String(text); });
}

// What the reports wrote before the writer: Qt's compact JSON, the C1 controls then escaped.
QByteArray QtWritten(const QJsonArray &list)
{
    QByteArray raw = QJsonDocument(list).toJson(QJsonDocument::Compact);
    QByteArray json;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\xC2' && i + 1 < raw.size() && quint8(raw[i + 1]) <= 0x9F)
            json += "\\u00" + QByteArray::number(quint8(raw[++i]), 16);
        else
            json += raw[i];
    }
    return json;
}

struct EscapeCase
{
    const char *what;
    QString text;
    QByteArray json;
};

void PrintTo(const EscapeCase &c, std::ostream *out)
{
    *out << c.what;
}

using JsonEscape = ::testing::TestWithParam<EscapeCase>;

} // namespace

TEST_P(JsonEscape, WritesTheStringAsScriptsReadIt)
{
    const EscapeCase c = GetParam();
    EXPECT_EQ(WrittenString(c.text), c.json);
    // Qt reads back the very text, whatever was escaped in it.
    const QByteArray document = "[" + c.json + "]";
    QJsonParseError error;
    const QJsonArray back = QJsonDocument::fromJson(document, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << document.toStdString();
    // A lone surrogate half is no text that could come back.
    if (c.text.isValidUtf16()) {
        EXPECT_EQ(back[0].toString(), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonEscape,
    ::testing::Values(EscapeCase {"empty", QString(), R"("")"},
        EscapeCase {"plain", u"hue 12"_s, R"("hue 12")"},
        EscapeCase {"quote and backslash", uR"(say "\x1b\")"_s, R"("say \"\\x1b\\\"")"},
        EscapeCase {"short escapes", u"\b\f\n\r\t"_s, R"("\b\f\n\r\t")"},
        EscapeCase {"other C0 controls", u"\x01\x1b[2J\x1f"_s, R"("\u0001\u001b[2J\u001f")"},
        EscapeCase {"NUL", QString(QChar(0)), R"("\u0000")"},
        EscapeCase {"DEL and the slash as they are", u"\x7f/"_s, "\"\x7f/\""},
        EscapeCase {"C1 controls", QString::fromUtf16(u"\u0080\u008d\u009f"), R"("\u0080\u008d\u009f")"},
        EscapeCase {"after the C1 controls", QString::fromUtf16(u"\u00a0\u00e9\u00ff"),
            "\"\xc2\xa0\xc3\xa9\xc3\xbf\""},
        EscapeCase {"cp1252's letters", QString::fromUtf16(u"\u20ac\u2019\u0178"),
            "\"\xe2\x82\xac\xe2\x80\x99\xc5\xb8\""},
        EscapeCase {"beyond 16 bits", QString::fromUtf16(u"\U0001F600"), "\"\xf0\x9f\x98\x80\""},
        EscapeCase {"a lone high half",
            QString::fromUtf16(u"a\xd83d"
                               "b"),
            R"("a\ud83db")"},
        EscapeCase {"a lone low half", QString::fromUtf16(u"\xdce9"), R"("\udce9")"},
        EscapeCase {"a low half before a high one", QString::fromUtf16(u"\xde00\xd83d"), R"("\ude00\ud83d")"},
        EscapeCase {
            "the last units", QString::fromUtf16(u"a\ufffe\uffff"), "\"a\xef\xbf\xbe\xef\xbf\xbf\""}));

// A string longer than the writer's buffers, escapes across their ends included, comes out whole.
TEST(JsonWriter, LongStringsComeOutWhole)
{
    QString text;
    QByteArray expected = "\"";
    for (int i = 0; i < 100000; ++i) {
        text += (i % 7 == 0) ? QChar(0x1b) : QChar(u'a' + i % 26);
        expected += (i % 7 == 0) ? QByteArray("\\u001b") : QByteArray(1, char('a' + i % 26));
    }
    text += QChar(0xd83d); // a high half with nothing after it
    EXPECT_EQ(WrittenString(text), expected + "\\ud83d\"");
}

// Strings of any UTF-16 units, numbers of every size, and nested lists and objects are written
// byte for byte as the reports wrote them with Qt's JSON documents.
TEST(JsonWriter, WritesWhatQtsDocumentsWrote)
{
    QRandomGenerator random(17);
    for (int round = 0; round < 200; ++round) {
        QJsonArray list;
        QJsonObject object;
        QString text;
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) {
            // Mostly the awkward units: controls, C1, surrogate halves.
            const char16_t unit = random.bounded(3) == 0 ? char16_t(random.bounded(0x10000))
                : random.bounded(2) == 0                 ? char16_t(random.bounded(0xa0))
                                                         : char16_t(0xd800 + random.bounded(0x800));
            text += QChar(unit);
        }
        const double bits = std::ldexp(random.generateDouble(), random.bounded(-80, 80));
        const double whole = std::trunc(std::ldexp(random.generateDouble(), random.bounded(0, 64)));
        const double fromFloat = double(float(random.generateDouble()));
        const qint64 n = qint64(random.generate64() >> random.bounded(64));
        list.append(text);
        list.append(bits);
        list.append(-whole);
        list.append(fromFloat);
        list.append(n);
        list.append(round % 2 == 0);
        object.insert("a", text);
        object.insert("b", QJsonArray {n, -n});
        list.append(object);
        const QByteArray ours = Written([&](TJsonWriter &json) {
            json.BeginArray();
            json.String(text);
            json.Double(bits);
            json.Double(-whole);
            json.Double(fromFloat);
            json.Integer(n);
            json.Bool(round % 2 == 0);
            json.BeginObject();
            json.Member("a"_L1, text);
            json.Key("b"_L1);
            json.BeginArray();
            json.Integer(n);
            json.Integer(-n);
            json.EndArray();
            json.EndObject();
            json.EndArray();
        });
        ASSERT_EQ(ours, QtWritten(list)) << round;
    }
}

TEST(JsonWriter, NumbersAtTheEdgesAreWrittenAsQtWroteThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const QList<double> numbers = {0.0, -0.0, 0.5, 1e-7, 0.000123, 100.0, 1e15, 1e16, 9007199254740992.0,
        9007199254740994.0, 1e21, 123456789012345678.0, 3e-45, double(std::numeric_limits<float>::max()),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), inf, -inf,
        std::nan("")};
    QJsonArray list;
    for (const double d : numbers)
        list.append(d);
    for (const qint64 n :
        {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0), std::numeric_limits<qint64>::max()})
        list.append(n);
    const QByteArray ours = Written([&](TJsonWriter &json) {
        json.BeginArray();
        for (const double d : numbers)
            json.Double(d);
        for (const qint64 n :
            {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0), std::numeric_limits<qint64>::max()})
            json.Integer(n);
        json.EndArray();
    });
    EXPECT_EQ(ours, QtWritten(list));
}

// Commas between the items of lists and objects at every depth, none after a key or an opening.
TEST(JsonWriter, PutsTheCommasBetweenItemsOnly)
{
    const QByteArray json = Written([](TJsonWriter &w) {
        w.BeginObject();
        w.Key("a"_L1);
        w.BeginArray();
        w.EndArray();
        w.Key("b"_L1);
        w.BeginArray();
        w.BeginObject();
        w.EndObject();
        w.BeginObject();
        w.Member("c"_L1, 1);
        w.Member("d"_L1, "x"_L1);
        w.EndObject();
        w.BeginArray();
        w.Integer(2);
        w.EndArray();
        w.EndArray();
        w.Member("e"_L1, false);
        w.EndObject();
    });
    EXPECT_EQ(json, R"({"a":[],"b":[{},{"c":1,"d":"x"},[2]],"e":false})");
    const QJsonObject back = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(back["b"][1]["d"], "x");
    EXPECT_EQ(back["e"], false);
}

namespace {

// Piece i of WriteInOrder's pieces of one item each, as its bytes: "i\n", none for every third.
QByteArray PieceText(qint64 i)
{
    return i % 3 == 2 ? QByteArray() : QByteArray::number(i) + '\n';
}

struct InOrderRun
{
    QByteArray written;
    QString failure; // the message of what was rethrown
    int mostInFlight = 0;
};

// Pieces 0..count-1, made after a short random wait so that they end out of order; a piece fails to
// be made at failMake and its bytes fail to be written at failWrite (-1 for never). Counts the
// pieces started but not yet written.
InOrderRun RunInOrder(qint64 count, int threads, qint64 failMake, qint64 failWrite)
{
    InOrderRun run;
    std::atomic<int> inFlight {0};
    std::atomic<int> most {0};
    const TMakePiece make = [&](int, qint64 first, qint64, TPieceWriter &out) {
        const int now = ++inFlight;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) { }
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(300)));
        if (first == failMake)
            throw TintError(QStringLiteral("make %1").arg(first));
        const QByteArray text = PieceText(first);
        out.Add(text);
        if (text.isEmpty())
            --inFlight;
    };
    const std::function<void(QByteArrayView)> write = [&](QByteArrayView bytes) {
        const qint64 piece = bytes.toByteArray().trimmed().toLongLong();
        if (piece == failWrite)
            throw TintError(QStringLiteral("write %1").arg(piece));
        run.written += bytes;
        --inFlight;
    };
    run.failure = ThrownMessage([&] { WriteInOrder(count, 1, threads, make, write); });
    run.mostInFlight = most;
    return run;
}

QByteArray PiecesText(qint64 first, qint64 end)
{
    QByteArray text;
    for (qint64 i = first; i < end; ++i)
        text += PieceText(i);
    return text;
}

} // namespace

// Pieces made side by side go out in order, one thread's bytes, with never more than PiecesInFlight
// of them made and not yet written.
TEST(WriteInOrder, WritesThePiecesInOrderWithAFewInFlight)
{
    for (const int threads : {1, 2, 3, 8, 16}) {
        const InOrderRun run = RunInOrder(400, threads, -1, -1);
        EXPECT_EQ(run.failure, QString());
        EXPECT_EQ(run.written, PiecesText(0, 400)) << threads << " threads";
        EXPECT_LE(run.mostInFlight, PiecesInFlight(threads)) << threads << " threads";
    }
}

// A piece that fails to be made or written ends the run with its error; what came before it is
// written whole and nothing after it, and of two failures the first in order wins, as one thread
// would have met them.
TEST(WriteInOrder, TheFirstFailureInOrderEndsTheRun)
{
    const struct
    {
        const char *what;
        qint64 failMake;
        qint64 failWrite;
        const char *failure;
        qint64 writtenUpTo;
    } cases[] = {
        {"a write", -1, 97, "write 97", 97},
        {"a make", 130, -1, "make 130", 130},
        {"a make after a failed write", 130, 97, "write 97", 97},
        {"a write after a failed make", 60, 97, "make 60", 60},
        {"the first piece's make", 0, -1, "make 0", 0},
    };
    for (const auto &c : cases) {
        for (const int threads : {1, 3, 8}) {
            const InOrderRun run = RunInOrder(300, threads, c.failMake, c.failWrite);
            EXPECT_EQ(run.failure, QLatin1String(c.failure)) << c.what << ", " << threads << " threads";
            EXPECT_EQ(run.written, PiecesText(0, c.writtenUpTo)) << c.what << ", " << threads << " threads";
        }
    }
}
