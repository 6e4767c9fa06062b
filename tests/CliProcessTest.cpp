// tintbench-cli run as a process: exit statuses, what goes to stdout and stderr, and files written.

#include "TestFiles.h"

#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "analysis/RampFixes.h"
#include "exchange/HueRamp.h"
#include "exchange/PaletteExchange.h"
#include "exchange/PaletteFit.h"
#include "fileio/FileChecks.h"
#include "tools/cli/CliCommands.h"
#include "tools/cli/CliReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tint;
using namespace tint::test;

namespace {

struct CliResult
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs tintbench-cli in folder; prepare may set up the process further before it starts. A run that
// has not ended by the deadline is killed and fails with status -1.
CliResult RunCli(const QString &folder, const QStringList &arguments,
    const std::function<void(QProcess &)> &prepare = nullptr, int deadlineMs = 60000)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(TINTBENCH_CLI_EXE), arguments);
    process.waitForFinished(deadlineMs);
    const bool exited
        = process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::FailedToStart;
    return {
        exited ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

// A scratch folder with hue files of four blocks: sound.mul, copy.mul (the same bytes), changed.mul
// (hue 9's colour 3 differs) and bad.mul (hue 3 uses bit 15).
class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sound = SoundHueFile(4);
        WriteAll(Path("sound.mul"), sound);
        WriteAll(Path("copy.mul"), sound);
        QByteArray changed = sound;
        changed[EntryOffset(9) + 6] = char(changed[EntryOffset(9) + 6] ^ 1);
        WriteAll(Path("changed.mul"), changed);
        QByteArray bad = sound;
        bad[EntryOffset(3) + 1] = char(bad[EntryOffset(3) + 1] | 0x80);
        WriteAll(Path("bad.mul"), bad);
    }

    QString Path(const QString &name) const { return dir.Path(name); }
    CliResult Run(const QStringList &arguments) const { return RunCli(dir.Path(""), arguments); }

    ScratchDir dir;
    QByteArray sound;
};

struct CliCase
{
    QStringList arguments;
    int status;
    QByteArray out; // exactly
    QByteArray err; // contained
};

void PrintTo(const CliCase &c, std::ostream *out)
{
    *out << c.arguments.join(' ').toStdString();
}

class CliCases : public Cli, public ::testing::WithParamInterface<CliCase>
{
};

} // namespace

TEST_P(CliCases, ExitStatusAndOutput)
{
    const CliCase c = GetParam();
    const CliResult result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.err.toStdString();
    EXPECT_EQ(result.out, c.out);
    EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    EXPECT_EQ(result.err.isEmpty(), c.err.isEmpty()) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, CliCases,
    ::testing::Values(CliCase {{"--version"}, 0, "tintbench-cli 0.1\n", ""},
        CliCase {{}, 2, "", "no command given"},
        CliCase {{"frobnicate"}, 2, "", "unknown command \"frobnicate\""},
        CliCase {{"--bogus"}, 2, "", "Unknown option 'bogus'."},
        CliCase {{"info"}, 2, "", "usage: tintbench-cli info FILE"},
        CliCase {{"info", "missing.mul"}, 2, "", "Cannot open file missing.mul: No such file or directory"},
        CliCase {{"info", "sound.mul", "--at", "3"}, 2, "", "info does not take --at"},
        // The file's own problems alone: the random colours of these files are no ramps.
        CliCase {
            {"check", "sound.mul", "--kinds", "bytes-after-last-block,bit-15,name-without-nul"}, 0, "", ""},
        CliCase {{"check", "bad.mul", "--kinds", "bit-15"}, 1, "hue 3: a colour uses bit 15\n", ""},
        CliCase {{"check", "sound.mul", "--kinds", "jump,stripes"}, 2, "",
            "--kinds takes bytes-after-last-block, bit-15, name-without-nul, collapsed, reversed, jump or "
            "near-copy, separated by commas, not \"jump,stripes\""},
        CliCase {{"check", "sound.mul", "--top", "3"}, 2, "", "check does not take --top"},
        CliCase {{"fix", "sound.mul", "--hues", "0-3"}, 2, "", "usage: tintbench-cli fix FILE --hues A-B"},
        CliCase {{"fix", "sound.mul", "--reverse"}, 2, "", "usage: tintbench-cli fix FILE --hues A-B"},
        CliCase {{"fix", "sound.mul", "--hues", "0-3", "--reverse", "--even-lightness"}, 2, "",
            "usage: tintbench-cli fix"},
        CliCase {{"fix", "sound.mul", "--hues", "0-32", "--reverse"}, 2, "",
            "--hues 0-32 is not a range of the 32 hues 0-31"},
        CliCase {{"fix", "sound.mul", "--hues", "0-3", "--match-lightness", "32"}, 2, "",
            "--match-lightness 32 is not one of the 32 hues 0-31"},
        CliCase {{"find-colour", "sound.mul"}, 2, "", "usage: tintbench-cli find-colour FILE COLOUR"},
        CliCase {{"find-colour", "sound.mul", "red"}, 2, "",
            "find-colour takes #RRGGBB or a colour word such as 0x7C00, not \"red\""},
        CliCase {{"find-colour", "sound.mul", "#F80000", "--top", "0"}, 2, "",
            "--top takes a number of hues from 1 on, not \"0\""},
        CliCase {{"find-similar", "sound.mul", "32"}, 2, "", "hue 32 is not one of the 32 hues 0-31"},
        CliCase {{"find-similar", "sound.mul", "x"}, 2, "", "find-similar takes a hue number, not \"x\""},
        CliCase {{"diff", "sound.mul", "copy.mul"}, 0, "", ""},
        CliCase {{"diff", "sound.mul", "changed.mul"}, 1, "hue 9: colours 3\n", ""},
        CliCase {{"diff", "sound.mul"}, 2, "", "usage: tintbench-cli diff A B"},
        CliCase {{"export", "sound.mul", "--format", "png", "-o", "-"}, 2, "",
            "-o - writes the text formats only"},
        CliCase {{"export", "sound.mul", "--format", "bmp", "-o", "x"}, 2, "", "usage: tintbench-cli export"},
        CliCase {{"export", "sound.mul", "--format", "hex"}, 2, "", "usage: tintbench-cli export"},
        CliCase {{"export", "sound.mul", "--format", "hex", "--hues", "5-32", "-o", "-"}, 2, "",
            "--hues 5-32 is not a range of the 32 hues 0-31"},
        CliCase {
            {"export", "sound.mul", "--format", "hex", "--hues", "9-5", "-o", "-"}, 2, "", "is not a range"},
        CliCase {{"export", "sound.mul", "--format", "hex", "--json", "-o", "-"}, 2, "",
            "export does not take --json"},
        CliCase {{"export", "sound.mul", "--format", "gpl", "-o", "x.pal"}, 2, "",
            "--format gpl contradicts the suffix of x.pal, which names pal"},
        CliCase {{"export", "sound.mul", "--format", "sheet", "-o", "x.hex"}, 2, "",
            "--format sheet contradicts the suffix of x.hex, which names hex"},
        CliCase {
            {"export", "sound.mul", "-o", "x.txt"}, 2, "", "cannot tell the format of x.txt: give --format"},
        CliCase {{"export", "sound.mul", "-o", "-"}, 2, "", "cannot tell the format of -: give --format"},
        CliCase {{"import", "sound.mul", "in.gpl"}, 2, "", "usage: tintbench-cli import FILE IN --at HUE"},
        CliCase {{"import", "sound.mul", "in.gpl", "--at", "x"}, 2, "", "--at takes a hue number, not \"x\""},
        CliCase {{"import", "sound.mul", "in.txt", "--at", "0"}, 2, "", "Cannot tell the format of in.txt"},
        CliCase {{"import", "sound.mul", "in.gpl", "--at", "0", "--fit", "ramp"}, 2, "",
            "--fit takes ramps, stretch or place, not \"ramp\""},
        CliCase {{"info", "sound.mul", "--grow"}, 2, "", "info does not take --grow"},
        // An unset variable as -o: never a save in place.
        CliCase {{"import", "sound.mul", "in.gpl", "--at", "0", "-o", ""}, 2, "",
            "-o takes a file name, and was given an empty one"},
        CliCase {{"export", "sound.mul", "--format", "hex", "-o", ""}, 2, "",
            "-o takes a file name, and was given an empty one"},
        CliCase {{"ramp", "sound.mul", "--at", "3"}, 2, "", "usage: tintbench-cli ramp FILE --at HUE --base"},
        CliCase {{"ramp", "sound.mul", "--base", "#F80000"}, 2, "", "usage: tintbench-cli ramp"},
        CliCase {{"ramp", "sound.mul", "--at", "32", "--base", "#F80000"}, 2, "",
            "Hue 32 is past the end of sound.mul, whose 32 hues are 0-31"},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "F80000"}, 2, "",
            "--base takes #RRGGBB or a colour word such as 0x7C00, not \"F80000\""},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "#F8000"}, 2, "", "not \"#F8000\""},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x10000"}, 2, "", "not \"0x10000\""},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x-1"}, 2, "", "not \"0x-1\""},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--dark", "dim"}, 2, "",
            "--dark takes a number, not \"dim\""},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--light", "1.5"}, 2, "",
            "The light end's lightness 1.5 is not within 0 to 1"},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--dark", "0.6", "--light", "0.4"}, 2,
            "", "The dark end's lightness 0.6 is not below the light end's 0.4"},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--shift", "270"}, 2, "",
            "The hue shift 270 is not within 0 to 180 degrees"},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--name", "Ω"}, 2, "",
            "\"Ω\" cannot be stored in a hue name"},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--name", "twenty-one characters"}, 2,
            "", "A hue name holds at most 20 characters"},
        CliCase {{"ramp", "sound.mul", "--at", "3", "--base", "0x1", "--hues", "1-2"}, 2, "",
            "ramp does not take --hues"},
        CliCase {{"apply", "sound.mul", "--hue", "3", "missing.png", "-o", "out.png"}, 2, "",
            "Cannot open file missing.png: No such file or directory"},
        CliCase {{"apply", "sound.mul", "--hue", "0", "sound.mul", "-o", "out.png"}, 2, "",
            "Cannot read picture sound.mul: "},
        CliCase {{"apply", "sound.mul", "--hue", "32", "missing.png", "-o", "out.png"}, 2, "",
            "--hue 32 is not one of the 32 hues 0-31"},
        CliCase {{"apply", "sound.mul", "--hue", "x", "missing.png", "-o", "out.png"}, 2, "",
            "--hue takes a hue number, not \"x\""},
        CliCase {{"apply", "sound.mul", "--sheet", "--hues", "3-40", "missing.png", "-o", "out.png"}, 2, "",
            "--hues 3-40 is not a range of the 32 hues 0-31"},
        CliCase {
            {"apply", "sound.mul", "missing.png", "-o", "out.png"}, 2, "", "usage: tintbench-cli apply FILE"},
        CliCase {{"apply", "sound.mul", "--hue", "1", "--sheet", "missing.png", "-o", "out.png"}, 2, "",
            "usage: tintbench-cli apply FILE"},
        CliCase {{"apply", "sound.mul", "--hue", "1", "--hues", "1-2", "missing.png", "-o", "out.png"}, 2, "",
            "usage: tintbench-cli apply FILE"},
        CliCase {
            {"apply", "sound.mul", "--hue", "1", "missing.png"}, 2, "", "usage: tintbench-cli apply FILE"},
        CliCase {{"apply", "sound.mul", "--hue", "1", "--json", "missing.png", "-o", "out.png"}, 2, "",
            "apply does not take --json"},
        CliCase {{"new", "n.mul"}, 2, "", "usage: tintbench-cli new OUT --hues N"},
        CliCase {{"new", "--hues", "8"}, 2, "", "usage: tintbench-cli new OUT --hues N"},
        CliCase {{"new", "n.mul", "--hues", "0"}, 2, "",
            "--hues takes a number of hues from 1 to 4194304, not \"0\""},
        CliCase {{"new", "n.mul", "--hues", "4194305"}, 2, "", "from 1 to 4194304, not \"4194305\""},
        CliCase {{"new", "n.mul", "--hues", "1-8"}, 2, "", "from 1 to 4194304, not \"1-8\""},
        CliCase {{"new", "n.mul", "--hues", "8", "-o", "m.mul"}, 2, "", "new does not take --output"},
        CliCase {{"new", "no folder/n.mul", "--hues", "8"}, 2, "", "Cannot create file no folder/n.mul"}));

