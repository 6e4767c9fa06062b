/*
 * Reads hue files a run of blocks at a time to find the file's own problems: bytes after the last
 * whole block, colour words that use bit 15, and names without a NUL. It also compares two files
 * block by block, and turns these findings and other results into translated lines or JSON.
 * TBlockReader feeds both InspectHueFile and DiffHueFiles from a reused buffer, and
 * InspectHueTable scans a table already in memory in the same slices. Findings gather as ascending
 * runs of hue numbers or byte offsets through AddToRuns. The check report goes through a
 * TPieceWriter in a fixed order: file problems, then ramp problems made on several threads and
 * passed straight to the write callback, then copy groups. The writer is flushed before and after
 * the threaded part so that this order holds.
 */
#include "CliReport.h"

#include "JsonWriter.h"

#include "base/TextEscape.h"
#include "base/TintError.h"
#include "fileio/FileChecks.h"
#include "huefile/HueRecords.h"
#include "huefile/HueTable.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <memory>

namespace tint {

using namespace Qt::Literals::StringLiterals;

namespace {

// The context of the reports' words for translation.
struct THueReportText
{
    Q_DECLARE_TR_FUNCTIONS(HueReport)
};

// Byte offsets inside one entry and one block, used with raw pointers into the read buffer instead
// of casting the bytes to the structs.
constexpr qint64 NameOffset = offsetof(THueEntry, Name);
constexpr qint64 UnknownOffset = offsetof(THueEntry, Unknown);
constexpr qint64 EntriesOffset = offsetof(THueBlock, Entries);

// Blocks read at a time: large reads, and a buffer that stays in the cache while it is scanned.
constexpr qint64 BlocksPerRead = 512;

// Reads a device's whole blocks a run at a time into one buffer, then the bytes after them.
class TBlockReader
{
public:
    // The buffer holds BlocksPerRead blocks whatever the device's size, so one reader uses the
    // same memory for a small file as for a large one. The size is taken once, when the reader is
    // made.
    TBlockReader(QIODevice &device, const QString &path)
        : m_device(device)
        , m_path(path)
        , m_size(device.size())
        , m_buffer(new char[std::size_t(BlocksPerRead * BlockSize)])
    { }

    qint64 Size() const { return m_size; }
    qint64 Blocks() const { return m_size / BlockSize; }

    // The next run of at most maxBlocks blocks; empty once every whole block was read.
    QByteArrayView NextBlocks(qint64 maxBlocks = BlocksPerRead)
    {
        // The smallest of the caller's limit, the buffer's capacity and the blocks still unread.
        // Once every block was read the count is 0, and Read returns an empty view, which ends the
        // callers' loops. For example, 1300 blocks come as runs of 512, 512, 276 and then 0.
        const qint64 count = std::min({maxBlocks, BlocksPerRead, Blocks() - m_blocksRead});
        m_blocksRead += count;
        return Read(count * BlockSize);
    }
    // The bytes after the last whole block, once every block was read.
    QByteArray Tail() { return Read(m_size % BlockSize).toByteArray(); }

private:
    // Every call overwrites the same buffer, so a view returned earlier is only good until the
    // next NextBlocks or Tail. m_read is the running offset handed to ReadExactly with the size.
    QByteArrayView Read(qint64 wanted)
    {
        ReadExactly(m_device, m_buffer.get(), wanted, m_path, m_read, m_size);
        m_read += wanted;
        return QByteArrayView(m_buffer.get(), wanted);
    }

