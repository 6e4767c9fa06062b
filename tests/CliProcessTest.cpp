// tintbench-cli run as a process: exit statuses, what goes to stdout and stderr, and files written.

#include "TestFiles.h"

#include "huefile/HueReport.h"
#include "huefile/PaletteExchange.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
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

// Runs tintbench-cli in folder; prepare may set up the process further before it starts.
CliResult RunCli(const QString &folder, const QStringList &arguments,
    const std::function<void(QProcess &)> &prepare = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(TINTBENCH_CLI_EXE), arguments);
    process.waitForFinished(60000);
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
        CliCase {{"info", "missing.mul"}, 2, "", "Cannot open file missing.mul"},
        CliCase {{"info", "sound.mul", "--at", "3"}, 2, "", "info does not take --at"},
        CliCase {{"check", "sound.mul"}, 0, "", ""},
        CliCase {{"check", "bad.mul"}, 1, "hue 3: a colour uses bit 15\n", ""},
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
        CliCase {{"import", "sound.mul", "in.txt", "--at", "0"}, 2, "", "Cannot tell the format of in.txt"}));

// The text and JSON results are exactly what the core reports for the same file.
TEST_F(Cli, ResultsAreTheCoreReports)
{
    THueFileInfo info = InspectHueFile(Path("bad.mul"));
    info.path = QStringLiteral("bad.mul");
    EXPECT_EQ(Run({"info", "bad.mul"}).out, InfoLines(info).join('\n').toUtf8() + '\n');
    EXPECT_EQ(Run({"info", "bad.mul", "--json"}).out, InfoJson(info));
    EXPECT_EQ(Run({"check", "bad.mul", "--json"}).out, ProblemJson(info));

    THueFileDiff diff = DiffHueFiles(Path("sound.mul"), Path("changed.mul"));
    diff.pathA = QStringLiteral("sound.mul");
    diff.pathB = QStringLiteral("changed.mul");
    const CliResult result = Run({"diff", "sound.mul", "changed.mul", "--json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, DiffJson(diff));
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
    WriteAll(Path("in.gpl"), ExportPalette(TPaletteFormat::Gpl, hues, 0, {}));
    THueTable expected = TableOf(sound);
    WriteHueValues(expected, 30, Named(hues));
    const QByteArray imported(expected.Bytes(), expected.ByteSize());

    const CliResult result = Run({"import", "sound.mul", "in.gpl", "--at", "30", "-o", "out.mul"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "64 colours and 2 names imported into hues 30 to 31\n");
    EXPECT_EQ(ReadAll(Path("out.mul")), imported);
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);

    EXPECT_EQ(Run({"import", "sound.mul", "in.gpl", "--at", "30"}).status, 0);
    EXPECT_EQ(ReadAll(Path("sound.mul")), imported);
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
        "tintbench-cli: two.hex holds 2 hues, but only 1 fit from hue 31 to the end of the table\n");
    EXPECT_EQ(ReadAll(Path("sound.mul")), sound);
    EXPECT_FALSE(QFile::exists(Path("out.mul")));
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
    EXPECT_TRUE(imported.err.startsWith("tintbench-cli: Cannot write file big.mul"))
        << imported.err.toStdString();
    EXPECT_EQ(ReadAll(Path("big.mul")), SoundHueFile(400));
    const QStringList files = QDir(Path("")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(files,
        (QStringList {"bad.mul", "big.mul", "changed.mul", "copy.mul", "old.hex", "one.hex", "sound.mul"}));
}
#endif