// The text and JSON results are exactly what the core reports for the same file.
TEST_F(Cli, ResultsAreTheCoreReports)
{
    THueFileInfo info = InspectHueFile(Path("bad.mul"));
    info.path = QStringLiteral("bad.mul");
    EXPECT_EQ(Run({"info", "bad.mul"}).out, InfoLines(info).join('\n').toUtf8() + '\n');
    EXPECT_EQ(Run({"info", "bad.mul", "--json"}).out, InfoJson(info));
    EXPECT_EQ(
        Run({"check", "bad.mul", "--json", "--kinds", "name-without-nul,bit-15,bytes-after-last-block"}).out,
        ProblemJson(info));

    THueFileDiff diff = DiffHueFiles(Path("sound.mul"), Path("changed.mul"));
    diff.pathA = QStringLiteral("sound.mul");
    diff.pathB = QStringLiteral("changed.mul");
    const CliResult result = Run({"diff", "sound.mul", "changed.mul", "--json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, DiffJson(diff));
}

// Every command of the program's table is reached by its name: called without operands it answers
// with its own usage, and --help lists its lines.
TEST_F(Cli, EveryCommandAnswersWithItsUsageAndIsInTheHelp)
{
    const QByteArray help = Run({"--help"}).out;
    for (const TCliCommand &command : CliCommands()) {
        const CliResult result = Run({QString::fromLatin1(command.name)});
        EXPECT_EQ(result.status, 2) << command.name;
        EXPECT_EQ(result.err,
            "tintbench-cli: usage: tintbench-cli " + QByteArray(command.usage)
                + "\nTry 'tintbench-cli --help'.\n");
        EXPECT_TRUE(QByteArray(command.usage).startsWith(QByteArray(command.name) + ' ')) << command.name;
        EXPECT_TRUE(help.contains(command.help().toLocal8Bit())) << command.name;
    }
}

namespace {

// Four ramps that climb steadily, one of them reversed, with a stray colour planted in hue 1 and
// hue 3 a near-copy of hue 0.
QByteArray RampFile()
{
    QByteArray bytes = SoundHueFile(1);
    for (int h = 0; h < 8; ++h) {
        PutColors(bytes, h, [h](int i) {
            const int at = h == 2 ? 31 - i : i;
            return h < 4 ? MakeColor15(at, (h * 9) % 32, 4 + at / 4) : quint16(0);
        });
    }
    bytes[EntryOffset(1) + 2 * 9 + 1] = char(0x7c); // red
    bytes.replace(EntryOffset(3), 64, bytes.mid(EntryOffset(0), 64));
    bytes[EntryOffset(3) + 2 * 20] = char(bytes[EntryOffset(3) + 2 * 20] ^ 1); // one blue level
    return bytes;
}

} // namespace

// check finds the ramps' problems as the core does, in its lines and JSON, and a file of sound ramps
// has none.
TEST_F(Cli, CheckReportsTheRampProblemsAsTheCoreDoes)
{
    WriteAll(Path("ramps.mul"), RampFile());
    const THueTable table = TableOf(RampFile());
    THueChecker checker;
    checker.CheckAll(table);
    const THueFileInfo info = InspectHueTable(table, QStringLiteral("ramps.mul"));
    const QByteArray text = CheckText(info, {}, &checker, false);
    // The stray colour's two runs, and the near-copy told from each side.
    ASSERT_EQ(checker.Problems().size(), 4u) << text.toStdString();
    const CliResult lines = Run({"check", "ramps.mul"});
    EXPECT_EQ(lines.status, 1);
    EXPECT_EQ(lines.out, text);
    EXPECT_EQ(lines.out.split('\n').constLast(), "");
    for (const char *line : {"hue 0 is a near-copy of hue 3\n", "hue 3 is a near-copy of hue 0\n",
             "2 hues are near-copies of each other: hues 0, 3\n"})
        EXPECT_TRUE(lines.out.contains(line)) << lines.out.toStdString();
    EXPECT_EQ(Run({"check", "ramps.mul", "--json"}).out, CheckText(info, {}, &checker, true));

    const QJsonObject json
        = QJsonDocument::fromJson(Run({"check", "ramps.mul", "--json", "--kinds", "near-copy"}).out).object();
    const QJsonArray problems = json["problems"].toArray();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0]["kind"], "near-copy");
    EXPECT_EQ(problems[0]["hue"], 0);
    EXPECT_EQ(problems[0]["nearest"], 3);
    EXPECT_EQ(problems[0]["count"], 1);
    EXPECT_EQ(problems[0]["exact"], false);
    EXPECT_EQ(problems[0]["group"], 0);
    EXPECT_GT(problems[0]["distance"].toDouble(), 0);
    EXPECT_LE(problems[0]["distance"].toDouble(), 0.02);
    EXPECT_EQ(problems[1]["hue"], 3);
    EXPECT_EQ(problems[1]["nearest"], 0);
    const QJsonArray groups = json["groups"].toArray();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]["count"], 2);
    EXPECT_EQ(groups[0]["hues"], (QJsonArray {0, 3}));
    EXPECT_EQ(groups[0]["exact"], false);
    EXPECT_EQ(json["ok"], false);

    // Without the stray colour and the near-copy (their hues made unused), the ramps are sound.
    QByteArray sound = RampFile();
    sound.replace(EntryOffset(1), 64, QByteArray(64, '\0'));
    sound.replace(EntryOffset(3), 64, QByteArray(64, '\0'));
    WriteAll(Path("sound-ramps.mul"), sound);
    const CliResult clean = Run({"check", "sound-ramps.mul", "--kinds", "reversed,jump,near-copy,collapsed"});
    EXPECT_EQ(clean.status, 0) << clean.out.toStdString();
    EXPECT_EQ(clean.out, "");
}

