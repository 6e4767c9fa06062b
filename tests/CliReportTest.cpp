#include "TestFiles.h"

#include "base/TextEscape.h"
#include "tools/cli/CliReport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace tint;
using namespace tint::test;

namespace {

void SetBit15(QByteArray &bytes, qint64 hue, int color)
{
    bytes[EntryOffset(hue) + 2 * color + 1] = char(bytes[EntryOffset(hue) + 2 * color + 1] | 0x80);
}

void FillName(QByteArray &bytes, qint64 hue)
{
    std::memset(bytes.data() + EntryOffset(hue) + 68, 'x', 20);
}

void WriteNameBytes(QByteArray &bytes, qint64 hue, const QByteArray &name)
{
    std::memcpy(bytes.data() + EntryOffset(hue) + 68, name.constData(), std::size_t(name.size()));
}

THueFileInfo Inspect(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return InspectHueFile(buffer, QStringLiteral("f.mul"));
}

THueFileDiff Diff(const QByteArray &a, const QByteArray &b)
{
    QBuffer bufferA;
    QBuffer bufferB;
    bufferA.setData(a);
    bufferB.setData(b);
    bufferA.open(QIODevice::ReadOnly);
    bufferB.open(QIODevice::ReadOnly);
    return DiffHueFiles(bufferA, QStringLiteral("a.mul"), bufferB, QStringLiteral("b.mul"));
}

QJsonObject JsonOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(CliReport, InfoCountsBlocksTrailingBytesBit15AndNamesWithoutNul)
{
    QByteArray bytes = SoundHueFile(3) + RandomBytes(100, 4);
    for (const qint64 hue : {3, 4, 5, 9})
        SetBit15(bytes, hue, int(hue));
    FillName(bytes, 7);
    FillName(bytes, 20);

    const THueFileInfo info = Inspect(bytes);
    EXPECT_EQ(info.bit15Hues, (std::vector<TRun> {{3, 5}, {9, 9}}));
    EXPECT_EQ(info.namesWithoutNul, (std::vector<TRun> {{7, 7}, {20, 20}}));
    EXPECT_EQ(InfoLines(info),
        (QStringList {"file: f.mul", "bytes: 2224", "blocks: 3", "hues: 24",
            "bytes after the last whole block: 100", "hues whose colours use bit 15: 4",
            "names without a NUL: 2"}));
    EXPECT_EQ(ProblemLines(info),
        (QStringList {"100 bytes after the last whole block", "hues 3-5: colours use bit 15",
            "hue 9: a colour uses bit 15", "hue 7: the name has no NUL", "hue 20: the name has no NUL"}));

    const QJsonObject infoJson = JsonOf(InfoJson(info));
    EXPECT_EQ(infoJson["hues"].toInteger(), 24);
    EXPECT_EQ(infoJson["bytesAfterLastBlock"].toInteger(), 100);
    EXPECT_EQ(infoJson["huesUsingBit15"].toInteger(), 4);
    const QJsonObject checkJson = JsonOf(ProblemJson(info));
    EXPECT_FALSE(checkJson["ok"].toBool());
    const QJsonArray problems = checkJson["problems"].toArray();
    ASSERT_EQ(problems.size(), 5);
    EXPECT_EQ(problems[0]["bytes"].toInteger(), 100);
    EXPECT_EQ(problems[1]["kind"].toString(), "bit-15");
    EXPECT_EQ(problems[1]["hues"].toArray(), (QJsonArray {3, 5}));
    EXPECT_EQ(problems[4]["text"].toString(), "hue 20: the name has no NUL");
}

TEST(CliReport, SoundFilesHaveNoProblems)
{
    for (const QByteArray &bytes : {QByteArray(), SoundHueFile(1), SoundHueFile(2)}) {
        const THueFileInfo info = Inspect(bytes);
        EXPECT_FALSE(info.HasProblems()) << bytes.size();
        EXPECT_TRUE(ProblemLines(info).isEmpty());
        EXPECT_TRUE(JsonOf(ProblemJson(info))["ok"].toBool());
    }
    EXPECT_EQ(
        ProblemLines(Inspect(QByteArray(707, '\0'))), QStringList {"707 bytes after the last whole block"});
}

// The file is read a run of blocks at a time; hues on both sides of a run's end stay one run.
TEST(CliReport, RunsReachAcrossReads)
{
    QByteArray bytes = SoundHueFile(1100);
    for (const qint64 hue : {4095, 4096, 8799})
        SetBit15(bytes, hue, 31);
    FillName(bytes, 8799);
    const THueFileInfo info = Inspect(bytes);
    EXPECT_EQ(info.bit15Hues, (std::vector<TRun> {{4095, 4096}, {8799, 8799}}));
    EXPECT_EQ(info.namesWithoutNul, (std::vector<TRun> {{8799, 8799}}));
}

TEST(CliReport, UnreadableFilesFail)
{
    ShrinkingDevice shrunk(708 * 3);
    shrunk.setData(SoundHueFile(2));
    shrunk.open(QIODevice::ReadOnly);
    EXPECT_EQ(ThrownMessage([&] { InspectHueFile(shrunk, QStringLiteral("f")); }),
        "Cannot read file f: it ended after 1416 of 2124 bytes");

    ScratchDir dir;
    const QString missing = dir.Path("missing.mul");
    WriteAll(dir.Path("there.mul"), SoundHueFile(1));
    const QString failure = "Cannot open file " + missing + ": No such file or directory";
    EXPECT_EQ(ThrownMessage([&] { InspectHueFile(missing); }), failure);
    EXPECT_EQ(ThrownMessage([&] { DiffHueFiles(dir.Path("there.mul"), missing); }), failure);
}

struct DiffCase
{
    const char *what;
    std::function<void(QByteArray &)> change;
    QStringList lines;
};

void PrintTo(const DiffCase &c, std::ostream *out)
{
    *out << c.what;
}

using HueDiff = ::testing::TestWithParam<DiffCase>;

// Four blocks; hue 1 is named "Sunset" and the bytes after its NUL are random.
TEST_P(HueDiff, ReportsWhatDiffers)
{
    const DiffCase c = GetParam();
    QByteArray a = SoundHueFile(4);
    WriteNameBytes(a, 1, QByteArray("Sunset", 7));
    QByteArray b = a;
    c.change(b);
    const THueFileDiff diff = Diff(a, b);
    EXPECT_EQ(DiffLines(diff), c.lines);
    EXPECT_EQ(diff.Equal(), c.lines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HueDiff,
    ::testing::Values(DiffCase {"equal", [](QByteArray &) {}, {}},
        DiffCase {"one colour",
            [](QByteArray &b) { b[EntryOffset(9) + 6] = char(b[EntryOffset(9) + 6] ^ 1); },
            {"hue 9: colours 3"}},
        DiffCase {"runs of colours",
            [](QByteArray &b) {
                for (const int i : {0, 1, 2, 31})
                    b[EntryOffset(9) + 2 * i] = char(b[EntryOffset(9) + 2 * i] ^ 4);
            },
            {"hue 9: colours 0-2, 31"}},
        DiffCase {"bit 15 only", [](QByteArray &b) { SetBit15(b, 2, 5); }, {"hue 2: colours 5"}},
        DiffCase {"a shorter name over a longer one",
            [](QByteArray &b) { WriteNameBytes(b, 1, QByteArray("Red", 4)); },
            {"hue 1: name \"Sunset\" -> \"Red\""}},
        DiffCase {"name and colour",
            [](QByteArray &b) {
                WriteNameBytes(b, 1, QByteArray("Sunsets", 8));
                b[EntryOffset(1) + 63] = char(b[EntryOffset(1) + 63] ^ 1);
            },
            {"hue 1: colours 31; name \"Sunset\" -> \"Sunsets\""}},
        DiffCase {"a byte after the names' NUL",
            [](QByteArray &b) { b[EntryOffset(1) + 68 + 15] = char(b[EntryOffset(1) + 68 + 15] ^ 1); },
            {"byte 175"}},
        DiffCase {"a block header", [](QByteArray &b) { b[709] = char(b[709] ^ 1); }, {"byte 709"}},
        DiffCase {"the uninterpreted bytes", [](QByteArray &b) { std::memset(b.data() + 4 + 64, 0x5a, 4); },
            {"bytes 68-71"}},
        DiffCase {"the last name byte of a block and the next header",
            [](QByteArray &b) {
                b[707] = char(b[707] ^ 1);
                b[708] = char(b[708] ^ 1);
            },
            {"bytes 707-708"}},
        DiffCase {"one more block", [](QByteArray &b) { b += SoundHueFile(1, 9); },
            {"length 2832 -> 3540 bytes", "hues 32-39 only in b.mul"}},
        DiffCase {"one block fewer, and a colour",
            [](QByteArray &b) {
                b.chop(708);
                SetBit15(b, 0, 0);
            },
            {"hue 0: colours 0", "length 2832 -> 2124 bytes", "hues 24-31 only in a.mul"}},
        DiffCase {
            "a byte after the last block", [](QByteArray &b) { b += 'x'; }, {"length 2832 -> 2833 bytes"}}));

TEST(CliReport, BytesAfterTheLastBlockAreComparedWhenTheLengthsAgree)
{
    const QByteArray a = SoundHueFile(1) + "abc";
    EXPECT_EQ(DiffLines(Diff(a, SoundHueFile(1) + "abd")), QStringList {"byte 710"});
    EXPECT_TRUE(Diff(a, a).Equal());
}

// Both files are read side by side a run of blocks at a time; hue numbers and offsets must not slip.
TEST(CliReport, DiffFindsDifferencesInLaterReads)
{
    const QByteArray a = SoundHueFile(1300);
    QByteArray b = a;
    SetBit15(b, 5000, 0);
    b[708 * 1299 + 2] = 'h';
    WriteNameBytes(b, 10399, QByteArray("Last", 5));
    EXPECT_EQ(DiffLines(Diff(a, b)),
        (QStringList {"hue 5000: colours 0", "hue 10399: name \"Ramp 10399\" -> \"Last\"", "byte 919694"}));
}

TEST(CliReport, DiffJsonListsColorsNamesAndRanges)
{
    QByteArray a = SoundHueFile(2);
    QByteArray b = a + SoundHueFile(1, 8);
    WriteNameBytes(b, 3, QByteArray("New", 4));
    SetBit15(b, 4, 7);
    b[0] = char(b[0] ^ 1);
    const QJsonObject json = JsonOf(DiffJson(Diff(a, b)));
    EXPECT_FALSE(json["equal"].toBool());
    EXPECT_EQ(json["bytes"].toArray(), (QJsonArray {1416, 2124}));
    const QJsonArray hues = json["hues"].toArray();
    ASSERT_EQ(hues.size(), 2);
    EXPECT_EQ(hues[0]["hue"].toInteger(), 3);
    EXPECT_EQ(hues[0]["names"].toArray(), (QJsonArray {"Ramp 3", "New"}));
    EXPECT_EQ(hues[1]["colours"].toArray(), QJsonArray {7});
    EXPECT_FALSE(hues[1].toObject().contains("names"));
    ASSERT_EQ(json["otherBytes"].toArray().size(), 1);
    EXPECT_EQ(json["otherBytes"][0].toArray(), (QJsonArray {0, 0}));
    EXPECT_EQ(json["onlyIn"]["hues"].toArray(), (QJsonArray {16, 23}));
    EXPECT_EQ(json["onlyIn"]["file"].toString(), "b.mul");
}

namespace {

// Names a report shows as they came: controls and DEL, the C1 controls that cp1252's holes decode
// to beside its euro sign, a raw byte of a name that is not UTF-8, quotes and backslashes (some
// spelling an escape), letters beyond ASCII, a character beyond 16 bits and a lone surrogate half.
const QList<std::pair<const char *, QString>> ShownNames = {
    {"plain", QStringLiteral("plain.mul")},
    {"controls", QStringLiteral("a\tb\nc\x1b[31m\x7f\x01.mul")},
    {"cp1252", QString::fromUtf16(u"\u0080\u0081\u009d\u20ac\u009f.mul")},
    {"raw-byte", QString::fromUtf16(u"caf\xdce9.mul")},
    {"quotes", QStringLiteral("say \"hi\" C:\\dir\\x1b\\u0041.mul")},
    {"letters", QString::fromUtf16(u"\u00e9t\u00e9 \u00a0\U0001F600 \xd800.mul")},
};

// A random block (every kind of ramp problem, colours with bit 15, names without a NUL) with an
// exact and a near copy of hues in it, three blocks of twelve exact copies of a ramp and one
// near-copy of them all (groups longer than the hues they show) among unused hues, and bytes after
// the last block.
THueTable GoldenTable(QByteArray *bytesOut = nullptr)
{
    QByteArray bytes = RandomBytes(708, 30) + QByteArray(3 * 708, '\0');
    bytes.replace(EntryOffset(5), 88, bytes.mid(EntryOffset(0), 88));
    bytes.replace(EntryOffset(6), 88, bytes.mid(EntryOffset(3), 88));
    bytes[EntryOffset(6) + 8] = char(bytes[EntryOffset(6) + 8] ^ 1);
    const auto put = [&](qint64 hue, int blueAt20) {
        PutColors(bytes, hue, [&](int i) { return MakeColor15(i, 9, 4 + i / 4 + (i == 20 ? blueAt20 : 0)); });
    };
    for (qint64 hue = 8; hue < 32; hue += 2)
        put(hue, 0);
    put(31, 1);
    bytes += "tail";
    if (bytesOut)
        *bytesOut = bytes;
    return TableOf(bytes);
}

QString GoldenPath(const QString &name)
{
    return QStringLiteral(TINT_TEST_DATA_DIR "/reports/") + name;
}

// The files were written once by the reports as they were made with Qt's JSON documents.
void ExpectGolden(const QString &name, const QByteArray &made)
{
    EXPECT_EQ(made, ReadAll(GoldenPath(name))) << name.toStdString();
}

} // namespace

// The reports scripts read, byte for byte as they were when these files were made: the check's
// lines and JSON for every kind and for the file's own kinds alone, with the file named in every
// awkward way a name comes.
TEST(CliReport, CheckReportsStayByteForByteTheSame)
{
    const THueTable table = GoldenTable();
    THueChecker checker(AllProblemKinds, TRechecks::None);
    checker.CheckAll(table);
    ASSERT_FALSE(checker.Problems().empty());
    const TCheckKinds fileKinds {.ramps = 0};
    const TCheckKinds someKinds {
        false, true, false, KindBit(TProblemKind::NearCopy) | KindBit(TProblemKind::Jump)};
    for (const auto &[what, path] : ShownNames) {
        const THueFileInfo info = InspectHueTable(table, path);
        const QString name = QLatin1String(what);
        ExpectGolden(name + "-file-check.json", CheckText(info, fileKinds, nullptr, true));
        ExpectGolden(name + "-info.json", InfoJson(info));
    }
    const THueFileInfo info = InspectHueTable(table, ShownNames[1].second);
    ExpectGolden("check.json", CheckText(info, {}, &checker, true));
    THueChecker someChecker(someKinds.ramps, TRechecks::None);
    someChecker.CheckAll(table);
    ExpectGolden("some-check.json", CheckText(info, someKinds, &someChecker, true));
    ExpectGolden("check.txt", CheckText(info, {}, &checker, false));
    ExpectGolden("file-check.txt", CheckText(info, fileKinds, nullptr, false));
    ExpectGolden("some-check.txt", CheckText(info, someKinds, &someChecker, false));
}

// diff's JSON holds the hue names themselves: controls, cp1252's bytes, quotes and backslashes in them.
TEST(CliReport, DiffAndSearchReportsStayByteForByteTheSame)
{
    QByteArray a;
    GoldenTable(&a);
    QByteArray b = a;
    const QList<QByteArray> names
        = {QByteArray("\x1b[2J\x07\t\n\x7f", 9), QByteArray("\x80\x81\x8d\x9d\xe9\xff", 6),
            QByteArray("say \"\\x1b\\\"", 11), QByteArray("C:\\dir", 6)};
    for (qsizetype i = 0; i < names.size(); ++i) {
        WriteNameBytes(a, 2 * i, names[i] + '\0');
        WriteNameBytes(b, 2 * i + 1, names[names.size() - 1 - i] + '\0');
    }
    b[EntryOffset(20) + 4] = char(b[EntryOffset(20) + 4] ^ 0x21);
    b.chop(700);
    THueFileDiff diff = Diff(a, b);
    for (const auto &[what, path] : ShownNames) {
        diff.pathA = path;
        diff.pathB = path + QStringLiteral(".b");
        ExpectGolden(QLatin1String(what) + QStringLiteral("-diff.json"), DiffJson(diff));
    }

    const std::vector<TColorMatch> matches
        = {{3, 0, 0.0L}, {12, 31, 0.5L}, {9000000, 7, 0.0123456789L}, {5, 2, 1e-7L}, {4, 1, 123456.0L}};
    ExpectGolden("find-colour.json", ColorMatchJson(0x7c1f, matches));
    const std::vector<TSimilarHue> similar = {{40, 0.1234567L}, {2, 3.0L}, {70000, 2.5e-9L}};
    ExpectGolden("find-similar.json", SimilarHueJson(12, similar));
    TRampResult ramp;
    for (int i = 0; i < ColorsPerHue; ++i) {
        ramp.ideal[std::size_t(i)] = {float(i) / 31.0f, -0.1f + float(i) * 0.003f, 0.0f};
        ramp.colors[std::size_t(i)] = Color15(i * 1057);
    }
    ramp.baseIndex = 7;
    ramp.totalDistance = 0.4567L;
    ExpectGolden("ramp.json", RampJson(ramp, 33));
    ramp.sharedSteps = 3;
    ExpectGolden("ramp-shared.json", RampJson(ramp, 34));
}

namespace {

// Gives the problem sentences as a translator might write them, while it lives.
class TSentenceTranslator : public QTranslator
{
public:
    explicit TSentenceTranslator(const QHash<QString, QString> &sentences)
        : m_sentences(sentences)
    {
        QCoreApplication::installTranslator(this);
    }
    ~TSentenceTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return qstrcmp(context, "ProblemText") == 0 ? m_sentences.value(QLatin1String(source)) : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QString> m_sentences;
};

struct SentenceCase
{
    const char *what;
    QHash<QString, QString> sentences;
};

void PrintTo(const SentenceCase &c, std::ostream *out)
{
    *out << c.what;
}

using TranslatedLines = ::testing::TestWithParam<SentenceCase>;

const char *const CollapsedSentence = "hue %1: colours %2 are one colour";
const char *const JumpSentence = "hue %1: a jump over colours %2";
const char *const NearSentence = "hue %1 is a near-copy of hue %2";
const char *const ExactOthersSentence = "hue %1 is an exact copy of hue %2 and %Ln other(s)";

} // namespace

// The lines made for millions of problems are ProblemText's to the letter whatever form the
// translation has: numbers in another order, locale digits, a percent sign of its own, a number left
// out or one more, letters beyond ASCII and a control in it.
TEST_P(TranslatedLines, AreTheProblemTextsToTheLetter)
{
    const TSentenceTranslator translator(GetParam().sentences);
    const THueTable table = GoldenTable();
    THueChecker checker(AllProblemKinds, TRechecks::None);
    checker.CheckAll(table);
    TProblemTexts texts;
    QString line;
    int seen = 0;
    checker.ForEachProblem([&](const THueProblem &p) {
        texts.Make(p, line);
        EXPECT_EQ(line, ProblemText(p));
        ++seen;
    });
    EXPECT_GT(seen, 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslatedLines,
    ::testing::Values(SentenceCase {"English", {}},
        SentenceCase {"the numbers the other way round",
            {{CollapsedSentence, "colours %2 of hue %1 are one"}, {NearSentence, "%2 is near %1"},
                {ExactOthersSentence, "%Ln more, and %2, are %1"}}},
        SentenceCase {
            "locale digits", {{JumpSentence, "hue %L1: a jump over %2"}, {NearSentence, "%L2 near %1"}}},
        SentenceCase {"a percent sign of its own",
            {{JumpSentence, "hue %1: 100% a jump over %2"}, {CollapsedSentence, "%1%%2"}}},
        SentenceCase {"a number left out or one more",
            {{JumpSentence, "hue %1 jumps"}, {CollapsedSentence, "hue %1 over %3 and %2"},
                {NearSentence, "hue %12 near %2"}}},
        SentenceCase {"letters and a control",
            {{JumpSentence, QString::fromUtf16(u"teinte %1\u00a0: un saut \x1b sur %2 \U0001F600")},
                {ExactOthersSentence, QString::fromUtf16(u"\u00e9%1=%2 (+%Ln)\u0085")}}}));

// A line that is not printable ASCII goes through EscapeControls, in the lines; JSON escapes its own.
TEST(CliReport, ATranslatedLineIsEscapedForTheTerminal)
{
    const TSentenceTranslator translator(
        {{JumpSentence, QString::fromUtf16(u"teinte %1 : un saut \x1b sur %2 \u00e9\u0085")}});
    const THueTable table = GoldenTable();
    THueChecker checker(KindBit(TProblemKind::Jump), TRechecks::None);
    checker.CheckAll(table);
    const THueFileInfo info = InspectHueTable(table, QStringLiteral("t.mul"));
    const QByteArray lines
        = CheckText(info, {false, false, false, KindBit(TProblemKind::Jump)}, &checker, false);
    EXPECT_TRUE(lines.startsWith("teinte 0 : un saut \\x1b sur 0-2 \xc3\xa9\\x85\n")) << lines.toStdString();
    const QByteArray json
        = CheckText(info, {false, false, false, KindBit(TProblemKind::Jump)}, &checker, true);
    EXPECT_TRUE(json.contains(R"("text":"teinte 0 : un saut \u001b sur 0-2 )"
                              "\xc3\xa9\\u0085\""))
        << json.toStdString();
    const QJsonArray problems = JsonOf(json)["problems"].toArray();
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_EQ(
        problems[0]["text"].toString(), QString::fromUtf16(u"teinte 0 : un saut \x1b sur 0-2 \u00e9\u0085"));
}

// Qt's own reader gives back from check's JSON every value of every problem and group: numbers
// (the distances to the last bit of their float), kinds, texts and lists.
TEST(CliReport, CheckJsonReadsBackToTheCheckersValues)
{
    const THueTable table = GoldenTable();
    THueChecker checker(AllProblemKinds, TRechecks::None);
    checker.CheckAll(table);
    const THueFileInfo info = InspectHueTable(table, ShownNames[4].second);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(CheckText(info, {}, &checker, true), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(json["file"].toString(), EscapeControls(ShownNames[4].second));
    const QJsonArray problems = json["problems"].toArray();
    const qsizetype fileProblems = ProblemLines(info).size();
    qsizetype at = fileProblems;
    checker.ForEachProblem([&](const THueProblem &p) {
        ASSERT_LT(at, problems.size());
        const QJsonObject o = problems[at++].toObject();
        EXPECT_EQ(o["hue"].toInteger(), p.hue);
        EXPECT_EQ(o["kind"].toString(), QLatin1String(ProblemKindName(p.kind)));
        EXPECT_EQ(o["text"].toString(), ProblemText(p));
        const QJsonArray indices = o["indices"].toArray();
        ASSERT_EQ(indices.size(), p.last - p.first + 1);
        for (qsizetype i = 0; i < indices.size(); ++i)
            EXPECT_EQ(indices[i].toInt(), p.first + i);
        if (p.kind != TProblemKind::NearCopy) {
            EXPECT_FALSE(o.contains("nearest"));
            return;
        }
        EXPECT_EQ(o["nearest"].toInteger(), p.other);
        EXPECT_EQ(o["count"].toInteger(), p.count);
        EXPECT_EQ(o["exact"].toBool(), p.exact);
        EXPECT_EQ(o["group"].toInteger(), p.group);
        EXPECT_EQ(o["distance"].toDouble(), double(p.distance));
    });
    EXPECT_EQ(at, problems.size());
    const QJsonArray groups = json["groups"].toArray();
    qsizetype group = 0;
    checker.ForEachGroup([&](const TCopyGroup &g) {
        ASSERT_LT(group, groups.size());
        const QJsonObject o = groups[group++].toObject();
        EXPECT_EQ(o["count"].toInteger(), g.count);
        EXPECT_EQ(o["exact"].toBool(), g.exact);
        EXPECT_EQ(o["text"].toString(), GroupText(g));
        std::vector<qint64> hues;
        for (const QJsonValue hue : o["hues"].toArray())
            hues.push_back(hue.toInteger());
        EXPECT_EQ(hues, g.firstHues);
    });
    EXPECT_EQ(group, groups.size());
    EXPECT_EQ(groups.size(), 4);
    EXPECT_FALSE(json["ok"].toBool());
}

namespace {

// A few thousand hues, hundreds of report pieces: random blocks (every kind of ramp problem,
// colours with bit 15, names without a NUL), names holding controls, raw bytes and quotes, exact
// and near copies far apart across pieces, ramps alike on both sides of a piece's end; and a
// stretch of blank hues, one exact group whose problems start halfway in.
QByteArray PlantedTable()
{
    QByteArray bytes = RandomBytes(375 * 708, 41);
    for (const qint64 copy : {700, 1401, 2999})
        bytes.replace(EntryOffset(copy), 64, bytes.mid(EntryOffset(10), 64));
    bytes.replace(EntryOffset(1500), 64, bytes.mid(EntryOffset(10), 64));
    bytes[EntryOffset(1500) + 8] = char(bytes[EntryOffset(1500) + 8] ^ 1);
    for (const qint64 hue : {63, 64, 127, 128, 2000})
        PutColors(bytes, hue,
            [&](int i) { return MakeColor15(i, 9, 4 + i / 4 + (hue == 2000 && i == 20 ? 1 : 0)); });
    const QList<QByteArray> names
        = {QByteArray("\x1b[31m\x07\t\n\x7f", 10), QByteArray("\x80\x9d\xe9\xff\xfe", 6),
            QByteArray("say \"\\u0041\\\"", 14), QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80", 11)};
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (const qint64 hue : {qint64(i), 64 + i, 1000 + 7 * i})
            WriteNameBytes(bytes, hue, names[i]);
    }
    return bytes;
}

// The table with its hues 0 to 899 blank: copies of each other alone, so that with only jumps asked
// for the first problem comes hundreds of pieces in.
QByteArray LateProblemsTable()
{
    QByteArray bytes = PlantedTable();
    for (qint64 hue = 0; hue < 900; ++hue)
        std::memset(bytes.data() + EntryOffset(hue), 0, 64);
    return bytes;
}

struct ThreadsCase
{
    const char *what;
    QByteArray (*table)();
    TCheckKinds kinds;
};

void PrintTo(const ThreadsCase &c, std::ostream *out)
{
    *out << c.what;
}

using ReportOnThreads = ::testing::TestWithParam<ThreadsCase>;

// What one thread would write, made from the checker's problems and groups one line at a time; the
// cases ask for all of the file's own kinds or none.
QByteArray SerialLines(const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker &checker)
{
    QByteArray text;
    for (const QString &line : kinds.bit15 ? ProblemLines(info) : QStringList())
        text += EscapeControls(line).toUtf8() + '\n';
    checker.ForEachProblem(
        [&](const THueProblem &p) { text += EscapeControls(ProblemText(p)).toUtf8() + '\n'; });
    checker.ForEachGroup([&](const TCopyGroup &g) { text += EscapeControls(GroupText(g)).toUtf8() + '\n'; });
    return text;
}

} // namespace

// The report made on many threads is one thread's byte for byte, text and JSON, whatever the
// threads and wherever the pieces end: with the file's own problems before the hues' or none, and
// with the first problem many pieces in, where the JSON list's first comma must go.
TEST_P(ReportOnThreads, IsOneThreadsByteForByte)
{
    const ThreadsCase &c = GetParam();
    const THueTable table = TableOf(c.table());
    THueChecker checker(c.kinds.ramps, TRechecks::None);
    checker.CheckAll(table);
    const THueFileInfo info = InspectHueTable(table, QString::fromUtf16(u"t\x1b\u00e9.mul"));
    const QByteArray lines = CheckText(info, c.kinds, &checker, false, 1);
    const QByteArray json = CheckText(info, c.kinds, &checker, true, 1);
    EXPECT_EQ(lines, SerialLines(info, c.kinds, checker));
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.left(200).toStdString();
    const qsizetype fileProblems = c.kinds.bit15 ? ProblemLines(info).size() : 0;
    EXPECT_EQ(report["problems"].toArray().size(), fileProblems + qsizetype(checker.Problems().size()));
    EXPECT_EQ(report["groups"].toArray().size(), qsizetype(checker.Groups().size()));
    EXPECT_EQ(report["ok"].toBool(), lines.isEmpty());
    for (const int threads : {2, 3, 8, 16, AllCores}) {
        EXPECT_EQ(CheckText(info, c.kinds, &checker, false, threads), lines) << threads << " threads";
        EXPECT_EQ(CheckText(info, c.kinds, &checker, true, threads), json) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportOnThreads,
    ::testing::Values(ThreadsCase {"every kind", PlantedTable, {}},
        ThreadsCase {"the ramps' kinds alone", PlantedTable, {false, false, false, AllProblemKinds}},
        ThreadsCase {"copies alone", PlantedTable, {false, false, false, KindBit(TProblemKind::NearCopy)}},
        ThreadsCase {
            "jumps, the first far in", LateProblemsTable, {false, false, false, KindBit(TProblemKind::Jump)}},
        ThreadsCase {"the file's kinds and jumps, the first far in", LateProblemsTable,
            {true, true, true, KindBit(TProblemKind::Jump)}}));

#ifdef Q_OS_UNIX
namespace {

struct CheckRun
{
    int status = -1;
    QByteArray err;
};

// tintbench-cli run with arguments, its output as prepare sets it; killed, and -1, after 60 s.
CheckRun RunCheck(const QStringList &arguments, const std::function<void(QProcess &)> &prepare)
{
    QProcess process;
    prepare(process);
    process.start(QStringLiteral(TINTBENCH_CLI_EXE), arguments);
    process.waitForFinished(60000);
    const bool exited = process.exitStatus() == QProcess::NormalExit;
    return {exited ? process.exitCode() : -1, process.readAllStandardError()};
}

} // namespace

// Where the report's pieces are written from the workers, a write that fails still fails the
// command with the system's reason: a full disk, a closed stdout, and a file-size limit, which
// leaves exactly the report's first bytes, as far as the limit.
TEST(CliReport, AFailedWriteOfTheHuesProblemsFailsTheCheck)
{
    ScratchDir dir;
    const QString table = dir.Path("t.mul");
    WriteAll(table, PlantedTable());
    const QString report = dir.Path("report");
    const QStringList rampKinds = {"check", table, "--kinds", "collapsed,reversed,jump,near-copy"};
    const struct
    {
        const char *what;
        std::function<void(QProcess &)> prepare;
        const char *reason; // the end of the message; stdout closed, Qt names no reason of the system's
    } cases[] = {
        {"a full disk", [](QProcess &p) { p.setStandardOutputFile("/dev/full"); },
            ": No space left on device\n"},
        {"a closed stdout", [](QProcess &p) { p.setChildProcessModifier([] { ::close(1); }); }, "\n"},
        {"a file-size limit",
            [&](QProcess &p) {
                p.setStandardOutputFile(report);
                p.setChildProcessModifier([] {
                    const rlimit limit {100000, RLIM_INFINITY};
                    setrlimit(RLIMIT_FSIZE, &limit);
                });
            },
            ": File too large\n"},
    };
    for (const QStringList &arguments : {rampKinds, rampKinds + QStringList {"--json"}}) {
        QFile::remove(report);
        ASSERT_EQ(RunCheck(arguments, [&](QProcess &p) { p.setStandardOutputFile(report); }).status, 1);
        const QByteArray whole = ReadAll(report);
        ASSERT_GT(whole.size(), 1000000);
        for (const auto &c : cases) {
            QFile::remove(report);
            const CheckRun run = RunCheck(arguments, c.prepare);
            EXPECT_EQ(run.status, 2) << c.what;
            EXPECT_TRUE(run.err.startsWith("tintbench-cli: Cannot write file stdout"))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.endsWith(c.reason)) << run.err.toStdString();
        }
        EXPECT_EQ(ReadAll(report), whole.left(100000));
    }
}
#endif