    // The reader keeps a reference to the device, so the device must outlive it.
    QIODevice &m_device;
    QString m_path;
    qint64 m_size;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_blocksRead = 0;
    qint64 m_read = 0;
};

// Adds one number to runs kept in ascending order, extending the last run when it is next to it.
void AddToRuns(std::vector<TRun> &runs, qint64 n)
{
    // The numbers must come in ascending order: with runs [{3,5}], adding 6 gives {3,6}, while
    // adding 8 starts a new run {8,8}.
    if (!runs.empty() && runs.back().last + 1 == n)
        runs.back().last = n;
    else
        runs.push_back({n, n});
}

// Counts the numbers covered by the runs, for the totals that the info report gives.
qint64 RunTotal(const std::vector<TRun> &runs)
{
    qint64 total = 0;
    for (const TRun &run : runs)
        total += run.Count();
    return total;
}

// The 32 colour words of an entry as eight 64-bit loads; bit 15 of any word shows in the mask.
bool UsesBit15(const char *entry)
{
    // ORing the eight loads first leaves a single mask test per entry. Each 64-bit load covers
    // four 16-bit colour words, and the constant keeps the top bit of each of them.
    quint64 all = 0;
    for (int i = 0; i < 8; ++i) {
        quint64 word;
        std::memcpy(&word, entry + 8 * i, sizeof word);
        all |= word;
    }
    return (all & 0x8000800080008000ull) != 0;
}

// Whether the 20-byte name field holds a NUL, tested a word at a time: a word w has a zero byte
// exactly when (w - 0x01..01) & ~w & 0x80..80 is not zero.
bool HasNul(const char *field)
{
    // The three loads cover bytes 0-7, 8-15 and 16-19; the static_assert stops the build if the
    // field length ever differs from what they cover.
    static_assert(NameLength == 20);
    quint64 head;
    quint64 middle;
    quint32 tail;
    std::memcpy(&head, field, 8);
    std::memcpy(&middle, field + 8, 8);
    std::memcpy(&tail, field + 16, 4);
    // For a zero byte, 0x00 - 0x01 borrows to 0xFF and ~0x00 is 0xFF, so the high bit stays set.
    // For 'A' (0x41), 0x40 & 0xBE is 0, so it stays clear. A borrow can set a high bit falsely
    // only above a real zero byte, so the test for any zero is exact.
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    // The tail's result is computed in 32 bits and only then widened, so no borrow from the upper
    // half can reach it.
    const quint64 zeros = ((head - ones) & ~head) | ((middle - ones) & ~middle)
        | (quint64((tail - quint32(ones)) & ~tail) & 0xffffffffull);
    return (zeros & highs) != 0;
}

// The hues are numbered from firstHue and go up by one for each entry in the run. Runs therefore
// receive hues in ascending order, as AddToRuns requires.
void InspectBlocks(QByteArrayView blocks, qint64 firstHue, THueFileInfo &info)
{
    qint64 hue = firstHue;
    for (qsizetype b = 0; b < blocks.size(); b += BlockSize) {
        for (int k = 0; k < HuesPerBlock; ++k, ++hue) {
            const char *entry = blocks.data() + b + EntriesOffset + k * qint64(sizeof(THueEntry));
            if (UsesBit15(entry))
                AddToRuns(info.bit15Hues, hue);
            if (!HasNul(entry + NameOffset))
                AddToRuns(info.namesWithoutNul, hue);
        }
    }
}

// One hue gets a singular sentence and a range a plural one, so that translations can word each in
// their own way.
QString Bit15Line(const TRun &run)
{
    return run.first == run.last
        ? THueReportText::tr("hue %1: a colour uses bit 15").arg(run.first)
        : THueReportText::tr("hues %1-%2: colours use bit 15").arg(run.first).arg(run.last);
}

QString NoNulLine(const TRun &run)
{
    return run.first == run.last
        ? THueReportText::tr("hue %1: the name has no NUL").arg(run.first)
        : THueReportText::tr("hues %1-%2: the names have no NUL").arg(run.first).arg(run.last);
}

// A colour word as four hexadecimal digits: "7C00".
QString WordText(Color15 color)
{
    // The value is zero-padded to four hex digits and upper-cased: 0x1F becomes "001F".
    return QStringLiteral("%1").arg(color, 4, 16, QLatin1Char('0')).toUpper();
}

// %n picks the translation's plural form for the byte count.
QString TailLine(const THueFileInfo &info)
{
    return THueReportText::tr(
        "%n bytes after the last whole block", nullptr, int(info.BytesAfterLastBlock()));
}

// A run is written as a two-element [first, last] array; a single hue gives [n, n].
void RunJson(TJsonWriter &json, const TRun &run)
{
    json.BeginArray();
    json.Integer(run.first);
    json.Integer(run.last);
    json.EndArray();
}

// The members of each object go in the order of their keys, as Qt's JSON objects keep them. The
// text is made in line, with texts.
void HueProblemJson(TJsonWriter &json, const THueProblem &problem, TProblemTexts &texts, QString &line)
{
    // Only near copies carry count, distance, exact, group and nearest. These members are spread
    // around "hue", "indices" and "kind" so that the keys stay in alphabetical order.
    const bool nearCopy = problem.kind == TProblemKind::NearCopy;
    json.BeginObject();
    if (nearCopy) {
        json.Member("count"_L1, problem.count);
        json.Member("distance"_L1, double(problem.distance));
        json.Member("exact"_L1, problem.exact);
        json.Member("group"_L1, problem.group);
    }
    json.Member("hue"_L1, problem.hue);
    json.Key("indices"_L1);
    json.BeginArray();
    // Every colour index from first to last is listed, both ends included.
    for (int i = problem.first; i <= problem.last; ++i)
        json.Integer(i);
    json.EndArray();
    json.Member("kind"_L1, QLatin1StringView(ProblemKindName(problem.kind)));
    if (nearCopy)
        json.Member("nearest"_L1, problem.other);
    // line is a reused buffer owned by the calling thread's TPieceTexts, so each problem's text
    // avoids a fresh allocation.
    texts.Make(problem, line);
    json.Member("text"_L1, line);
    json.EndObject();
}

// A copy group lists the first hues of its members and takes its text from GroupText, as the line
// report does.
void GroupJson(TJsonWriter &json, const TCopyGroup &group)
{
    json.BeginObject();
    json.Member("count"_L1, group.count);
    json.Member("exact"_L1, group.exact);
    json.Key("hues"_L1);
    json.BeginArray();
    for (const qint64 hue : group.firstHues)
        json.Integer(hue);
    json.EndArray();
    json.Member("kind"_L1, QLatin1StringView(ProblemKindName(TProblemKind::NearCopy)));
    json.Member("text"_L1, GroupText(group));
    json.EndObject();
}

// The file's own problems of the chosen kinds, as lines.
QStringList FileProblemLines(const THueFileInfo &info, const TCheckKinds &kinds)
{
    QStringList lines;
    // The tail problem is reported only when that kind was chosen and the size is not a whole
    // number of blocks.
    if (kinds.bytesAfterLastBlock && info.BytesAfterLastBlock() != 0)
        lines << TailLine(info);
    if (kinds.bit15) {
        for (const TRun &run : info.bit15Hues)
            lines << Bit15Line(run);
    }
    if (kinds.namesWithoutNul) {
        for (const TRun &run : info.namesWithoutNul)
            lines << NoNulLine(run);
    }
    return lines;
}

// Each run of hues of one of the file's own kinds, told as lines tell it.
void RunProblemsJson(
    TJsonWriter &json, QLatin1StringView kind, const std::vector<TRun> &runs, QString (*line)(const TRun &))
{
    for (const TRun &run : runs) {
        json.BeginObject();
        json.Key("hues"_L1);
        RunJson(json, run);
        json.Member("kind"_L1, kind);
        json.Member("text"_L1, line(run));
        json.EndObject();
    }
}

// The same problems as JSON objects; returns whether there was any.
bool FileProblemJson(TJsonWriter &json, const THueFileInfo &info, const TCheckKinds &kinds)
{
    const bool tail = kinds.bytesAfterLastBlock && info.BytesAfterLastBlock() != 0;
    if (tail) {
        json.BeginObject();
        json.Member("bytes"_L1, info.BytesAfterLastBlock());
        json.Member("kind"_L1, "bytes-after-last-block"_L1);
        json.Member("text"_L1, TailLine(info));
        json.EndObject();
    }
    if (kinds.bit15)
        RunProblemsJson(json, "bit-15"_L1, info.bit15Hues, Bit15Line);
    if (kinds.namesWithoutNul)
        RunProblemsJson(json, "name-without-nul"_L1, info.namesWithoutNul, NoNulLine);
    // The result is recomputed from the chosen kinds and the data, so an empty list of runs counts
    // as no problem even when its kind was chosen.
    return tail || (kinds.bit15 && !info.bit15Hues.empty())
        || (kinds.namesWithoutNul && !info.namesWithoutNul.empty());
}

// Lines for a terminal, in UTF-8: a line of printable ASCII, as nearly every one is, is copied
// straight into the output piece; any other is escaped by EscapeControls.
void AddLine(TPieceWriter &out, const QString &line)
{
    // The fast path reserves room for the line plus its newline and copies printable ASCII, 0x20
    // to 0x7E, a character at a time.
    if (line.size() < TPieceWriter::PieceBytes) {
        char *const start = out.Room(line.size() + 1);
        char *to = start;
        // A tab (0x09), a DEL or any non-ASCII character such as "é" stops the copy early. The
        // length then falls short, and Keep is never called for that room.
        for (const QChar c : line) {
            if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
                break;
            *to++ = char(c.unicode());
        }
        // Only a line copied whole is kept. Otherwise it goes the slow way, escaped and encoded as
        // UTF-8; a line of PieceBytes characters or more always takes that way.
        if (to - start == line.size()) {
            *to++ = '\n';
            out.Keep(to - start);
            return;
        }
    }
    out.Add(EscapeControls(line).toUtf8());
    out.Add('\n');
}

// Hues of the report made at a time on a thread: on the tables with the most problems a piece is
// about the size of a piece writer's buffer, so that the few each thread holds at once stay small.
constexpr qint64 HuesPerReportPiece = 64;

// What a thread keeps from one piece of the ramp problems to the next: the sentences cut once, and
// a line's room.
struct TPieceTexts
{
    // The texts and the line buffer are reused from one problem to the next by whichever piece
    // uses this slot.
    TProblemTexts texts;
    QString line;
};

// The ramp problems of every hue, made a piece of hues at a time on the cores and written in order
// (WriteInOrder) by way of out, which is emptied first so that they follow what it holds; make
// writes one problem. Returns whether there was any.
bool WriteRampProblems(const THueChecker &checker, TPieceWriter &out, int threads,
    const std::function<void(QByteArrayView)> &write,
    const std::function<void(TPieceWriter &, const THueProblem &, TPieceTexts &)> &make)
{
    // The flush sends what out already holds (file problem lines, or the JSON opening) to write
    // before the threaded pieces. Those pieces go to write directly and would otherwise come
    // before it.
    out.Flush();
    // There is one TPieceTexts for each slot that WriteInOrder hands out, indexed by slot, so
    // pieces made at the same time do not share them.
    std::vector<TPieceTexts> texts(std::size_t(PiecesInFlight(threads)));
    bool any = false;
    // The hues are split into pieces of HuesPerReportPiece. Each piece is filled by the first
    // callback and handed, in hue order, to the second.
    WriteInOrder(
        checker.CheckedHues(), HuesPerReportPiece, threads,
        [&](int slot, qint64 first, qint64 end, TPieceWriter &piece) {
            TPieceTexts &own = texts[std::size_t(slot)];
            checker.ForEachProblem(first, end, [&](const THueProblem &p) { make(piece, p, own); });
        },
        [&](QByteArrayView piece) {
            // any becomes true as soon as the write callback receives a piece, so a check with no
            // ramp problems reports none.
            write(piece);
            any = true;
        });
    return any;
}

// The order is file problems, then ramp problems in hue order, then copy groups. Group lines are
// added to out after the ramp pieces, and WriteCheck's final flush sends them.
bool WriteCheckLines(const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker *checker,
    TPieceWriter &out, int threads, const std::function<void(QByteArrayView)> &write)
{
    bool any = false;
    const auto line = [&](const QString &text) {
        AddLine(out, text);
        any = true;
    };
    for (const QString &text : FileProblemLines(info, kinds))
        line(text);
    if (checker) {
        any |= WriteRampProblems(
            *checker, out, threads, write, [](TPieceWriter &piece, const THueProblem &p, TPieceTexts &own) {
                own.texts.Make(p, own.line);
                AddLine(piece, own.line);
            });
        checker->ForEachGroup([&](const TCopyGroup &g) { line(GroupText(g)); });
    }
    return any;
}

// {"file":..., "problems":[...], "groups":[...], "ok":...}, the lists written an object at a time and
// "ok" last, once it is known.
bool WriteCheckJson(const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker *checker,
    TPieceWriter &out, int threads, const std::function<void(QByteArrayView)> &write)
{
    TJsonWriter json(out);
    json.BeginObject();
    json.Member("file"_L1, EscapeControls(info.path));
    json.Key("problems"_L1);
    json.BeginArray();
    // any is true here when file problems already opened the array, so the ramp pieces then keep
    // their leading commas.
    bool any = FileProblemJson(json, info, kinds);
    if (checker) {
        // Each piece writes every object after a comma, as though one came before it; the first
        // object of the list drops its comma.
        any |= WriteRampProblems(
            *checker, out, threads,
            [&, first = !any](QByteArrayView piece) mutable {
                // Only the very first piece loses its leading comma; every later one keeps it to
                // separate it from the one before.
                write(first ? piece.sliced(1) : piece);
                first = false;
            },
            [](TPieceWriter &piece, const THueProblem &p, TPieceTexts &own) {
                // The second argument starts this writer as though an element came before it, so
                // the piece's first object has a comma. The lambda above removes that comma when
                // needed.
                TJsonWriter pieceJson(piece, true);
                HueProblemJson(pieceJson, p, own.texts, own.line);
            });
    }
    // The threaded pieces went straight to write, while json keeps writing into out; out was
    // flushed before them, so "]" and the groups come after them in order.
    json.EndArray();
    json.Key("groups"_L1);
    json.BeginArray();
    if (checker)
        checker->ForEachGroup([&](const TCopyGroup &g) { GroupJson(json, g); });
    json.EndArray();
    // "ok" is written last because it depends on whether any problem at all was written.
    json.Member("ok"_L1, !any);
    json.EndObject();
    out.Add('\n');
    return any;
}

// Differing bytes of one range of both files, added as runs of file offsets.
void CompareOtherBytes(const char *a, const char *b, qint64 length, qint64 offset, std::vector<TRun> &runs)
{
    // The byte-by-byte scan runs over ascending offsets, which keeps the runs as AddToRuns needs
    // them.
    for (qint64 i = 0; i < length; ++i) {
        if (a[i] != b[i])
            AddToRuns(runs, offset + i);
    }
}

// Bit i of d.colors is set when colour word i differs. The unknown field and the bytes after the
// names are reported as other bytes, not as part of the hue.
void DiffEntry(const char *a, const char *b, qint64 offset, qint64 hue, THueFileDiff &diff)
{
    THueDifference d;
    d.hue = hue;
    for (int i = 0; i < ColorsPerHue; ++i) {
        if (std::memcmp(a + 2 * i, b + 2 * i, 2) != 0)
            d.colors |= 1u << i;
    }
    CompareOtherBytes(a + UnknownOffset, b + UnknownOffset, 4, offset + UnknownOffset, diff.otherBytes);
    // The names are compared only up to their lengths, so bytes after a NUL do not count as a name
    // difference. When the lengths match, comparing lengthA bytes covers both names.
    const qint64 lengthA = NameBytes(a + NameOffset).size();
    const qint64 lengthB = NameBytes(b + NameOffset).size();
    d.namesDiffer
        = lengthA != lengthB || std::memcmp(a + NameOffset, b + NameOffset, std::size_t(lengthA)) != 0;
    // The name part ends after the longer name's NUL; what follows means nothing to either file.
    const qint64 nameEnd = std::min<qint64>(NameLength, std::max(lengthA, lengthB) + 1);
    // For lengths 5 and 3, nameEnd is 6 and bytes 6-19 are compared as other bytes. A 20-byte name
    // without a NUL makes nameEnd 20, so no bytes follow it.
    const qint64 tail = NameOffset + nameEnd;
    CompareOtherBytes(a + tail, b + tail, NameLength - nameEnd, offset + tail, diff.otherBytes);
    // The names are decoded only for hues whose names differ, since only those are shown.
    if (d.namesDiffer) {
        d.nameA = ReadName(a + NameOffset);
        d.nameB = ReadName(b + NameOffset);
    }
    if (d.colors != 0 || d.namesDiffer)
        diff.hues.append(d);
}

void DiffBlocks(QByteArrayView a, QByteArrayView b, qint64 offset, THueFileDiff &diff)
{
    // A whole run that is equal is skipped with a single comparison, and then each equal block is
    // skipped the same way.
    if (a == b)
        return;
    for (qsizetype at = 0; at < a.size(); at += BlockSize) {
        const char *blockA = a.data() + at;
        const char *blockB = b.data() + at;
        const qint64 blockOffset = offset + at;
        if (std::memcmp(blockA, blockB, BlockSize) == 0)
            continue;
        // The bytes before the first entry are block header bytes, which are reported only as
        // other byte runs.
        CompareOtherBytes(blockA, blockB, EntriesOffset, blockOffset, diff.otherBytes);
        for (int k = 0; k < HuesPerBlock; ++k) {
            // The hue number comes from the block's offset in the file: block 3 (offset 3 *
            // BlockSize), entry 2, is hue 3 * HuesPerBlock + 2.
            const qint64 entry = EntriesOffset + k * qint64(sizeof(THueEntry));
            if (std::memcmp(blockA + entry, blockB + entry, sizeof(THueEntry)) != 0)
                DiffEntry(blockA + entry, blockB + entry, blockOffset + entry,
                    blockOffset / BlockSize * HuesPerBlock + k, diff);
        }
    }
}

// Colour indices from a mask: "0-3, 7".
QString ColorListText(quint32 mask)
{
    QStringList parts;
    // Adjacent set bits are joined into runs: mask 0x8F gives "0-3, 7". Setting i to last skips
    // the bits already covered.
    for (int i = 0; i < ColorsPerHue; ++i) {
        if (!(mask >> i & 1))
            continue;
        int last = i;
        while (last + 1 < ColorsPerHue && (mask >> (last + 1) & 1))
            ++last;
        parts << RunText(i, last);
        i = last;
    }
    return parts.join(QStringLiteral(", "));
}

// A hue that differs differs in its colours, its name or both.
QString HueDifferenceLine(const THueDifference &d)
{
    if (!d.namesDiffer)
        return THueReportText::tr("hue %1: colours %2").arg(d.hue).arg(ColorListText(d.colors));
    const QString nameA = QuotedName(d.nameA);
    const QString nameB = QuotedName(d.nameB);
    if (d.colors == 0)
        return THueReportText::tr("hue %1: name %2 -> %3").arg(QString::number(d.hue), nameA, nameB);
    return THueReportText::tr("hue %1: colours %2; name %3 -> %4")
        .arg(QString::number(d.hue), ColorListText(d.colors), nameA, nameB);
}

// As shown in lines and JSON alike.
QString LongerPath(const THueFileDiff &diff)
{
    // When the sizes are equal this picks pathB, but the callers use it only when one file has
    // more whole blocks.
    return EscapeControls(diff.bytesA > diff.bytesB ? diff.pathA : diff.pathB);
}

// "colours" lists the indices of the set mask bits. "names" appears only when the names differ and
// holds A's name, then B's.
void HueDifferenceJson(TJsonWriter &json, const THueDifference &d)
{
    json.BeginObject();
    json.Key("colours"_L1);
    json.BeginArray();
    for (int i = 0; i < ColorsPerHue; ++i) {
        if (d.colors >> i & 1)
            json.Integer(i);
    }
    json.EndArray();
    json.Member("hue"_L1, d.hue);
    if (d.namesDiffer) {
        json.Key("names"_L1);
        json.BeginArray();
        json.String(d.nameA);
        json.String(d.nameB);
        json.EndArray();
    }
    json.EndObject();
}

// A report of one object, made whole and ended with a line break: the reports but check's are small.
QByteArray JsonText(const std::function<void(TJsonWriter &)> &write)
{
    QByteArray text;
    // Every piece the writer passes on is appended to the one result. The final Flush passes on
    // what remains, including the closing newline.
    const std::function<void(QByteArrayView)> gather = [&](QByteArrayView piece) { text += piece; };
    TPieceWriter out(gather);
    TJsonWriter json(out);
    write(json);
    out.Add('\n');
    out.Flush();
    return text;
}

} // namespace

// Only whole blocks hold hues; bytes after the last whole block add none.
qint64 THueFileInfo::Hues() const
{
    return blocks * HuesPerBlock;
}

qint64 THueFileInfo::BytesAfterLastBlock() const
{
    return bytes % BlockSize;
}

// All three of the file's own kinds are counted here, whatever kinds a check chooses.
bool THueFileInfo::HasProblems() const
{
    return BytesAfterLastBlock() != 0 || !bit15Hues.empty() || !namesWithoutNul.empty();
}

// OpenForReading opens the file before the scan. The QFile then closes when it leaves scope on
// return.
THueFileInfo InspectHueFile(const QString &path)
{
    QFile file;
    OpenForReading(file, path);
    return InspectHueFile(file, path);
}

THueFileInfo InspectHueFile(QIODevice &device, const QString &path)
{
    TBlockReader reader(device, path);
    THueFileInfo info;
    info.path = path;
    info.bytes = reader.Size();
    info.blocks = reader.Blocks();
    qint64 hue = 0;
    // Each run starts at the hue after the previous run's last, which is BlockSize bytes per
    // HuesPerBlock hues.
    for (QByteArrayView run = reader.NextBlocks(); !run.isEmpty(); run = reader.NextBlocks()) {
        InspectBlocks(run, hue, info);
        hue += run.size() / BlockSize * HuesPerBlock;
    }
    return info;
}

// The totals add up the runs, so a range of 10 hues counts as 10.
QStringList InfoLines(const THueFileInfo &info)
{
    return {
        THueReportText::tr("file: %1").arg(EscapeControls(info.path)),
        THueReportText::tr("bytes: %1").arg(info.bytes),
        THueReportText::tr("blocks: %1").arg(info.blocks),
        THueReportText::tr("hues: %1").arg(info.Hues()),
        THueReportText::tr("bytes after the last whole block: %1").arg(info.BytesAfterLastBlock()),
        THueReportText::tr("hues whose colours use bit 15: %1").arg(RunTotal(info.bit15Hues)),
        THueReportText::tr("names without a NUL: %1").arg(RunTotal(info.namesWithoutNul)),
    };
}

// The keys are written in alphabetical order, like the other JSON objects of the reports.
QByteArray InfoJson(const THueFileInfo &info)
{
    return JsonText([&](TJsonWriter &json) {
        json.BeginObject();
        json.Member("blocks"_L1, info.blocks);
        json.Member("bytes"_L1, info.bytes);
        json.Member("bytesAfterLastBlock"_L1, info.BytesAfterLastBlock());
        json.Member("file"_L1, EscapeControls(info.path));
        json.Member("hues"_L1, info.Hues());
        json.Member("huesUsingBit15"_L1, RunTotal(info.bit15Hues));
        json.Member("namesWithoutNul"_L1, RunTotal(info.namesWithoutNul));
        json.EndObject();
    });
}

// The file's own problem lines, with no ramp kinds chosen (ramps is 0).
QStringList ProblemLines(const THueFileInfo &info)
{
    return FileProblemLines(info, {.ramps = 0});
}

// With no checker, the JSON check report holds only the file's own problems and an empty "groups"
// list.
QByteArray ProblemJson(const THueFileInfo &info)
{
    return CheckText(info, {.ramps = 0}, nullptr, true);
}

// The in-memory table is inspected in slices of BlocksPerRead blocks, with the same hue numbering
// as a file read from a device, so both give the same info.
THueFileInfo InspectHueTable(const THueTable &table, const QString &path)
{
    THueFileInfo info;
    info.path = path;
    info.bytes = table.FileSize();
    info.blocks = table.BlockCount();
    for (qint64 done = 0; done < table.BlockCount(); done += BlocksPerRead) {
        const qint64 count = std::min(BlocksPerRead, table.BlockCount() - done);
        InspectBlocks(
            QByteArrayView(table.Bytes() + done * BlockSize, count * BlockSize), done * HuesPerBlock, info);
    }
    return info;
}

// A comma-separated list such as "bit-15,name-without-nul" sets the matching flags; any other name
// is tried as a ramp problem kind. A name that is neither makes the whole list invalid.
std::optional<TCheckKinds> CheckKindsOf(const QString &list)
{
    // Every kind starts off, so only the names listed turn kinds on; a name listed twice sets the
    // same flag again.
    TCheckKinds kinds {false, false, false, 0};
    for (const QString &name : list.split(QLatin1Char(','))) {
        if (name == QLatin1String("bytes-after-last-block"))
            kinds.bytesAfterLastBlock = true;
        else if (name == QLatin1String("bit-15"))
            kinds.bit15 = true;
        else if (name == QLatin1String("name-without-nul"))
            kinds.namesWithoutNul = true;
        else if (const std::optional<TProblemKind> kind = ProblemKindOf(name))
            kinds.ramps |= KindBit(*kind);
        else
            return std::nullopt;
    }
    return kinds;
}

// The return value tells whether any problem was written, in either format.
bool WriteCheck(const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker *checker, bool json,
    const std::function<void(QByteArrayView)> &write, int threads)
{
    TPieceWriter out(write);
    const bool any = json ? WriteCheckJson(info, kinds, checker, out, threads, write)
                          : WriteCheckLines(info, kinds, checker, out, threads, write);
    // This last flush sends what is left after the threaded part: the group lines, or the rest of
    // the JSON object.
    out.Flush();
    return any;
}

QByteArray CheckText(
    const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker *checker, bool json, int threads)
{
    QByteArray text;
    WriteCheck(
        info, kinds, checker, json, [&](QByteArrayView piece) { text += piece; }, threads);
    return text;
}

// The distances are shown with four decimals, one line per match, in the order given.
QStringList ColorMatchLines(const std::vector<TColorMatch> &matches)
{
    QStringList lines;
    for (const TColorMatch &m : matches)
        lines << THueReportText::tr("hue %1: colour %2 at OKLab distance %3")
                     .arg(m.hue)
                     .arg(m.index)
                     .arg(double(m.distance), 0, 'f', 4);
    return lines;
}

// The colour is written as four hex digits, and each match as an object with distance, hue and
// index.
QByteArray ColorMatchJson(Color15 color, const std::vector<TColorMatch> &matches)
{
    return JsonText([&](TJsonWriter &json) {
        json.BeginObject();
        json.Member("colour"_L1, WordText(color));
        json.Key("matches"_L1);
        json.BeginArray();
        for (const TColorMatch &m : matches) {
            json.BeginObject();
            json.Member("distance"_L1, double(m.distance));
            json.Member("hue"_L1, m.hue);
            json.Member("index"_L1, m.index);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    });
}

QStringList SimilarHueLines(const std::vector<TSimilarHue> &similar)
{
    QStringList lines;
    for (const TSimilarHue &s : similar)
        lines << THueReportText::tr("hue %1: total OKLab distance %2 over the 32 colours")
                     .arg(s.hue)
                     .arg(double(s.distance), 0, 'f', 4);
    return lines;
}

// "measure" records that each distance is a sum over the colours, matching the line report's
// wording.
QByteArray SimilarHueJson(qint64 hue, const std::vector<TSimilarHue> &similar)
{
    return JsonText([&](TJsonWriter &json) {
        json.BeginObject();
        json.Member("hue"_L1, hue);
        json.Key("matches"_L1);
        json.BeginArray();
        for (const TSimilarHue &s : similar) {
            json.BeginObject();
            json.Member("distance"_L1, double(s.distance));
            json.Member("hue"_L1, s.hue);
            json.EndObject();
        }
        json.EndArray();
        json.Member("measure"_L1, "sum"_L1);
        json.EndObject();
    });
}

// Equal sizes imply the same number of whole blocks, so no hues can exist in only one file here.
bool THueFileDiff::Equal() const
{
    return bytesA == bytesB && hues.isEmpty() && otherBytes.empty();
}

THueFileDiff DiffHueFiles(const QString &pathA, const QString &pathB)
{
    QFile a;
    QFile b;
    OpenForReading(a, pathA);
    OpenForReading(b, pathB);
    return DiffHueFiles(a, pathA, b, pathB);
}

// Each reader has its own buffer, so runA and runB stay valid together while DiffBlocks compares
// them.
THueFileDiff DiffHueFiles(QIODevice &a, const QString &pathA, QIODevice &b, const QString &pathB)
{
    TBlockReader readerA(a, pathA);
    TBlockReader readerB(b, pathB);
    THueFileDiff diff;
    diff.pathA = pathA;
    diff.pathB = pathB;
    diff.bytesA = readerA.Size();
    diff.bytesB = readerB.Size();
    // Only the blocks that both files have are compared; the extra blocks of the longer file are
    // reported as one run of hues.
    const qint64 common = std::min(readerA.Blocks(), readerB.Blocks());
    for (qint64 done = 0; done < common;) {
        // Both readers get the same limit and have the same number of blocks left, so their runs
        // have equal lengths.
        const QByteArrayView runA = readerA.NextBlocks(common - done);
        const QByteArrayView runB = readerB.NextBlocks(common - done);
        DiffBlocks(runA, runB, done * BlockSize, diff);
        done += runA.size() / BlockSize;
    }
    // With equal sizes both files have the same number of blocks, all of them already read, and
    // tails of the same length, so the tails can be compared byte for byte.
    if (diff.bytesA == diff.bytesB) {
        const QByteArray tailA = readerA.Tail();
        const QByteArray tailB = readerB.Tail();
        CompareOtherBytes(
            tailA.constData(), tailB.constData(), tailA.size(), common * BlockSize, diff.otherBytes);
    }
    // The run goes from the first hue past the common blocks to the last hue of the longer file.
    // With equal block counts it ends one below where it starts.
    const qint64 longer = std::max(readerA.Blocks(), readerB.Blocks());
    diff.onlyInLonger = {common * HuesPerBlock, longer * HuesPerBlock - 1};
    return diff;
}

// The lines come in this order: hue differences, other byte runs, the length change, then the hues
// found in only one file.
QStringList DiffLines(const THueFileDiff &diff)
{
    QStringList lines;
    for (const THueDifference &d : diff.hues)
        lines << HueDifferenceLine(d);
    for (const TRun &run : diff.otherBytes)
        lines << (run.first == run.last ? THueReportText::tr("byte %1").arg(run.first)
                                        : THueReportText::tr("bytes %1").arg(RunText(run.first, run.last)));
    if (diff.bytesA != diff.bytesB)
        lines << THueReportText::tr("length %1 -> %2 bytes").arg(diff.bytesA).arg(diff.bytesB);
    // The line about hues in only one file is added only when that run holds any hues.
    if (diff.onlyInLonger.Count() > 0) {
        const TRun &hues = diff.onlyInLonger;
        lines << (hues.first == hues.last
                ? THueReportText::tr("hue %1 only in %2").arg(hues.first).arg(LongerPath(diff))
                : THueReportText::tr("hues %1-%2 only in %3")
                      .arg(hues.first)
                      .arg(hues.last)
                      .arg(LongerPath(diff)));
    }
    return lines;
}

QByteArray DiffJson(const THueFileDiff &diff)
{
    return JsonText([&](TJsonWriter &json) {
        json.BeginObject();
        json.Member("a"_L1, EscapeControls(diff.pathA));
        json.Member("b"_L1, EscapeControls(diff.pathB));
        json.Key("bytes"_L1);
        json.BeginArray();
        json.Integer(diff.bytesA);
        json.Integer(diff.bytesB);
        json.EndArray();
        json.Member("equal"_L1, diff.Equal());
        json.Key("hues"_L1);
        json.BeginArray();
        for (const THueDifference &d : diff.hues)
            HueDifferenceJson(json, d);
        json.EndArray();
        // The "onlyIn" member is left out when the files have as many whole blocks, so the keys
        // stay alphabetical either way.
        if (diff.onlyInLonger.Count() > 0) {
            json.Key("onlyIn"_L1);
            json.BeginObject();
            json.Member("file"_L1, LongerPath(diff));
            json.Key("hues"_L1);
            RunJson(json, diff.onlyInLonger);
            json.EndObject();
        }
        json.Key("otherBytes"_L1);
        json.BeginArray();
        for (const TRun &run : diff.otherBytes)
            RunJson(json, run);
        json.EndArray();
        json.EndObject();
    });
}

// The first line always appears; the second appears only when some steps had to share a colour,
// and %n picks its plural form.
QStringList RampLines(const TRampResult &ramp, qint64 hue)
{
    QStringList lines {
        THueReportText::tr("ramp written into hue %1, the base colour at index %2; total OKLab distance %3")
            .arg(hue)
            .arg(ramp.baseIndex)
            .arg(double(ramp.totalDistance), 0, 'f', 4)};
    if (ramp.sharedSteps > 0)
        lines << THueReportText::tr(
            "the lightness range is too narrow for 32 colours: %n steps share a colour", nullptr,
            int(ramp.sharedSteps));
    return lines;
}

// "ideal" lists each target colour as an [L, a, b] array; "shared_steps" is written only when it
// is above zero.
QByteArray RampJson(const TRampResult &ramp, qint64 hue)
{
    return JsonText([&](TJsonWriter &json) {
        json.BeginObject();
        json.Member("base_index"_L1, ramp.baseIndex);
        json.Key("colours"_L1);
        json.BeginArray();
        for (const Color15 c : ramp.colors)
            json.String(WordText(c));
        json.EndArray();
        json.Member("hue"_L1, hue);
        json.Key("ideal"_L1);
        json.BeginArray();
        for (const TOkLab &c : ramp.ideal) {
            json.BeginArray();
            for (const float channel : {c.L, c.a, c.b})
                json.Double(channel);
            json.EndArray();
        }
        json.EndArray();
        if (ramp.sharedSteps > 0)
            json.Member("shared_steps"_L1, ramp.sharedSteps);
        json.Member("total_distance"_L1, double(ramp.totalDistance));
        json.EndObject();
    });
}

} // namespace tint