// Twelve exact copies of a ramp at every second hue and one near-copy of them all: each hue names its
// nearest copy and how many more, and each group its size and first ten hues, in the lines and the
// JSON alike.
TEST_F(Cli, CheckTellsEachHuesNearestCopyAndTheGroups)
{
    QByteArray bytes(4 * 708, '\0');
    const auto put = [&](qint64 hue, int blueAt20) {
        PutColors(bytes, hue, [&](int i) { return MakeColor15(i, 9, 4 + i / 4 + (i == 20 ? blueAt20 : 0)); });
    };
    for (qint64 hue = 0; hue < 24; hue += 2)
        put(hue, 0);
    put(30, 1);
    WriteAll(Path("copies.mul"), bytes);
    const CliResult text = Run({"check", "copies.mul", "--kinds", "near-copy"});
    EXPECT_EQ(text.status, 1);
    QString expected;
    for (qint64 hue = 0; hue < 24; hue += 2) {
        expected += QStringLiteral("hue %1 is an exact copy of hue %2 and 10 others\n")
                        .arg(hue)
                        .arg(hue == 0 ? 2 : 0);
        expected += QStringLiteral("hue %1 is a near-copy of hue 30\n").arg(hue);
    }
    expected += "hue 30 is a near-copy of hue 0 and 11 others\n"
                "12 hues are exact copies of each other: hues 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, ...\n"
                "13 hues are near-copies of each other: hues 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, ...\n";
    EXPECT_EQ(text.out, expected.toUtf8());

    const QJsonObject json
        = QJsonDocument::fromJson(Run({"check", "copies.mul", "--json", "--kinds", "near-copy"}).out)
              .object();
    EXPECT_EQ(json["ok"], false);
    const QJsonArray problems = json["problems"].toArray();
    ASSERT_EQ(problems.size(), 25);
    EXPECT_EQ(problems[24]["hue"], 30);
    EXPECT_EQ(problems[24]["nearest"], 0);
    EXPECT_EQ(problems[24]["count"], 12);
    EXPECT_EQ(problems[24]["group"], 0);
    EXPECT_EQ(problems[0]["exact"], true);
    EXPECT_EQ(problems[0]["distance"], 0);
    const QJsonArray groups = json["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]["exact"], true);
    EXPECT_EQ(groups[0]["count"], 12);
    EXPECT_EQ(groups[0]["hues"], (QJsonArray {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(groups[1]["exact"], false);
    EXPECT_EQ(groups[1]["count"], 13);
    EXPECT_EQ(groups[1]["kind"], "near-copy");
}

// fix writes what the core's fix makes of the same table, to -o or in place, and keeps the names.
TEST_F(Cli, FixWritesTheFixedRamps)
{
    WriteAll(Path("ramps.mul"), RampFile());
    const struct
    {
        QStringList options;
        TRampFix fix;
        qint64 reference;
    } fixes[] = {
        {{"--reverse"}, TRampFix::Reverse, -1},
        {{"--even-lightness"}, TRampFix::EvenLightness, -1},
        {{"--match-lightness", "0"}, TRampFix::MatchLightness, 0},
    };
    for (const auto &f : fixes) {
        THueTable expected = TableOf(RampFile());
        const qint64 changed = FixHues(expected, 1, 2, f.fix, f.reference);
        const CliResult result
            = Run(QStringList {"fix", "ramps.mul", "--hues", "1-2", "-o", "out.mul"} + f.options);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, QByteArray::number(changed) + " of 2 hues changed\n");
        EXPECT_EQ(ReadAll(Path("out.mul")), QByteArray(expected.Bytes(), expected.ByteSize()))
            << f.options.join(' ').toStdString();
    }
    EXPECT_EQ(ReadAll(Path("ramps.mul")), RampFile());
    EXPECT_EQ(Run({"fix", "ramps.mul", "--hues", "2", "--reverse"}).status, 0);
    THueTable reversed = TableOf(RampFile());
    FixHues(reversed, 2, 2, TRampFix::Reverse);
    EXPECT_EQ(ReadAll(Path("ramps.mul")), QByteArray(reversed.Bytes(), reversed.ByteSize()));
}

// The 32 greys 0, 8, ..., 248 a column each, over a row whose pixel 7 is transparent.
QImage GreyLevels()
{
    QImage picture(32, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 32; ++x) {
        picture.setPixel(x, 0, qRgb(x * 8, x * 8, x * 8));
        picture.setPixel(x, 1, x == 7 ? qRgba(0, 0, 0, 0) : qRgb(x * 8 + 7, x * 8 + 7, x * 8 + 7));
    }
    return picture;
}

TEST_F(Cli, ApplyColorsThePictureByAHueOrEveryHueOfARange)
{
    ASSERT_TRUE(GreyLevels().save(Path("grey.png")));
    const QList<THueValue> hues = ReadHueValues(TableOf(sound), 0, 32);
    const struct
    {
        QStringList options;
        qint64 first;
        qint64 count;
    } runs[] = {
        {{"--hue", "5"}, 5, 1},
        {{"--sheet", "--hues", "29-31"}, 29, 3},
        {{"--sheet"}, 0, 32},
    };
    for (const auto &r : runs) {
        const CliResult result
            = Run(QStringList {"apply", "sound.mul", "grey.png", "-o", "out.png"} + r.options);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        const QImage out(Path("out.png"));
        ASSERT_EQ(out.size(), QSize(32 * int(r.count), 2)) << r.options.join(' ').toStdString();
        int wrong = 0;
        for (int h = 0; h < r.count; ++h) {
            for (int x = 0; x < 32; ++x) {
                const QRgb color = Color15ToColor(hues[r.first + h].Colors[std::size_t(x)]);
                wrong += out.pixel(32 * h + x, 0) != color;
                wrong += out.pixel(32 * h + x, 1) != (x == 7 ? 0 : color);
            }
        }
        EXPECT_EQ(wrong, 0) << r.options.join(' ').toStdString();
    }
    // Never over the picture it is made from.
    const QByteArray picture = ReadAll(Path("grey.png"));
    const CliResult over = Run({"apply", "sound.mul", "--hue", "0", "grey.png", "-o", "grey.png"});
    EXPECT_EQ(over.status, 2);
    EXPECT_TRUE(over.err.contains("it is the same file as grey.png")) << over.err.toStdString();
    EXPECT_EQ(ReadAll(Path("grey.png")), picture);
}

TEST_F(Cli, FindColorAndFindSimilarListWhatTheCoreFinds)
{
    const THueTable table = TableOf(sound);
    const std::vector<TColorMatch> matches = FindColor(table, 0x7c00, 3);
    EXPECT_EQ(Run({"find-colour", "sound.mul", "#F80000", "--top", "3"}).out,
        ColorMatchLines(matches).join('\n').toUtf8() + '\n');
    EXPECT_EQ(Run({"find-colour", "sound.mul", "0x7C00", "--top", "3", "--json"}).out,
        ColorMatchJson(0x7c00, matches));
    EXPECT_EQ(Run({"find-colour", "sound.mul", "0x7C00"}).out.count('\n'), 10) << "ten by default";

    const std::vector<TSimilarHue> similar = FindSimilar(table, 5, 4);
    const CliResult result = Run({"find-similar", "sound.mul", "5", "--top", "4"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, SimilarHueLines(similar).join('\n').toUtf8() + '\n');
    EXPECT_EQ(
        Run({"find-similar", "sound.mul", "5", "--top", "4", "--json"}).out, SimilarHueJson(5, similar));
}

TEST_F(Cli, ExportWritesTheChosenHues)
{
    const THueTable table = TableOf(sound);
    const QByteArray expected = ExportPalette(TPaletteFormat::Hex, ReadHueValues(table, 2, 4), 2, {});
    const CliResult toStdout = Run({"export", "sound.mul", "--format", "hex", "--hues", "2-5", "-o", "-"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err.toStdString();
    EXPECT_EQ(toStdout.out, expected);

    EXPECT_EQ(Run({"export", "sound.mul", "--format", "gpl", "-o", "all.gpl"}).status, 0);
    EXPECT_EQ(ReadAll(Path("all.gpl")),
        ExportPalette(TPaletteFormat::Gpl, ReadHueValues(table, 0, 32), 0, QStringLiteral("sound")));
    EXPECT_EQ(Run({"export", "sound.mul", "--format", "png", "--hues", "7", "-o", "one.png"}).status, 0);
    EXPECT_EQ(QImage(Path("one.png")).size(), QSize(32, 1));
}

// Without --format the name's suffix (any case) gives the format; with it, a name of no suffix of ours
// is written as it is.
TEST_F(Cli, ExportTakesTheFormatFromTheName)
{
    const QList<THueValue> hues = ReadHueValues(TableOf(sound), 0, 32);
    const struct
    {
        QStringList arguments;
        const char *file;
        QByteArray bytes;
    } cases[] = {{{"-o", "a.pal"}, "a.pal", ExportPalette(TPaletteFormat::Pal, hues, 0, {})},
        {{"-o", "b.HEX"}, "b.HEX", ExportPalette(TPaletteFormat::Hex, hues, 0, {})},
        {{"-o", "c.gpl", "--format", "gpl"}, "c.gpl",
            ExportPalette(TPaletteFormat::Gpl, hues, 0, QStringLiteral("sound"))},
        {{"-o", "d.txt", "--format", "hex"}, "d.txt", ExportPalette(TPaletteFormat::Hex, hues, 0, {})},
        {{"-o", "e.png"}, "e.png", ExportPalette(TPaletteFormat::Png, hues, 0, {})}};
    for (const auto &c : cases) {
        const CliResult result = Run(QStringList {"export", "sound.mul"} + c.arguments);
        EXPECT_EQ(result.status, 0) << c.file << ": " << result.err.toStdString();
        EXPECT_EQ(ReadAll(Path(c.file)), c.bytes) << c.file;
    }
    EXPECT_EQ(Run({"export", "sound.mul", "--format", "sheet", "-o", "f.png"}).status, 0);
    EXPECT_EQ(QImage(Path("f.png")).width(), 732);
}

// Palettes without names (.pal, .hex, .png, and a .gpl as other programs write it) change the colours
// alone: every name field stays byte for byte, a name of 20 characters without a NUL too.
TEST_F(Cli, ANamelessImportKeepsEveryNameByte)
{
    QByteArray original = sound;
    std::memcpy(original.data() + EntryOffset(4) + 68, "\x80\xff twenty bytes ....", 20);
    WriteAll(Path("names.mul"), original);
    QList<THueValue> hues(2);
    for (int i = 0; i < 32; ++i) {
        hues[0].Colors[std::size_t(i)] = MakeColor15(i, 0, 0);
        hues[1].Colors[std::size_t(i)] = MakeColor15(0, i, 31);
    }
    QByteArray gpl = "GIMP Palette\nName: From elsewhere\nColumns: 16\n#\n";
    for (const THueValue &hue : hues) {
        for (const Color15 c : hue.Colors) {
            const QColor rgb(Color15ToColor(c));
            gpl += QByteArray::number(rgb.red()) + ' ' + QByteArray::number(rgb.green()) + ' '
                + QByteArray::number(rgb.blue()) + "\tUntitled\n";
        }
    }
    WriteAll(Path("in.gpl"), gpl);
    for (const TPaletteFormat format : {TPaletteFormat::Pal, TPaletteFormat::Hex, TPaletteFormat::Png})
        WriteAll(Path(QStringLiteral("in.") + PaletteFormatInfo(format).suffix),
            ExportPalette(format, hues, 0, {}));
    QByteArray expected = original;
    for (int h = 0; h < 2; ++h)
        std::memcpy(expected.data() + EntryOffset(3 + h), hues[h].Colors.data(), 64);

    for (const char *in : {"in.gpl", "in.pal", "in.hex", "in.png"}) {
        const CliResult result = Run({"import", "names.mul", in, "--at", "3", "-o", "out.mul"});
        EXPECT_EQ(result.status, 0) << in << ": " << result.err.toStdString();
        EXPECT_EQ(result.out, "64 colours and no names imported into hues 3 to 4\n") << in;
        EXPECT_EQ(ReadAll(Path("out.mul")), expected) << in;
    }
}

// The sheet draws text, which needs a GUI application: it must come up without any display.
TEST_F(Cli, TheSwatchSheetNeedsNoDisplay)
{
    const auto withoutDisplay = [](QProcess &process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
    };
    const CliResult result = RunCli(Path(""),
        {"export", "sound.mul", "--format", "sheet", "--hues", "8-15", "-o", "s.png"}, withoutDisplay);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(QImage(Path("s.png")).size(), QSize(732, 8 * 16));
}

TEST_F(Cli, ImportWritesOnlyTheImportedHues)
{
    QList<THueValue> hues(2);
    hues[0].Colors.fill(MakeColor15(1, 2, 3));
    hues[0].Name = QStringLiteral("First");
    hues[1].Colors.fill(MakeColor15(31, 0, 0));
    hues[1].Name = QString(); // the .gpl brings an empty name for it, which the import writes
    WriteAll(Path("in.gpl"), ExportPalette(TPaletteFormat::Gpl, hues, 0, {}));
    THueTable expected = TableOf(sound);
    WriteHueValues(expected, 30, hues);
    const QByteArray imported(expected.Bytes(), expected.ByteSize());

    const CliResult result = Run({"import", "sound.mul", "in.gpl", "--at", "30", "-o", "out.mul"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "64 colours and 2 names imported into hues 30 to 31\n");
    EXPECT_EQ(ReadAll(Path("out.mul")), imported);
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);

    EXPECT_EQ(Run({"import", "sound.mul", "in.gpl", "--at", "30"}).status, 0);
    EXPECT_EQ(ReadAll(Path("sound.mul")), imported);
}

// A palette that is not whole hues comes in only with a fit, and past the table's end only with
// --grow, which appends whole blocks of zero bytes; every other byte stays, and a refusal writes nothing.
TEST_F(Cli, ImportFitsLooseColorsAndGrowsOnlyWhenAsked)
{
    const std::vector<Color15> colors {0x001f, 0x03e0, 0x7c00, 0x2108, 0x7fff};
    QByteArray hex;
    for (const Color15 c : colors)
        hex += QByteArray::number(Color15ToColor(c) & 0xffffff, 16).rightJustified(6, '0') + '\n';
    WriteAll(Path("five.hex"), hex);
    WriteAll(Path("two.hex"), QByteArray("0800f8\n").repeated(64));

    const CliResult unfitted = Run({"import", "sound.mul", "five.hex", "--at", "0", "-o", "out.mul"});
    EXPECT_EQ(unfitted.status, 2);
    EXPECT_EQ(unfitted.err,
        "tintbench-cli: five.hex holds 5 colours, which is not a whole number of hues of 32; fit them as "
        "ramps, stretch or place\n");
    const CliResult ungrown
        = Run({"import", "sound.mul", "five.hex", "--at", "31", "--fit", "ramps", "-o", "out.mul"});
    EXPECT_EQ(ungrown.status, 2);
    EXPECT_EQ(ungrown.err,
        "tintbench-cli: five.hex (ramps) holds 5 hues, but only 1 fits from hue 31 to the end of the "
        "table\n");
    EXPECT_FALSE(QFile::exists(Path("out.mul")));

    struct Case
    {
        QStringList args;
        std::optional<TPaletteFit> fit;
        qint64 hues;
        const char *out;
        std::vector<Color15> palette;
    };
    const std::vector<Color15> violets(64, MakeColor15(1, 0, 31));
    for (const Case &c : {Case {{"five.hex", "--fit", "ramps", "--grow"}, TPaletteFit::Ramps, 5,
                              "5 colours fitted into hues 31 to 35 (ramps)\n", colors},
             Case {{"five.hex", "--fit", "stretch"}, TPaletteFit::Stretch, 1,
                 "5 colours fitted into hue 31 (stretch)\n", colors},
             Case {{"five.hex", "--fit", "place", "--grow"}, TPaletteFit::Place, 1,
                 "5 colours fitted into hue 31 (place)\n", colors},
             Case {{"two.hex", "--grow"}, std::nullopt, 2,
                 "64 colours and no names imported into hues 31 to 32\n", violets},
             // Asked for by name, a fit applies to whole hues too.
             Case {{"two.hex", "--fit", "ramps", "--grow"}, TPaletteFit::Ramps, 64,
                 "64 colours fitted into hues 31 to 94 (ramps)\n", violets}}) {
        const QStringList args
            = QStringList {"import", "sound.mul"} + c.args + QStringList {"--at", "31", "-o", "out.mul"};
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, 0) << c.args.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        THueTable expected = TableOf(sound);
        expected.AppendBlocks(BlocksToHold(expected.HueCount(), 31 + c.hues));
        THueValue violet;
        violet.Colors.fill(MakeColor15(1, 0, 31));
        const QList<THueValue> hues = c.fit
            ? FitPalette(*c.fit, c.palette, KeptColors(expected, 31 + c.hues - 1))
            : QList<THueValue>(c.hues, violet);
        WriteHueValues(expected, 31, hues);
        EXPECT_EQ(ReadAll(Path("out.mul")), QByteArray(expected.Bytes(), expected.ByteSize()))
            << c.args.join(' ').toStdString();
    }
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);
}

// A fresh table of whole blocks, every byte zero, that the other commands read as sound; an existing
// file is never replaced by one.
TEST_F(Cli, NewWritesAFreshTableAndNeverReplacesAFile)
{
    const CliResult made = Run({"new", "n.mul", "--hues", "3001"});
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, "3008 hues in 376 blocks\n");
    EXPECT_EQ(ReadAll(Path("n.mul")), QByteArray(376 * 708, '\0'));
    EXPECT_EQ(Run({"check", "n.mul"}).status, 0);
    EXPECT_EQ(Run({"new", "one.mul", "--hues", "1"}).out, "8 hues in 1 block\n");

    for (const char *existing : {"sound.mul", "n.mul"}) {
        const QByteArray before = ReadAll(Path(existing));
        const CliResult refused = Run({"new", existing, "--hues", "8"});
        EXPECT_EQ(refused.status, 2) << existing;
        EXPECT_EQ(refused.err,
            "tintbench-cli: Cannot create file " + QByteArray(existing) + ": it already exists\n");
        EXPECT_EQ(ReadAll(Path(existing)), before) << existing;
    }
}

TEST_F(Cli, AnImportThatFailsChangesNothing)
{
    WriteAll(Path("bad.gpl"), "GIMP Palette\n1 2 3\n1 2\n");
    WriteAll(Path("two.hex"), QByteArray("000000\n").repeated(64));
    const CliResult badLine = Run({"import", "sound.mul", "bad.gpl", "--at", "0"});
    EXPECT_EQ(badLine.status, 2);
    EXPECT_EQ(badLine.err, "tintbench-cli: bad.gpl, line 3: not a colour: \"1 2\"\n");
    const CliResult tooMany = Run({"import", "sound.mul", "two.hex", "--at", "31", "-o", "out.mul"});
    EXPECT_EQ(tooMany.status, 2);
    EXPECT_EQ(tooMany.err,
        "tintbench-cli: two.hex holds 2 hues, but only 1 fits from hue 31 to the end of the table\n");
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);
    EXPECT_FALSE(QFile::exists(Path("out.mul")));
}

// The ramp command writes the core's ramp into one hue, and prints what the core reports of it.
TEST_F(Cli, RampWritesTheCoreRampIntoOneHue)
{
    const TRampSettings settings {0.2L, 0.9L, 30};
    const TRampResult ramp = MakeRamp(MakeColor15(31, 0, 0), settings);
    THueTable expected = TableOf(sound);
    const THueValue named {ramp.colors, QStringLiteral("Ember")};
    WriteHueValues(expected, 5, {&named, 1});
    const QByteArray written(expected.Bytes(), expected.ByteSize());

    const QStringList arguments {"ramp", "sound.mul", "--at", "5", "--base", "#F80000", "--dark", "0.2",
        "--light", "0.9", "--shift", "30", "--name", "Ember"};
    const CliResult json = Run(arguments + QStringList {"--json", "-o", "out.mul"});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    EXPECT_EQ(json.out, RampJson(ramp, 5));
    EXPECT_EQ(ReadAll(Path("out.mul")), written);
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);

    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o.value("hue").toInt(), 5);
    EXPECT_EQ(o.value("base_index").toInt(), ramp.baseIndex);
    EXPECT_EQ(o.value("colours").toArray().at(ramp.baseIndex).toString(), "7C00");
    EXPECT_EQ(o.value("ideal").toArray().size(), 32);
    EXPECT_EQ(o.value("ideal").toArray().at(31).toArray().size(), 3);
    EXPECT_FALSE(o.contains("shared_steps"));

    // In place, and without --name the hue keeps its name.
    const CliResult text = Run(arguments.mid(0, 12));
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, RampLines(ramp, 5).join('\n').toUtf8() + '\n');
    THueTable inPlace = TableOf(sound);
    const THueValue nameless {ramp.colors, std::nullopt};
    WriteHueValues(inPlace, 5, {&nameless, 1});
    EXPECT_EQ(ReadAll(Path("sound.mul")), QByteArray(inPlace.Bytes(), inPlace.ByteSize()));
}

TEST_F(Cli, RampTakesTheBaseAsRgbOrAsAColorWordAndSaysWhenStepsShare)
{
    struct Case
    {
        const char *base;
        Color15 color;
    };
    // #RRGGBB goes to the nearest display colour, as import takes it; a word's bit 15 is dropped.
    const Case cases[] = {{"#F80000", 0x7c00}, {"#FC0000", 0x7c00}, {"#7F7F7F", MakeColor15(16, 16, 16)},
        {"0x7C00", 0x7c00}, {"0xfC00", 0x7c00}, {"0x1f", 0x1f}};
    for (const Case &c : cases) {
        const CliResult result
            = Run({"ramp", "sound.mul", "--at", "0", "--base", c.base, "--json", "-o", "out.mul"});
        EXPECT_EQ(result.status, 0) << c.base << result.err.toStdString();
        EXPECT_EQ(result.out, RampJson(MakeRamp(c.color, {}), 0)) << c.base;
    }
    const CliResult narrow = Run(
        {"ramp", "sound.mul", "--at", "0", "--base", "0x0", "--dark", "0", "--light", "0.001", "--json"});
    EXPECT_EQ(narrow.status, 0) << narrow.err.toStdString();
    EXPECT_GT(QJsonDocument::fromJson(narrow.out).object().value("shared_steps").toInt(), 0);
    const CliResult said
        = Run({"ramp", "sound.mul", "--at", "0", "--base", "0x0", "--dark", "0", "--light", "0.001"});
    EXPECT_TRUE(said.out.contains("steps share a colour")) << said.out.toStdString();

    // A refused ramp writes nothing, in place or beside.
    const QByteArray before = ReadAll(Path("sound.mul"));
    for (const char *output : {"sound.mul", "other.mul"}) {
        EXPECT_EQ(
            Run({"ramp", "sound.mul", "--at", "1", "--base", "0x1", "--shift", "200", "-o", output}).status,
            2);
        EXPECT_EQ(ReadAll(Path("sound.mul")), before) << output;
    }
    EXPECT_FALSE(QFile::exists(Path("other.mul")));
}

#ifdef Q_OS_UNIX
// A write cut short by the file-size limit (in the child only) fails the command with exit status 2
// and leaves the old file whole, with nothing beside it: exports and imports save atomically.
TEST_F(Cli, AWriteCutShortLeavesTheOldFile)
{
    WriteAll(Path("big.mul"), SoundHueFile(400));
    WriteAll(Path("old.hex"), "old\n");
    WriteAll(Path("one.hex"), QByteArray("ffffff\n").repeated(32));
    const auto limited = [](QProcess &process) {
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {100000, 100000};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    };
    const CliResult exported
        = RunCli(Path(""), {"export", "big.mul", "--format", "hex", "-o", "old.hex"}, limited);
    EXPECT_EQ(exported.status, 2);
    EXPECT_TRUE(exported.err.startsWith("tintbench-cli: Cannot write file old.hex"))
        << exported.err.toStdString();
    EXPECT_EQ(ReadAll(Path("old.hex")), "old\n");

    const CliResult imported = RunCli(Path(""), {"import", "big.mul", "one.hex", "--at", "0"}, limited);
    EXPECT_EQ(imported.status, 2);
    // The table's size is known: the limit is met before anything is written.
    EXPECT_EQ(imported.err, "tintbench-cli: Cannot save big.mul: File too large\n");
    EXPECT_EQ(ReadAll(Path("big.mul")), SoundHueFile(400));
    const QStringList files = QDir(Path("")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(files,
        (QStringList {"bad.mul", "big.mul", "changed.mul", "copy.mul", "old.hex", "one.hex", "sound.mul"}));
}
#endif

// The palette of hues 0 and 1 of a table, as a file to import.
void WritePaletteOf(const QString &path, const QByteArray &table)
{
    WriteAll(path, ExportPalette(TPaletteFormat::Gpl, ReadHueValues(TableOf(table), 0, 2), 0, {}));
}

// An output that is an input of another format is refused before anything is read or written.
TEST_F(Cli, AnOutputNeverReplacesAnInputOfAnotherFormat)
{
    WritePaletteOf(Path("in.gpl"), sound);
    const QByteArray palette = ReadAll(Path("in.gpl"));
    ASSERT_TRUE(QFile::link(Path("sound.mul"), Path("sound-link.png")));
    const struct
    {
        QStringList arguments;
        const char *err;
    } cases[] = {
        {{"export", "sound.mul", "--format", "gpl", "-o", "sound.mul"},
            "Cannot create file sound.mul: it is the same file as sound.mul, which it would replace"},
        {{"export", "sound.mul", "--format", "png", "-o", "sound-link.png"},
            "Cannot create file sound-link.png: it is the same file as sound.mul, which it would replace"},
        {{"import", "sound.mul", "in.gpl", "--at", "0", "-o", "in.gpl"},
            "Cannot create file in.gpl: it is the same file as in.gpl, which it would replace"},
        {{"import", "in.gpl", "in.gpl", "--at", "0"},
            "Cannot create file in.gpl: it is the same file as in.gpl, which it would replace"},
    };
    for (const auto &c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.err, "tintbench-cli: " + QByteArray(c.err) + '\n');
        EXPECT_EQ(ReadAll(Path("sound.mul")), sound);
        EXPECT_EQ(ReadAll(Path("in.gpl")), palette);
    }
}

// Results and messages quote files: an escape sequence or a C1 control in them arrives escaped, a
// euro sign (0x80 in a hue name) as itself.
TEST_F(Cli, ControlCharactersFromFilesArriveEscaped)
{
    WriteAll(Path("evil.gpl"), "GIMP Palette\n\x1b]0;owned\x07\n");
    const CliResult line = Run({"import", "sound.mul", "evil.gpl", "--at", "0"});
    EXPECT_EQ(line.status, 2);
    EXPECT_EQ(line.err, "tintbench-cli: evil.gpl, line 2: not a colour: \"\\x1b]0;owned\\x07\"\n");

    QByteArray named = sound;
    named.replace(EntryOffset(0) + 68, 5, QByteArray("\x1b[2J\0", 5));
    WriteAll(Path("a.mul"), named);
    named.replace(EntryOffset(0) + 68, 4, QByteArray("\x81\x80\x9d\0", 4));
    WriteAll(Path("b.mul"), named);
    const CliResult text = Run({"diff", "a.mul", "b.mul"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, "hue 0: name \"\\x1b[2J\" -> \"\\x81\xe2\x82\xac\\x9d\"\n");
    const CliResult json = Run({"diff", "a.mul", "b.mul", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(json.out.contains("\"names\":[\"\\u001b[2J\",\"\\u0081\xe2\x82\xac\\u009d\"]"))
        << json.out.toStdString();

    // A name that spells an escape, or holds a quote, is not shown as the ESC or as the name's end.
    named.replace(EntryOffset(0) + 68, 7, QByteArray("\\x1b\"\0", 7));
    WriteAll(Path("c.mul"), named);
    EXPECT_EQ(Run({"diff", "a.mul", "c.mul"}).out, "hue 0: name \"\\x1b[2J\" -> \"\\\\x1b\\\"\"\n");
}

#ifdef Q_OS_UNIX
namespace {

QByteArray ReadBytes(const QByteArray &path)
{
    std::ifstream file(path.constData(), std::ios::binary);
    return QByteArray::fromStdString({std::istreambuf_iterator<char>(file), {}});
}

// Runs tintbench-cli with arguments of any bytes. QProcess passes arguments as text, which would
// change the bytes under test, so the child starts the program itself with them.
CliResult RunCliBytes(const QString &folder, const QByteArrayList &arguments)
{
    QByteArrayList words = QByteArrayList {TINTBENCH_CLI_EXE} + arguments;
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return RunCli(folder, {}, [&argv](QProcess &process) {
        process.setChildProcessModifier([&argv] {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        });
    });
}

} // namespace

// Every door of the CLI answers at once with the reason when a path is not a regular file: a FIFO
// without a writer, a device, a folder, a link loop, a link to nothing. A door that waited would be
// killed at the deadline and fail.
TEST_F(Cli, EveryDoorRefusesWhatIsNotARegularFileAtOnce)
{
    WritePaletteOf(Path("in.gpl"), sound);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.gpl")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.gpl")));
    ASSERT_TRUE(QDir(Path("")).mkdir("folder.gpl"));
    ASSERT_TRUE(QFile::link("loop.gpl", Path("loop.gpl")));
    ASSERT_TRUE(QFile::link("nowhere.gpl", Path("dangling.gpl")));
    const std::set<QByteArray> before = NamesIn(Path(""));
    const struct
    {
        const char *path;
        const char *reason;
    } kinds[] = {
        {"fifo.gpl", "it is not a regular file"},
        {"zero.gpl", "it is not a regular file"},
        {"folder.gpl", "it is a folder"},
        {"loop.gpl", "Too many levels of symbolic links"},
        {"dangling.gpl", "No such file or directory"},
    };
    // X is the path under test; a door that writes there takes a link to nothing as a new file.
    const struct
    {
        QStringList arguments;
        bool writes;
    } doors[] = {
        {{"info", "X"}, false},
        {{"info", "X", "--json"}, false},
        {{"check", "X"}, false},
        {{"diff", "X", "sound.mul"}, false},
        {{"diff", "sound.mul", "X"}, false},
        {{"export", "X", "--format", "hex", "-o", "out.hex"}, false},
        {{"import", "X", "in.gpl", "--at", "0", "-o", "out.mul"}, false},
        {{"import", "sound.mul", "X", "--at", "0", "-o", "out.mul"}, false},
        {{"export", "sound.mul", "-o", "X"}, true},
        {{"import", "sound.mul", "in.gpl", "--at", "0", "-o", "X"}, true},
        {{"new", "X", "--hues", "8"}, true},
    };
    for (const auto &door : doors) {
        for (const auto &kind : kinds) {
            QStringList arguments = door.arguments;
            arguments.replaceInStrings(QRegularExpression("^X$"), kind.path);
            const std::string name = arguments.join(' ').toStdString();
            const CliResult result = RunCli(Path(""), arguments, nullptr, 20000);
            const bool created = door.writes && QByteArray(kind.path) == "dangling.gpl";
            const char *failure = door.writes ? "Cannot create file " : "Cannot open file ";
            EXPECT_EQ(result.status, created ? 0 : 2) << name;
            EXPECT_EQ(result.err,
                created ? QByteArray()
                        : "tintbench-cli: " + QByteArray(failure) + kind.path + ": " + kind.reason + '\n')
                << name;
            EXPECT_EQ(QFile::remove(Path("nowhere.gpl")), created) << name;
        }
    }
    EXPECT_EQ(NamesIn(Path("")), before);
    struct stat fifo;
    ASSERT_EQ(::stat(QFile::encodeName(Path("fifo.gpl")).constData(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode));

    const CliResult device = RunCli(Path(""), {"info", "/dev/zero"}, nullptr, 20000);
    EXPECT_EQ(device.status, 2);
    EXPECT_EQ(device.err, "tintbench-cli: Cannot open file /dev/zero: it is not a regular file\n");
    const CliResult input = RunCli(Path(""), {"check", "/dev/stdin"}, nullptr, 20000);
    EXPECT_EQ(input.status, 2);
    EXPECT_EQ(input.err, "tintbench-cli: Cannot open file /dev/stdin: it is not a regular file\n");
}

// Names that are not valid UTF-8 are opened and written under exactly their bytes, never under a
// name with U+FFFD in it, and messages show those bytes escaped.
TEST_F(Cli, NamesThatAreNotTextAreUsedExactly)
{
    const QByteArray folder = QFile::encodeName(Path("")) + '/';
    WriteAll(Path("victim\xef\xbf\xbd.gpl"), "victim\n");
    const auto run = [&](const QByteArrayList &arguments) { return RunCliBytes(Path(""), arguments); };
    EXPECT_EQ(run({"export", "sound.mul", "--format", "gpl", "-o", "caf\xe9.gpl"}).status, 0);
    EXPECT_EQ(run({"export", "sound.mul", "--format", "gpl", "-o", "caf\xe8.gpl"}).status, 0);
    EXPECT_EQ(run({"export", "sound.mul", "--format", "gpl", "-o", "victim\xff.gpl"}).status, 0);
    const THueTable table = TableOf(sound);
    const QList<THueValue> hues = ReadHueValues(table, 0, table.HueCount());
    EXPECT_EQ(ReadBytes(folder + "caf\xe9.gpl"), ExportPalette(TPaletteFormat::Gpl, hues, 0, "sound"));
    EXPECT_EQ(ReadBytes(folder + "caf\xe8.gpl"), ExportPalette(TPaletteFormat::Gpl, hues, 0, "sound"));
    EXPECT_EQ(ReadAll(Path("victim\xef\xbf\xbd.gpl")), "victim\n");

    WriteAll(Path("plain.mul"), sound);
    ASSERT_EQ(
        ::rename(QFile::encodeName(Path("plain.mul")).constData(), (folder + "bad\xff.MUL").constData()), 0);
    const CliResult info = run({"info", "bad\xff.MUL"});
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith("file: bad\\xff.MUL\nbytes: 2832\n")) << info.out.toStdString();
    EXPECT_EQ(run({"import", "bad\xff.MUL", "caf\xe9.gpl", "--at", "0", "-o", "new\xe7.mul"}).status, 0);
    EXPECT_EQ(ReadBytes(folder + "new\xe7.mul"), sound);
    const CliResult missing = run({"check", "gone\xe9\x1b.mul"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "tintbench-cli: Cannot open file gone\\xe9\\x1b.mul: No such file or directory\n");

    const std::set<QByteArray> expected = {"bad.mul", "bad\xff.MUL", "caf\xe8.gpl", "caf\xe9.gpl",
        "changed.mul", "copy.mul", "new\xe7.mul", "sound.mul", "victim\xef\xbf\xbd.gpl", "victim\xff.gpl"};
    EXPECT_EQ(NamesIn(Path("")), expected);
}

// A result that cannot be written to stdout (here a full disk) fails the command, whatever the
// command would have answered.
TEST_F(Cli, AFailedWriteToStdoutFailsTheCommand)
{
    const auto toFullDisk = [](QProcess &process) { process.setStandardOutputFile("/dev/full"); };
    const QStringList commands[] = {
        {"info", "sound.mul"},
        {"info", "sound.mul", "--json"},
        {"check", "bad.mul", "--kinds", "bit-15"},
        {"check", "bad.mul", "--kinds", "bit-15", "--json"},
        {"diff", "sound.mul", "changed.mul"},
        {"export", "sound.mul", "--format", "hex", "-o", "-"},
    };
    for (const QStringList &arguments : commands) {
        const CliResult result = RunCli(Path(""), arguments, toFullDisk);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.startsWith("tintbench-cli: Cannot write")) << result.err.toStdString();
        EXPECT_TRUE(result.err.endsWith(": No space left on device\n")) << result.err.toStdString();
    }
    EXPECT_EQ(RunCli(Path(""), {"check", "sound.mul", "--kinds", "bit-15"}, toFullDisk).status, 0)
        << "nothing to write";
}

namespace {

// What tintbench-cli says of f.mul after a save of it was interrupted; the copy is its one group.
const QRegularExpression InterruptedF(
    "^tintbench-cli: An earlier save of f\\.mul was interrupted on \\d{4}-\\d\\d-\\d\\d "
    "\\d\\d:\\d\\d:\\d\\d; "
    "the file may hold part of each version\\. Its contents before that save are in (/.+\\.old)\\.\\n"
    "Run 'tintbench-cli recover f\\.mul' to put them back, or 'tintbench-cli recover f\\.mul --discard' to "
    "keep the file as it is and remove the copy\\.\\n$");

QStringList FilesEndingIn(const QString &folder, const QString &suffix)
{
    return QDir(folder).entryList({"*" + suffix}, QDir::Files | QDir::Hidden);
}

} // namespace

namespace {

// Whether process pid has a file open whose name starts with one of prefixes; an unnamed file shows
// as "<folder>/#<inode> (deleted)".
bool HasFileOpen(qint64 pid, const QStringList &prefixes)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds + "/" + fd).constData(), target, sizeof target);
        const QString name = QFile::decodeName(QByteArray(target, n < 0 ? 0 : n));
        for (const QString &prefix : prefixes) {
            if (name.startsWith(prefix))
                return true;
        }
    }
    return false;
}

// Waits, for at most ten seconds, until process has a file open as HasFileOpen says; false when it
// never did, or ended first.
bool WaitForFileOpen(QProcess &process, const QStringList &prefixes)
{
    QElapsedTimer timer;
    timer.start();
    while (!HasFileOpen(process.processId(), prefixes)) {
        if (timer.elapsed() > 10000 || process.waitForFinished(0))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

} // namespace

// A save in place (the file has a second name) killed with SIGKILL at random points of its copy and
// its write: after each kill the file is whole, old or new, or every command refuses it and names the
// copy, and recover gives the exact old bytes back, through both names. The cache folder never holds
// more than one copy.
TEST_F(Cli, AKilledSaveInPlaceIsWholeOrReportedAndRecoverGivesTheOldBytesBack)
{
    CacheFolder cache;
    MakeHardLinked(dir, "f.mul", "g.mul", SoundHueFile(3000, 11));
    const QStringList reverse {"fix", "f.mul", "--hues", "0-23999", "--reverse"};
    QByteArray contents[2] = {ReadAll(Path("f.mul")), {}};
    // Half the kills fall from the moment the copy is opened, half from the moment its record is on
    // the disk and the file is written over, to a little past the time the rest of the save took here,
    // timed once for each; the reading and the start-up before are no part of the save in place.
    // As the system names the copy's folder, which the first save makes.
    const QString copies = QFileInfo(QFileInfo(cache.Path()).path()).canonicalFilePath() + "/tintbench/";
    const auto startSave = [&](QProcess &fix, bool recorded) {
        fix.setWorkingDirectory(Path(""));
        fix.start(QStringLiteral(TINTBENCH_CLI_EXE), reverse);
        if (!fix.waitForStarted() || !WaitForFileOpen(fix, {copies}))
            return false;
        // Until the record is there, or the save is over (its copy is closed) before it was seen.
        while (recorded && FilesEndingIn(cache.Path(), ".record").isEmpty()
            && HasFileOpen(fix.processId(), {copies}))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        return true;
    };
    std::uniform_int_distribution<long> delays[2];
    for (const bool recorded : {false, true}) {
        QProcess whole;
        ASSERT_TRUE(startSave(whole, recorded));
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(whole.waitForFinished());
        ASSERT_EQ(whole.exitCode(), 0);
        delays[recorded] = std::uniform_int_distribution<long>(0, long(timer.nsecsElapsed() / 1000) * 6 / 5);
    }
    ASSERT_EQ(ReadAll(Path("f.mul")), contents[0]) << "two reversals are none";
    ASSERT_EQ(Run(reverse).status, 0);
    contents[1] = ReadAll(Path("f.mul"));
    ASSERT_NE(contents[0], contents[1]);
    int onDisk = 1;

    std::mt19937 engine(12);
    int reported = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess fix;
        const bool recorded = round % 2 == 1;
        const long delay = delays[recorded](engine);
        if (startSave(fix, recorded)) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            fix.kill();
            fix.waitForFinished();
        } else {
            // On a loaded machine a whole save can pass between two looks at the process: then it
            // ended on its own, and the round checks a finished save.
            fix.waitForFinished();
            ASSERT_TRUE(fix.state() == QProcess::NotRunning && fix.exitStatus() == QProcess::NormalExit
                && fix.exitCode() == 0)
                << "round " << round << ": " << fix.readAllStandardError().toStdString();
        }

        const CliResult info = Run({"info", "f.mul"});
        if (info.status == 2) {
            ASSERT_TRUE(InterruptedF.match(QString::fromUtf8(info.err)).hasMatch())
                << "round " << round << ": " << info.err.toStdString();
            const CliResult recovered = Run({"recover", "f.mul"});
            ASSERT_EQ(recovered.status, 0) << "round " << round << ": " << recovered.err.toStdString();
            ASSERT_EQ(ReadAll(Path("f.mul")), contents[onDisk]) << "round " << round;
            ++reported;
        } else {
            ASSERT_EQ(info.status, 0) << "round " << round << ": " << info.err.toStdString();
            const QByteArray now = ReadAll(Path("f.mul"));
            ASSERT_TRUE(now == contents[0] || now == contents[1])
                << "round " << round << ": a torn file that nobody mentions";
            onDisk = now == contents[0] ? 0 : 1;
        }
        ASSERT_EQ(ReadAll(Path("g.mul")), ReadAll(Path("f.mul"))) << "round " << round;
        ASSERT_LE(FilesEndingIn(cache.Path(), ".old").size(), 1) << "round " << round;
        ASSERT_LE(FilesEndingIn(cache.Path(), ".record").size(), 1) << "round " << round;
    }
    RecordProperty("interrupted_saves_reported_and_recovered", reported);
    // Half the kills are aimed at the write over the file, so a loop that never tore it tested nothing.
    EXPECT_GT(reported, 0) << "no kill landed while the file was being written over";
}

// While another process holds the slot of a save in place of a file, every command that names the
// file says that a save of it is in progress and leaves it, and recover neither restores nor
// discards; once that process is gone the file is free again.
TEST_F(Cli, AFileWhoseSaveIsInProgressIsLeftAlone)
{
    CacheFolder cache;
    const QByteArray old = SoundHueFile(4, 20);
    MakeHardLinked(dir, "f.mul", "g.mul", old);
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(release[1]); // so that the read below ends when the test closes its end
        try {
            const QString target = QFileInfo(Path("f.mul")).canonicalFilePath();
            const TSlotLock lock = LockSaveSlot(SaveSlotFor(target, "x"), "x");
            char byte = 1;
            if (::write(held[1], &byte, 1) == 1)
                (void)!::read(release[0], &byte, 1); // until the test is done, or gone
        } catch (...) { }
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1) << "the child could not take the lock";
    const struct
    {
        QStringList args;
        QByteArray err;
    } cases[] = {
        {{"info", "f.mul"}, "tintbench-cli: A save of f.mul is in progress.\n"},
        {{"fix", "f.mul", "--hues", "0-3", "--reverse"}, "tintbench-cli: A save of f.mul is in progress.\n"},
        {{"recover", "f.mul"}, "tintbench-cli: Cannot restore f.mul: a save of it is in progress\n"},
        {{"recover", "f.mul", "--discard"},
            "tintbench-cli: Cannot discard the copy of f.mul: another save of it is in progress\n"},
    };
    for (const auto &c : cases) {
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(result.err, c.err) << c.args.join(' ').toStdString();
        EXPECT_EQ(ReadAll(Path("f.mul")), old) << c.args.join(' ').toStdString();
    }
    ::close(release[1]);
    ::close(held[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(Run({"info", "f.mul"}).status, 0);
    EXPECT_EQ(Run({"fix", "f.mul", "--hues", "0-3", "--reverse"}).status, 0);
    EXPECT_EQ(cache.Copies(), QStringList());
}

// A file whose save was interrupted is refused by every command that names it, as input or as
// output, and nothing is written; recover puts back the last whole version, which a second
// interrupted save of the same file kept in the one copy.
TEST_F(Cli, EveryCommandRefusesAnInterruptedFileUntilItIsRecovered)
{
    CacheFolder cache;
    const QByteArray old = SoundHueFile(4, 12);
    MakeHardLinked(dir, "f.mul", "g.mul", old);
    InterruptSaveInPlace(Path("f.mul"), SoundHueFile(4, 13), 1000);
    InterruptSaveInPlace(Path("f.mul"), SoundHueFile(6, 14), 2000);
    const QByteArray torn = ReadAll(Path("f.mul"));
    ASSERT_NE(torn, old);
    ASSERT_EQ(cache.Copies().size(), 3) << "one copy, and its record under the path and the file's identity";

    const QStringList commands[] = {
        {"info", "f.mul"},
        {"check", "f.mul", "--json"},
        {"diff", "sound.mul", "f.mul"},
        {"export", "f.mul", "-o", "f.gpl"},
        {"fix", "sound.mul", "--hues", "0-3", "--reverse", "-o", "f.mul"},
        {"import", "sound.mul", "f.gpl", "--at", "0", "-o", "f.mul"},
        {"new", "f.mul", "--hues", "8"},
    };
    QString copy;
    for (const QStringList &arguments : commands) {
        const CliResult result = Run(arguments);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        const QRegularExpressionMatch said = InterruptedF.match(QString::fromUtf8(result.err));
        EXPECT_TRUE(said.hasMatch()) << result.err.toStdString();
        copy = said.captured(1);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(ReadAll(Path("f.mul")), torn);
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);
    EXPECT_FALSE(QFile::exists(Path("f.gpl")));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), cache.Path());
    EXPECT_EQ(ReadAll(copy), old);

    const CliResult recovered = Run({"recover", "f.mul"});
    EXPECT_EQ(recovered.status, 0) << recovered.err.toStdString();
    EXPECT_EQ(recovered.out, "f.mul holds its contents from before the interrupted save again\n");
    EXPECT_EQ(ReadAll(Path("f.mul")), old);
    EXPECT_EQ(ReadAll(Path("g.mul")), old) << "the file was not written over in place";
    EXPECT_EQ(cache.Copies(), QStringList());
    EXPECT_EQ(Run({"info", "f.mul"}).status, 0);
    const CliResult again = Run({"recover", "f.mul"});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.err, "tintbench-cli: Cannot recover f.mul: no interrupted save of it is on record\n");
}

// A save in place through one hard link of a file, interrupted, is found through the other one too:
// the file is the same, torn whatever it is called. recover through that name puts the old bytes back
// in place, for both names, and lets the copy and both names of its record go.
TEST_F(Cli, AnInterruptedSaveIsFoundThroughTheFilesOtherHardLink)
{
    CacheFolder cache;
    const QByteArray old = SoundHueFile(4, 18);
    MakeHardLinked(dir, "f.mul", "g.mul", old);
    InterruptSaveInPlace(Path("f.mul"), SoundHueFile(4, 19), 1000);
    const CliResult info = Run({"info", "g.mul"});
    EXPECT_EQ(info.status, 2);
    EXPECT_TRUE(info.err.contains("An earlier save of g.mul was interrupted on ")) << info.err.toStdString();
    const CliResult recovered = Run({"recover", "g.mul"});
    EXPECT_EQ(recovered.status, 0) << recovered.err.toStdString();
    EXPECT_EQ(ReadAll(Path("g.mul")), old);
    EXPECT_EQ(ReadAll(Path("f.mul")), old);
    EXPECT_EQ(cache.Copies(), QStringList());
    EXPECT_EQ(Run({"info", "f.mul"}).status, 0);
}

// recover --discard keeps the file as it is and lets the copy go; a record whose file has since been
// replaced says so, and only --discard is offered for it.
TEST_F(Cli, RecoverDiscardKeepsTheFileAndAReplacedFileIsSaidToBeReplaced)
{
    CacheFolder cache;
    MakeHardLinked(dir, "f.mul", "g.mul", SoundHueFile(4, 15));
    InterruptSaveInPlace(Path("f.mul"), SoundHueFile(4, 16), 1000);
    const QByteArray torn = ReadAll(Path("f.mul"));
    const CliResult discarded = Run({"recover", "f.mul", "--discard"});
    EXPECT_EQ(discarded.status, 0) << discarded.err.toStdString();
    EXPECT_EQ(discarded.out,
        "f.mul is kept as it is; the copy of its contents before the interrupted save is removed\n");
    EXPECT_EQ(ReadAll(Path("f.mul")), torn);
    EXPECT_EQ(cache.Copies(), QStringList());
    EXPECT_EQ(Run({"info", "f.mul"}).status, 0);

    InterruptSaveInPlace(Path("f.mul"), SoundHueFile(4, 17), 1000);
    WriteAll(Path("new.mul"), sound);
    ASSERT_TRUE(QFile::remove(Path("f.mul")));
    ASSERT_TRUE(QFile::rename(Path("new.mul"), Path("f.mul")));
    const CliResult info = Run({"info", "f.mul"});
    EXPECT_EQ(info.status, 2);
    EXPECT_TRUE(info.err.contains("An earlier save of f.mul was interrupted on ")) << info.err.toStdString();
    EXPECT_TRUE(info.err.contains("; the file has since been replaced by another. Its contents before that "
                                  "save are in "))
        << info.err.toStdString();
    EXPECT_TRUE(info.err.endsWith("Run 'tintbench-cli recover f.mul --discard' to remove the copy.\n"));
    const CliResult restore = Run({"recover", "f.mul"});
    EXPECT_EQ(restore.status, 2);
    EXPECT_TRUE(restore.err.startsWith(
        "tintbench-cli: Cannot restore f.mul: the file has since been replaced by another; the copy is in "))
        << restore.err.toStdString();
    EXPECT_EQ(ReadAll(Path("f.mul")), sound);
    EXPECT_EQ(Run({"recover", "f.mul", "--discard"}).status, 0);
    EXPECT_EQ(cache.Copies(), QStringList());

    MakeHardLinked(dir, "h.mul", "i.mul", SoundHueFile(4, 18));
    InterruptSaveInPlace(Path("h.mul"), SoundHueFile(4, 19), 1000);
    ASSERT_TRUE(QFile::remove(Path("h.mul")));
    const CliResult gone = Run({"info", "h.mul"});
    EXPECT_EQ(gone.status, 2);
    EXPECT_TRUE(gone.err.contains("; the file has since been removed. Its contents before that save are in "))
        << gone.err.toStdString();
    EXPECT_EQ(Run({"recover", "h.mul", "--discard"}).status, 0);
    EXPECT_EQ(cache.Copies(), QStringList());
}

// Under a file-size limit that a save would pass (and without the test ignoring SIGXFSZ for the
// program), every save fails with a message and exit status 2 and changes nothing: a replacing one,
// one in place, one in place that grows the file, and an export whose size is only known once it
// is written, whose write the limit cuts short.
TEST_F(Cli, AFileSizeLimitFailsTheSaveAndLeavesTheFileAsItWas)
{
    CacheFolder cache;
    WriteAll(Path("big.mul"), SoundHueFile(400));
    MakeHardLinked(dir, "linked.mul", "linked-too.mul", SoundHueFile(400));
    MakeHardLinked(dir, "small.mul", "small-too.mul", SoundHueFile(100));
    WriteAll(Path("many.hex"), QByteArray("ffffff\n").repeated(400 * 32));
    const auto limited = [](QProcess &process) {
        process.setChildProcessModifier([] {
            const rlimit limit {100000, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    };
    const struct
    {
        QStringList arguments;
        const char *file;
        QByteArray err; // its start
    } cases[] = {
        {{"fix", "big.mul", "--hues", "0-7", "--reverse"}, "big.mul",
            "tintbench-cli: Cannot save big.mul: File too large\n"},
        {{"fix", "linked.mul", "--hues", "0-7", "--reverse"}, "linked.mul",
            "tintbench-cli: Cannot save linked.mul: File too large\n"},
        {{"import", "small.mul", "many.hex", "--at", "800", "--grow"}, "small.mul",
            "tintbench-cli: Cannot save small.mul: File too large\n"},
        {{"export", "big.mul", "--format", "hex", "-o", "big.hex"}, "big.hex",
            "tintbench-cli: Cannot write file big.hex"},
    };
    for (const auto &c : cases) {
        const QByteArray before = QFile::exists(Path(c.file)) ? ReadAll(Path(c.file)) : QByteArray();
        const CliResult result = RunCli(Path(""), c.arguments, limited);
        EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString() << ": "
                                    << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(c.err)) << result.err.toStdString();
        if (before.isEmpty())
            EXPECT_FALSE(QFile::exists(Path(c.file))) << c.file;
        else
            EXPECT_EQ(ReadAll(Path(c.file)), before) << c.file;
        EXPECT_EQ(cache.Copies(), QStringList()) << c.file;
    }
}

// A file made under new's name while new writes its table is never replaced: new fails with
// "already exists" at its last step, and the other file stays as it was.
TEST_F(Cli, NewNeverReplacesAFileMadeWhileItWrites)
{
    const QString folder = QFileInfo(Path("")).canonicalFilePath();
    QProcess made;
    made.setWorkingDirectory(folder);
    made.start(QStringLiteral(TINTBENCH_CLI_EXE), {"new", "race.mul", "--hues", "800000"});
    ASSERT_TRUE(made.waitForStarted());
    ASSERT_TRUE(WaitForFileOpen(made, {folder + "/#", folder + "/.tintbench-"}))
        << "new never wrote its table";
    WriteAll(Path("race.mul"), "data\n");
    ASSERT_TRUE(made.waitForFinished(60000));
    EXPECT_EQ(made.exitCode(), 2);
    EXPECT_EQ(made.readAllStandardError(), "tintbench-cli: Cannot create file race.mul: it already exists\n");
    EXPECT_EQ(ReadAll(Path("race.mul")), "data\n");
    EXPECT_TRUE(QDir(folder).entryList({".tintbench-*"}, QDir::Files | QDir::Hidden).isEmpty());
}
#endif

// An option given an empty value (an unset variable, say) or a range that is no range is a usage error
// that says so, and the file stays as it was: never "all the hues", nor a save in place.
TEST_F(Cli, EmptyValuesAndOddRangesAreRefusedAndChangeNothing)
{
    WritePaletteOf(Path("in.gpl"), sound);
    const QString empty = "takes a value, and was given an empty one";
    const QString notRange = "--hues takes A or A-B with hue numbers from 0, not ";
    const struct
    {
        QStringList arguments;
        QString err;
    } cases[] = {
        {{"fix", "sound.mul", "--hues", "", "--reverse"}, "--hues " + empty},
        {{"export", "sound.mul", "--hues", "", "--format", "hex", "-o", "x.hex"}, "--hues " + empty},
        {{"apply", "sound.mul", "--sheet", "--hues", "", "p.png", "-o", "x.png"}, "--hues " + empty},
        {{"new", "n.mul", "--hues", ""}, "--hues " + empty},
        {{"export", "sound.mul", "--format", "", "-o", "x.hex"}, "--format " + empty},
        {{"fix", "sound.mul", "--hues", "1", "--reverse", "-o", ""},
            "-o takes a file name, and was given an empty one"},
        {{"import", "sound.mul", "in.gpl", "--at", ""}, "--at " + empty},
        {{"import", "sound.mul", "in.gpl", "--at", "0", "--fit", ""}, "--fit " + empty},
        {{"ramp", "sound.mul", "--at", "0", "--base", ""}, "--base " + empty},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--dark", ""}, "--dark " + empty},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--light", ""}, "--light " + empty},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--shift", ""}, "--shift " + empty},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--name", ""}, "--name " + empty},
        {{"check", "sound.mul", "--kinds", ""}, "--kinds " + empty},
        {{"fix", "sound.mul", "--hues", "1", "--match-lightness", ""}, "--match-lightness " + empty},
        {{"apply", "sound.mul", "--hue", "", "p.png", "-o", "x.png"}, "--hue " + empty},
        {{"find-colour", "sound.mul", "0x1", "--top", ""}, "--top " + empty},
        {{"fix", "sound.mul", "--hues", "-1", "--reverse"}, notRange + "\"-1\""},
        {{"fix", "sound.mul", "--hues", "3-", "--reverse"}, notRange + "\"3-\""},
        {{"fix", "sound.mul", "--hues", "-5-3", "--reverse"}, notRange + "\"-5-3\""},
        {{"fix", "sound.mul", "--hues", "1-2-3", "--reverse"}, notRange + "\"1-2-3\""},
        {{"fix", "sound.mul", "--hues", "+1", "--reverse"}, notRange + "\"+1\""},
        {{"export", "sound.mul", "--hues", "3-", "--format", "hex", "-o", "-"}, notRange + "\"3-\""},
    };
    for (const auto &c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.err.toUtf8())) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(ReadAll(Path("sound.mul")), sound) << c.arguments.join(' ').toStdString();
    }
    const QStringList files = QDir(Path("")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(files, (QStringList {"bad.mul", "changed.mul", "copy.mul", "in.gpl", "sound.mul"}));
}

// The small things the CLI says: each names what is wrong as it is.
TEST_F(Cli, MessagesSayWhatIsWrongAsItIs)
{
    WriteAll(Path("empty.mul"), {});
    WriteAll(Path("one.gpl"), "GIMP Palette\n255 0 0\n");
    // A lightness that rises from black to white and falls back to grey at the end: no ramp that
    // never falls can take it.
    WriteAll(Path("rise-and-fall.hex"), "000000\n" + QByteArray("f8f8f8\n").repeated(30) + "808080\n");
    ASSERT_EQ(Run({"import", "sound.mul", "rise-and-fall.hex", "--at", "15", "-o", "odd.mul"}).status, 0);
    const QByteArray odd = ReadAll(Path("odd.mul"));
    const CliCase cases[] = {
        {{"ramp", "empty.mul", "--at", "0", "--base", "0x1"}, 2, "",
            "Hue 0 is past the end of empty.mul, which holds no hues"},
        {{"fix", "empty.mul", "--hues", "0", "--reverse"}, 2, "", "--hues 0: empty.mul holds no hues"},
        {{"apply", "empty.mul", "--hue", "0", "p.png", "-o", "x.png"}, 2, "",
            "--hue 0: empty.mul holds no hues"},
        {{"find-similar", "empty.mul", "0"}, 2, "", "hue 0: empty.mul holds no hues"},
        {{"import", "sound.mul", "one.gpl", "--at", "0"}, 2, "",
            "one.gpl holds 1 colour, which is not a whole number of hues of 32"},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--dark", "1.0000001"}, 2, "",
            "The dark end's lightness 1.0000001 is not within 0 to 1"},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--dark", "0.5", "--light", "0.50000000001"}, 0,
            "", ""},
        {{"ramp", "sound.mul", "--at", "0", "--base", "0x1", "--dark", "0.5000000001", "--light",
             "0.5000000001"},
            2, "", "The dark end's lightness 0.5000000001 is not below the light end's 0.5000000001"},
        {{"apply", "sound.mul", "--hue", "0", "p.png", "-o", "-"}, 2, "",
            "apply writes a PNG file, not stdout: give a file name to -o, not -"},
        {{"fix", "odd.mul", "--hues", "3-5", "--match-lightness", "15"}, 2, "",
            "Hue 3 cannot take the lightness of hue 15: No choice of colours keeps the lightness from "
            "falling"},
    };
    for (const CliCase &c : cases) {
        const CliResult result
            = Run(c.arguments + (c.status == 0 ? QStringList {"-o", "out.mul"} : QStringList {}));
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    }
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);
    EXPECT_EQ(ReadAll(Path("odd.mul")), odd) << "a fix that fails changes nothing";
}

#ifdef Q_OS_UNIX
// Every print, --help and --version included, fails the run when its write fails, with the reason any
// file write gives: a script never takes a cut-off result, or no result, for a whole one.
TEST_F(Cli, AWriteToAFullStdoutFailsWithTheSameReason)
{
    const auto toFull = [](QProcess &process) { process.setStandardOutputFile(QStringLiteral("/dev/full")); };
    const QStringList runs[] = {
        {"--help"},
        {"--version"},
        {"info", "sound.mul"},
        {"export", "sound.mul", "--format", "hex", "--hues", "0", "-o", "-"},
        {"export", "sound.mul", "--format", "gpl", "-o", "-"},
        {"check", "bad.mul", "--kinds", "bit-15"},
    };
    for (const QStringList &arguments : runs) {
        const CliResult result = RunCli(Path(""), arguments, toFull);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.err,
            "tintbench-cli: Cannot write file stdout: the disk may be full: No space left on device\n")
            << arguments.join(' ').toStdString();
    }
}
#endif

// A vector drawing is refused from its content before anything decodes it, whatever its name says:
// a compressed one of a few MB would otherwise decode for many seconds into gigabytes.
TEST_F(Cli, AVectorDrawingIsRefusedAtOnce)
{
    const QByteArray bomb = SvgzBomb(qint64(256) << 20);
    WriteAll(Path("bomb.svgz"), bomb);
    WriteAll(Path("bomb.png"), bomb);
    WriteAll(Path("plain.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
        "height=\"10\"/></svg>");
    const struct
    {
        const char *picture;
        const char *format;
    } cases[] = {{"bomb.svgz", "SVGZ"}, {"bomb.png", "SVGZ"}, {"plain.svg", "SVG"}};
    for (const auto &c : cases) {
        QElapsedTimer timer;
        timer.start();
        const CliResult result = Run({"apply", "sound.mul", "--hue", "0", c.picture, "-o", "out.png"});
        EXPECT_LT(timer.elapsed(), 1000) << c.picture;
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
            QStringLiteral(
                "tintbench-cli: Cannot read picture %1: it is a vector drawing (%2), and only raster "
                "pictures are read, such as PNG, JPEG, GIF, BMP, TIFF, WebP and PPM\n")
                .arg(c.picture, c.format)
                .toUtf8());
    }
    EXPECT_FALSE(QFile::exists(Path("out.png")));
}

#ifdef Q_OS_UNIX
namespace {

// The run's address space held to `bytes`, as prlimit --as holds it: memory runs out for real.
std::function<void(QProcess &)> AddressSpace(rlim_t bytes)
{
    return [bytes](QProcess &process) {
        process.setChildProcessModifier([bytes] {
            const rlimit limit {bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
        });
    };
}

bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true; // its runtime reserves terabytes of address space at start
#else
    return false;
#endif
}

} // namespace

// A picture over the limit, by its file's size or by the size its header gives, is refused with the
// limit named before anything is allocated for it, in a run whose memory is short as well.
TEST_F(Cli, APictureOverTheLimitIsRefusedWithTheLimitNamed)
{
    // Under AddressSanitizer (see Sanitized) the refusal alone.
    const std::function<void(QProcess &)> shortOfMemory = Sanitized() ? nullptr : AddressSpace(3000000000);
    WriteAll(Path("forged.png"), ForgedPng(70000, 70000));
    // Another decoder, the same rule: a GIF whose screen and one image say 60,000 x 60,000.
    WriteAll(Path("forged.gif"),
        QByteArray::fromHex("474946383961" // GIF89a
                            "60ea60ea000000" // the screen, no colour table
                            "2c0000000060ea60ea00" // one image as large
                            "0202440100" // a few bytes of its pixels
                            "3b"));
    QFile sparse(Path("sparse.png"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(100) << 30));
    sparse.close();
    const struct
    {
        const char *picture;
        QRegularExpression reason;
    } cases[] = {
        {"forged.png",
            QRegularExpression(
                "^tintbench-cli: Cannot read picture forged.png: the picture is 70,000 x 70,000 "
                "pixels; at most [0-9,]+ megapixels \\([0-9]+ MB\\) are read\n$")},
        {"forged.gif",
            QRegularExpression(
                "^tintbench-cli: Cannot read picture forged.gif: the picture is 60,000 x 60,000 "
                "pixels; at most [0-9,]+ megapixels \\([0-9]+ MB\\) are read\n$")},
        {"sparse.png",
            QRegularExpression("^tintbench-cli: Cannot read picture sparse.png: the file is 100 GB; at most "
                               "[0-9]+ MB are read\n$")},
    };
    for (const auto &c : cases) {
        for (const char *how : {"--hue", "--sheet"}) {
            const QStringList arguments = QStringList {"apply", "sound.mul", how}
                + (how == QByteArray("--hue") ? QStringList {"0"} : QStringList {})
                + QStringList {c.picture, "-o", "out.png"};
            const CliResult result = RunCli(Path(""), arguments, shortOfMemory);
            EXPECT_EQ(result.status, 2) << c.picture;
            EXPECT_TRUE(c.reason.match(QString::fromUtf8(result.err)).hasMatch()) << result.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(Path("out.png")));
}

// Memory that runs out in the middle of a command ends it with exit status 2 and a message that names
// the work, never with an abort.
TEST_F(Cli, OutOfMemoryEndsTheCommandWithItsWorkNamed)
{
    if (Sanitized())
        GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
    QFile huge(Path("huge.mul"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(MostHues / HuesPerBlock * 708));
    huge.close();
    // Room for the table (371 MB) but not for the check's own tables of every hue.
    const CliResult checked = RunCli(Path(""), {"check", "huge.mul"}, AddressSpace(500000000));
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.err, "tintbench-cli: Not enough memory to check huge.mul\n");
    const CliResult loaded = RunCli(Path(""), {"check", "huge.mul"}, AddressSpace(300000000));
    EXPECT_EQ(loaded.status, 2);
    EXPECT_EQ(loaded.err, "tintbench-cli: Not enough memory to load file huge.mul\n");
}

namespace {

// Simple ramps, each a straight line between two colours drawn a level or two about one of a few
// dozen anchors: so many lie close together that their near-copy pairs run to millions.
QByteArray SimpleRampFile(qint64 hues, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<std::array<int, 3>> anchors(40);
    for (std::array<int, 3> &a : anchors)
        a = {int(engine() % 28), int(engine() % 28), int(engine() % 28)};
    const auto end = [&] {
        std::array<int, 3> c = anchors[engine() % anchors.size()];
        for (int &level : c)
            level = std::min(31, level + int(engine() % 3));
        return c;
    };
    QByteArray bytes((hues + HuesPerBlock - 1) / HuesPerBlock * 708, '\0');
    for (qint64 h = 0; h < hues; ++h) {
        const std::array<int, 3> from = end();
        const std::array<int, 3> to = end();
        PutColors(bytes, h, [&](int i) {
            const auto at = [&](std::size_t c) { return from[c] + (to[c] - from[c]) * i / 31; };
            return MakeColor15(at(0), at(1), at(2));
        });
    }
    return bytes;
}

// The least address space, in steps of 4 MiB, that a check of a small table runs in: the program's
// own libraries and start-up, which no table changes.
rlim_t StartUpAddressSpace(const QString &folder)
{
    for (rlim_t bytes = rlim_t(16) << 20;; bytes += rlim_t(4) << 20) {
        const int status = RunCli(folder, {"check", "sound.mul"}, AddressSpace(bytes)).status;
        if (status == 0 || status == 1)
            return bytes;
    }
}

} // namespace

// check on a table of simple ramps close together, whose near-copy pairs number hundreds of thousands,
// runs in the table, 64 bytes a hue and 64 MiB beside the program's own start-up (where keeping the
// pairs would take more), its text of every kind and its JSON streamed alike.
TEST_F(Cli, CheckOfCrowdedRampsRunsInMemoryThatGrowsWithTheHues)
{
    if (Sanitized())
        GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
    const qint64 hues = 200000;
    const QByteArray table = SimpleRampFile(hues, 17);
    WriteAll(Path("simple.mul"), table);
    const rlim_t bound
        = StartUpAddressSpace(Path("")) + rlim_t(table.size()) + rlim_t(64 * hues) + (rlim_t(64) << 20);

    const CliResult text = RunCli(Path(""), {"check", "simple.mul"}, AddressSpace(bound));
    ASSERT_EQ(text.status, 1) << text.err.toStdString();
    QStringList copyLines;
    qint64 pairs = 0;
    const QRegularExpression copyLine(
        "^hue \\d+ is an? (?:near|exact)[- ]copy of hue \\d+(?: and (\\d+) others?)?$");
    for (const QByteArray &line : text.out.split('\n')) {
        const QString s = QString::fromUtf8(line);
        if (const QRegularExpressionMatch m = copyLine.match(s); m.hasMatch())
            pairs += 1 + m.captured(1).toLongLong();
        if (s.contains(QLatin1String("cop")))
            copyLines << s;
    }
    EXPECT_GT(pairs / 2, 3 * hues); // each pair is told from both its hues

    const CliResult json
        = RunCli(Path(""), {"check", "simple.mul", "--json", "--kinds", "near-copy"}, AddressSpace(bound));
    ASSERT_EQ(json.status, 1) << json.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(json.out).object();
    QStringList jsonLines;
    for (const char *list : {"problems", "groups"}) {
        for (const QJsonValue &p : report[list].toArray())
            jsonLines << p["text"].toString();
    }
    EXPECT_EQ(jsonLines, copyLines);
}

// A PNG is written at most 1,000,000 pixels wide: a wider sheet is refused with that reason, not an
// unknown error, and nothing is written.
TEST_F(Cli, ASheetTooWideForAPngIsRefusedWithTheReason)
{
    QImage strip(1000, 1, QImage::Format_Grayscale8);
    strip.fill(128);
    ASSERT_TRUE(strip.save(Path("strip.png")));
    WriteAll(Path("many.mul"), SoundHueFile(126));
    const CliResult result = Run({"apply", "many.mul", "--sheet", "strip.png", "-o", "sheet.png"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
        "tintbench-cli: Cannot create file sheet.png: a PNG picture is at most 1,000,000 pixels wide and "
        "high, "
        "and this one is 1,008,000 x 1\n");
    EXPECT_FALSE(QFile::exists(Path("sheet.png")));
}
#endif
