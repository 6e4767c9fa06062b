// tintbench-cli: hue file tools for scripts and batch work, on the core library alone. Every command
// is one call into the core; this file only reads the command line and prints.

#include "CliReport.h"
#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "analysis/RampFixes.h"
#include "base/TextEscape.h"
#include "base/TintError.h"
#include "base/Translations.h"
#include "colour/ColorText.h"
#include "exchange/HueRamp.h"
#include "exchange/PaletteExchange.h"
#include "exchange/PictureFile.h"
#include "fileio/FileChecks.h"
#include "fileio/InterruptedSave.h"
#include "fileio/NativePath.h"
#include "huefile/HueTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

using namespace tint;

namespace {

// Exit statuses that scripts test.
enum TExitStatus
{
    Success = 0,
    Differs = 1, // the files differ, or the file has problems
    Failure = 2, // bad usage, or a file that cannot be read or written
};

QString tr(const char *text)
{
    return QCoreApplication::translate("TintCli", text);
}

QString StdoutFailure(qint64, const QString &reason)
{
    return tr("Cannot write file %1: %2").arg(tr("stdout"), reason);
}

// Standard output as a device that writes straight to its descriptor, past stdio's buffer: every
// write is seen by the one write loop as it happens, and fails with the system's reason.
void OpenStdout(QFile &out)
{
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

QString Description()
{
    return tr("Hue file tools for scripts and batch work.\n\n"
              "Commands:\n"
              "  info FILE      blocks, hues, bytes after the last whole block, hues whose\n"
              "                 colours use bit 15, names without a NUL\n"
              "  check FILE [--kinds KIND,...] [--json]\n"
              "                 the problems of info and of the ramps (collapsed, reversed,\n"
              "                 jump, near-copy), one a line; exit status 1 when there are any\n"
              "  export FILE [--format gpl|pal|hex|png|sheet] [--hues A-B] -o OUT\n"
              "                 writes hues to a palette file in the format that OUT's suffix\n"
              "                 names, or --format for another name (-o - is stdout for gpl,\n"
              "                 pal and hex)\n"
              "  import FILE IN --at HUE [--fit ramps|stretch|place] [--grow] [-o OUT]\n"
              "                 writes the hues of palette IN over FILE's from hue HUE, and saves\n"
              "                 to OUT or FILE; every other byte stays as it was. --fit makes\n"
              "                 hues of a palette that is not a whole number of hues of 32: a\n"
              "                 ramp per colour, runs stretched over hues, or placed 32 a hue;\n"
              "                 --grow appends the blocks the palette needs past the table's end\n"
              "  ramp FILE --at HUE --base COLOUR [--dark L] [--light L] [--shift DEG]\n"
              "       [--name NAME] [-o OUT] [--json]\n"
              "                 makes a 32-colour ramp from COLOUR (#RRGGBB or a colour word\n"
              "                 such as 0x7C00), snapped to the best 15-bit colours, writes it\n"
              "                 into hue HUE and saves to OUT or FILE\n"
              "  diff A B       the hues and other bytes that differ; exit status 1 when they do\n"
              "  fix FILE --hues A-B --even-lightness | --match-lightness HUE | --reverse\n"
              "      [-o OUT]   fixes the ramps of hues A to B and saves to OUT or FILE\n"
              "  apply FILE --hue N PICTURE -o OUT.png\n"
              "  apply FILE --sheet [--hues A-B] PICTURE -o OUT.png\n"
              "                 PICTURE (a raster picture: PNG, JPEG, GIF, BMP, TIFF, WebP, PPM\n"
              "                 and the like; vector drawings are refused) coloured by hue N,\n"
              "                 grey level g shown in colour g div 8; --sheet puts the picture\n"
              "                 coloured by each hue of A-B (default all) side by side, left to\n"
              "                 right. OUT.png is a file: -o - is refused\n"
              "  find-colour FILE COLOUR [--top K] [--json]\n"
              "                 the hues holding the colours nearest to COLOUR, best first\n"
              "  find-similar FILE HUE [--top K] [--json]\n"
              "                 the hues whose whole ramps are nearest to hue HUE's\n"
              "  new OUT --hues N\n"
              "                 writes a fresh table of N hues (rounded up to whole blocks of 8)\n"
              "                 to OUT, black, unnamed and every other byte zero; OUT must not\n"
              "                 exist yet\n"
              "  recover FILE [--discard]\n"
              "                 after a save of FILE was interrupted, which every other command\n"
              "                 then refuses to work on: puts back FILE's contents from before\n"
              "                 that save, or with --discard keeps FILE as it is; either way the\n"
              "                 copy kept in the cache folder goes\n\n"
              "A-B is a range of hue numbers from 0, both ends included, or one hue A. An\n"
              "option that takes a value never takes an empty one.\n\n"
              "Exit status: 0 success, 1 differs or has problems, 2 bad usage, a file that\n"
              "cannot be read or written, or not enough memory for the work.");
}

// The command line: its options, and what they mean for each command.
class TCommandLine
{
public:
    TCommandLine()
    {
        m_parser.setApplicationDescription(Description());
        m_parser.addHelpOption();
        m_parser.addVersionOption();
        m_parser.addPositionalArgument(QStringLiteral("command"),
            tr("info, check, export, import, ramp, diff, fix, apply, find-colour, find-similar, new or "
               "recover"),
            tr("command [arguments]"));
        for (const QCommandLineOption *option : Options())
            m_parser.addOption(*option);
    }

    // False with ErrorText() when the options do not parse.
    bool Parse(const QStringList &arguments) { return m_parser.parse(arguments); }
    QString ErrorText() const { return m_parser.errorText(); }
    // True when --help or --version was given and its text printed: written as every result is, so that
    // a failed write fails the run.
    bool PrintHelpOrVersion() const;
    // Throws a usage error for an option given an empty value: an unset variable, say, must never
    // stand for "all the hues" or a save in place.
    void RequireValues() const;

    QString Command() const { return m_parser.positionalArguments().value(0); }
    // Only the swatch sheet draws text, which needs a QGuiApplication.
    bool DrawsText() const
    {
        return Command() == QLatin1String("export") && m_parser.value(m_format) == "sheet";
    }

    int Run() const;
    // What the command does, in words for "Not enough memory to <work>".
    QString Work() const;

private:
    // The command's operands; throws the usage error when there are not exactly `count`.
    QStringList Operands(int count, const char *usage) const;
    // Every option of every command.
    std::array<const QCommandLineOption *, 20> Options() const
    {
        return {&m_json, &m_format, &m_hues, &m_output, &m_at, &m_base, &m_dark, &m_light, &m_shift, &m_name,
            &m_fit, &m_grow, &m_kinds, &m_evenLightness, &m_matchLightness, &m_reverse, &m_top, &m_hue,
            &m_sheet, &m_discard};
    }
    // Throws a usage error for an option that the command does not take.
    void AllowOnly(std::initializer_list<const QCommandLineOption *> allowed) const;
    // The -o file, "" when there is none.
    QString Output() const { return m_parser.value(m_output); }
    void Print(const QStringList &lines, const QByteArray &json) const;

    int Info() const;
    int Check() const;
    int Diff() const;
    int Export() const;
    int Import() const;
    int Ramp() const;
    // The value of a number option, or fallback when it is not given; throws a usage error for one that
    // is not a number.
    long double NumberOption(const QCommandLineOption &option, long double fallback) const;
    int New() const;
    int Fix() const;
    int Apply() const;
    // The hues apply colours the picture with: --hue's one, or --sheet's range.
    QList<THueValue> ApplyHues(const THueTable &table, const QString &file, const char *usage) const;
    // What the commands are called, what they do and what "Not enough memory to" says of them.
    struct TCommand
    {
        const char *name;
        int (TCommandLine::*run)() const;
        const char *work; // %1 and %2 are the operands
    };
    static const std::array<TCommand, 12> &Commands();
    int FindColorCommand() const;
    int FindSimilarCommand() const;
    int Recover() const;
    // Throws, before a command touches anything, when a save of a file it names was interrupted.
    void RequireNoInterruptedSave() const;
    // The --top count, 10 when it is not given.
    int Top() const;
    // The export format that -o's name and --format agree on; throws a usage error when they
    // contradict or neither names one.
    TPaletteFormat ExportFormat(const QString &target, const char *usage) const;

    QCommandLineParser m_parser;
    QCommandLineOption m_json {QStringLiteral("json"), tr("Results as JSON (info, check, diff, ramp).")};
    QCommandLineOption m_format {
        QStringLiteral("format"), tr("Export format: gpl, pal, hex, png or sheet."), tr("format")};
    QCommandLineOption m_hues {QStringLiteral("hues"),
        tr("Export hues A to B only (both included); new: the number of hues."), tr("A-B")};
    QCommandLineOption m_output {{QStringLiteral("o"), QStringLiteral("output")},
        tr("Output file; - is stdout for the text formats."), tr("file")};
    QCommandLineOption m_at {QStringLiteral("at"),
        tr("Import onto the hues from this one on; the hue a ramp goes into."), tr("hue")};
    QCommandLineOption m_base {
        QStringLiteral("base"), tr("The ramp's base colour: #RRGGBB or a colour word."), tr("colour")};
    QCommandLineOption m_dark {
        QStringLiteral("dark"), tr("OKLab lightness of the ramp's dark end (default 0.15)."), tr("L")};
    QCommandLineOption m_light {
        QStringLiteral("light"), tr("OKLab lightness of the ramp's light end (default 0.95)."), tr("L")};
    QCommandLineOption m_shift {
        QStringLiteral("shift"), tr("Degrees the ramp's hue turns at each end (default 20)."), tr("deg")};
    QCommandLineOption m_name {
        QStringLiteral("name"), tr("The name of the hue the ramp goes into."), tr("name")};
    QCommandLineOption m_fit {QStringLiteral("fit"),
        tr("How import fits a palette that is not whole hues: ramps, stretch or place."), tr("fit")};
    QCommandLineOption m_grow {
        QStringLiteral("grow"), tr("Import: append the blocks the palette needs past the table's end.")};
    QCommandLineOption m_kinds {QStringLiteral("kinds"),
        tr("The problems check looks for: bytes-after-last-block, bit-15, name-without-nul, collapsed, "
           "reversed, jump, near-copy (default all)."),
        tr("kind,...")};
    QCommandLineOption m_evenLightness {QStringLiteral("even-lightness"),
        tr("Fix: the nearest colours whose lightness runs strictly one way, the ends kept.")};
    QCommandLineOption m_matchLightness {QStringLiteral("match-lightness"),
        tr("Fix: take this hue's lightness at every index, keeping hue and chroma."), tr("hue")};
    QCommandLineOption m_reverse {QStringLiteral("reverse"), tr("Fix: reverse the order of the colours.")};
    QCommandLineOption m_hue {
        QStringLiteral("hue"), tr("Apply: the hue the picture is coloured by."), tr("N")};
    QCommandLineOption m_sheet {
        QStringLiteral("sheet"), tr("Apply: the picture coloured by every hue of --hues, side by side.")};
    QCommandLineOption m_discard {QStringLiteral("discard"),
        tr("Recover: keep the file as it is, and remove the copy of its contents from before the save.")};
    QCommandLineOption m_top {
        QStringLiteral("top"), tr("How many hues find-colour and find-similar list (default 10)."), tr("K")};
};

TintError UsageError(const QString &message)
{
    return TintError(message + QLatin1Char('\n') + tr("Try 'tintbench-cli --help'."));
}

// The error for a command called the wrong way, with the form it takes.
TintError CommandUsage(const char *usage)
{
    return UsageError(tr("usage: tintbench-cli %1").arg(QLatin1String(usage)));
}

// What a command prints: a write that fails (a full disk, say) fails the command with the reason every
// file write gives, so that a script never takes a cut-off result for a whole one.
void WriteStdout(QByteArrayView bytes)
{
    QFile out;
    OpenStdout(out);
    WriteAll(out, bytes, StdoutFailure);
}

qint64 ParseHueNumber(const QString &text, const QString &option)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 0)
        throw UsageError(tr("%1 takes a hue number, not \"%2\"").arg(option, text));
    return n;
}

// A hue number of a range: digits alone, so that "-1" and "3-" are not taken for ranges.
std::optional<qint64> HueDigits(const QString &text)
{
    const bool digits = !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return digits && ok ? std::optional(n) : std::nullopt;
}

// The error for a hue past the end of file's table of hueCount hues, named as given: "--hue 32".
TintError PastTheEnd(const QString &given, const QString &file, qint64 hueCount)
{
    if (hueCount == 0)
        return UsageError(tr("%1: %2 holds no hues").arg(given, file));
    return UsageError(tr("%1 is not one of the %2 hues 0-%3").arg(given).arg(hueCount).arg(hueCount - 1));
}

// "A-B" or "A", inside file's table of hueCount hues; all of them when --hues is not given (an empty
// value never gets here).
TRun ParseHueRange(const QString &text, const QString &file, qint64 hueCount)
{
    if (text.isEmpty())
        return {0, hueCount - 1};
    const QStringList ends = text.split(QLatin1Char('-'));
    const std::optional<qint64> first = HueDigits(ends.constFirst());
    const std::optional<qint64> last = HueDigits(ends.constLast());
    if (ends.size() > 2 || !first || !last)
        throw UsageError(tr("--hues takes A or A-B with hue numbers from 0, not \"%1\"").arg(text));
    const TRun run {*first, *last};
    if (hueCount == 0)
        throw PastTheEnd(tr("--hues %1").arg(text), file, hueCount);
    if (run.first > run.last || run.last >= hueCount)
        throw UsageError(
            tr("--hues %1 is not a range of the %2 hues 0-%3").arg(text).arg(hueCount).arg(hueCount - 1));
    return run;
}

QStringList TCommandLine::Operands(int count, const char *usage) const
{
    const QStringList operands = m_parser.positionalArguments().mid(1);
    if (operands.size() != count)
        throw CommandUsage(usage);
    return operands;
}

void TCommandLine::AllowOnly(std::initializer_list<const QCommandLineOption *> allowed) const
{
    for (const QCommandLineOption *option : Options()) {
        const bool isAllowed = std::find(allowed.begin(), allowed.end(), option) != allowed.end();
        if (!isAllowed && m_parser.isSet(*option))
            throw UsageError(tr("%1 does not take --%2").arg(Command(), option->names().constLast()));
    }
}

void TCommandLine::RequireValues() const
{
    for (const QCommandLineOption *option : Options()) {
        const QString name = option->names().constFirst();
        const bool empty = !option->valueName().isEmpty() && m_parser.values(*option).contains(QString());
        if (empty)
            throw UsageError(
                tr("%1 takes %2, and was given an empty one")
                    .arg(name.size() == 1 ? QLatin1Char('-') + name : QStringLiteral("--") + name,
                        option == &m_output ? tr("a file name") : tr("a value")));
    }
}

bool TCommandLine::PrintHelpOrVersion() const
{
    if (m_parser.isSet(QStringLiteral("help")))
        WriteStdout(m_parser.helpText().toLocal8Bit());
    else if (m_parser.isSet(QStringLiteral("version")))
        WriteStdout(QStringLiteral("%1 %2\n")
                        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
                        .toLocal8Bit());
    else
        return false;
    return true;
}

void TCommandLine::Print(const QStringList &lines, const QByteArray &json) const
{
    if (m_parser.isSet(m_json)) {
        WriteStdout(json);
        return;
    }
    QByteArray out;
    for (const QString &line : lines)
        out += EscapeControls(line).toUtf8() + '\n';
    WriteStdout(out);
}

int TCommandLine::Info() const
{
    AllowOnly({&m_json});
    const THueFileInfo info = InspectHueFile(Operands(1, "info FILE [--json]").constFirst());
    Print(InfoLines(info), InfoJson(info));
    return Success;
}

int TCommandLine::Check() const
{
    AllowOnly({&m_json, &m_kinds});
    const QString file = Operands(1, "check FILE [--kinds KIND,...] [--json]").constFirst();
    const std::optional<TCheckKinds> kinds
        = m_parser.isSet(m_kinds) ? CheckKindsOf(m_parser.value(m_kinds)) : std::optional(TCheckKinds {});
    if (!kinds)
        throw UsageError(
            tr("--kinds takes bytes-after-last-block, bit-15, name-without-nul, collapsed, reversed, "
               "jump or near-copy, separated by commas, not \"%1\"")
                .arg(m_parser.value(m_kinds)));
    // The file's own problems alone are found reading it a run of blocks at a time; the ramps need the
    // whole table.
    if (kinds->ramps == 0) {
        const THueFileInfo info = InspectHueFile(file);
        Print(CheckLines(info, *kinds, {}), CheckJson(info, *kinds, {}));
        return CheckLines(info, *kinds, {}).isEmpty() ? Success : Differs;
    }
    THueTable table;
    table.Load(file);
    const THueFileInfo info = InspectHueTable(table, file);
    THueChecker checker(kinds->ramps);
    checker.CheckAll(table);
    const std::vector<THueProblem> problems = checker.Problems();
    const QStringList lines = CheckLines(info, *kinds, problems);
    Print(lines, CheckJson(info, *kinds, problems));
    return lines.isEmpty() ? Success : Differs;
}

int TCommandLine::Diff() const
{
    AllowOnly({&m_json});
    const QStringList files = Operands(2, "diff A B [--json]");
    const THueFileDiff diff = DiffHueFiles(files[0], files[1]);
    Print(DiffLines(diff), DiffJson(diff));
    return diff.Equal() ? Success : Differs;
}

int TCommandLine::Export() const
{
    AllowOnly({&m_format, &m_hues, &m_output});
    const char *usage = "export FILE [--format gpl|pal|hex|png|sheet] [--hues A-B] -o OUT";
    const QString file = Operands(1, usage).constFirst();
    const QString target = Output();
    if (target.isEmpty())
        throw CommandUsage(usage);
    const TPaletteFormat format = ExportFormat(target, usage);
    // The palette never replaces the hue file it is made from.
    if (target != QLatin1String("-"))
        RequireOtherFile(target, file, CreateFailure(target));
    THueTable table;
    table.Load(file);
    if (table.HueCount() == 0)
        throw TintError(tr("%1 holds no hues to export").arg(file));
    const TRun hues = ParseHueRange(m_parser.value(m_hues), file, table.HueCount());
    const QString title = QFileInfo(file).completeBaseName();
    if (target != QLatin1String("-")) {
        SavePalette(target, format, table, hues.first, hues.Count(), title);
        return Success;
    }
    if (format == TPaletteFormat::Png || format == TPaletteFormat::Sheet)
        throw UsageError(
            tr("-o - writes the text formats only; give a file for %1").arg(m_parser.value(m_format)));
    QFile out;
    OpenStdout(out);
    WritePalette(out, tr("stdout"), format, table, hues.first, hues.Count(), title);
    return Success;
}

TPaletteFormat TCommandLine::ExportFormat(const QString &target, const char *usage) const
{
    std::optional<TPaletteFormat> given;
    if (m_parser.isSet(m_format)) {
        given = PaletteFormatOfKey(m_parser.value(m_format));
        if (!given)
            throw CommandUsage(usage);
    }
    const std::optional<TPaletteFormat> named = ExportFormatOfPath(target, given);
    if (named && given && *named != *given) {
        throw UsageError(
            tr("--format %1 contradicts the suffix of %2, which names %3")
                .arg(m_parser.value(m_format), target, QLatin1String(PaletteFormatInfo(*named).key)));
    }
    if (!named && !given)
        throw UsageError(
            tr("cannot tell the format of %1: give --format or a name ending in .gpl, .pal, .hex or .png")
                .arg(target));
    return named ? *named : *given;
}

int TCommandLine::Import() const
{
    AllowOnly({&m_at, &m_fit, &m_grow, &m_output});
    const char *usage = "import FILE IN --at HUE [--fit ramps|stretch|place] [--grow] [-o OUT]";
    const QStringList files = Operands(2, usage);
    if (!m_parser.isSet(m_at))
        throw CommandUsage(usage);
    const qint64 at = ParseHueNumber(m_parser.value(m_at), QStringLiteral("--at"));
    TImportOptions options;
    options.Grow = m_parser.isSet(m_grow);
    if (m_parser.isSet(m_fit)) {
        options.Fit = PaletteFitOfKey(m_parser.value(m_fit));
        if (!options.Fit)
            throw UsageError(
                tr("--fit takes ramps, stretch or place, not \"%1\"").arg(m_parser.value(m_fit)));
    }
    const TPaletteImport import = ImportPaletteIntoHueFile(files[0], files[1], at, Output(), options);
    Print({ImportSummary(import, at)}, {});
    return Success;
}

long double TCommandLine::NumberOption(const QCommandLineOption &option, long double fallback) const
{
    if (!m_parser.isSet(option))
        return fallback;
    // from_chars reads the number whatever the locale, and as the long double that the core uses, so
    // that --dark 0.15 is exactly the default.
    const QByteArray text = m_parser.value(option).toUtf8();
    long double value = 0;
    const auto [end, error] = std::from_chars(text.cbegin(), text.cend(), value);
    if (error != std::errc() || end != text.cend())
        throw UsageError(
            tr("--%1 takes a number, not \"%2\"").arg(option.names().constFirst(), m_parser.value(option)));
    return value;
}

int TCommandLine::Ramp() const
{
    AllowOnly({&m_at, &m_base, &m_dark, &m_light, &m_shift, &m_name, &m_output, &m_json});
    const char *usage = "ramp FILE --at HUE --base COLOUR [--dark L] [--light L] [--shift DEG] [--name NAME] "
                        "[-o OUT] [--json]";
    const QString file = Operands(1, usage).constFirst();
    if (!m_parser.isSet(m_at) || !m_parser.isSet(m_base))
        throw CommandUsage(usage);
    TRampRequest request;
    request.hue = ParseHueNumber(m_parser.value(m_at), QStringLiteral("--at"));
    const std::optional<Color15> base = ColorOfText(m_parser.value(m_base));
    if (!base)
        throw UsageError(tr("--base takes #RRGGBB or a colour word such as 0x7C00, not \"%1\"")
                             .arg(m_parser.value(m_base)));
    request.base = *base;
    const TRampSettings defaults;
    request.settings = {NumberOption(m_dark, defaults.dark), NumberOption(m_light, defaults.light),
        NumberOption(m_shift, defaults.shift)};
    if (m_parser.isSet(m_name))
        request.name = m_parser.value(m_name);
    const TRampResult ramp = MakeRampInHueFile(file, request, Output());
    Print(RampLines(ramp, request.hue), RampJson(ramp, request.hue));
    return Success;
}

int TCommandLine::New() const
{
    AllowOnly({&m_hues});
    const char *usage = "new OUT --hues N";
    const QString out = Operands(1, usage).constFirst();
    if (!m_parser.isSet(m_hues))
        throw CommandUsage(usage);
    const QString text = m_parser.value(m_hues);
    bool ok = false;
    const qint64 hues = text.toLongLong(&ok);
    if (!ok || hues < 1 || hues > MostHues)
        throw UsageError(
            tr("--hues takes a number of hues from 1 to %1, not \"%2\"").arg(MostHues).arg(text));
    const qint64 blocks = (hues + HuesPerBlock - 1) / HuesPerBlock;
    CreateBlankHueFile(out, blocks);
    // Plain numbers, for scripts, as every command prints them.
    const QString size = blocks == 1 ? tr("%1 hues in 1 block").arg(HuesPerBlock)
                                     : tr("%1 hues in %2 blocks").arg(blocks * HuesPerBlock).arg(blocks);
    Print({size}, {});
    return Success;
}

int TCommandLine::Fix() const
{
    AllowOnly({&m_hues, &m_evenLightness, &m_matchLightness, &m_reverse, &m_output});
    const char *usage = "fix FILE --hues A-B --even-lightness | --match-lightness HUE | --reverse [-o OUT]";
    const QString file = Operands(1, usage).constFirst();
    const int fixes = int(m_parser.isSet(m_evenLightness)) + int(m_parser.isSet(m_matchLightness))
        + int(m_parser.isSet(m_reverse));
    if (fixes != 1 || !m_parser.isSet(m_hues))
        throw CommandUsage(usage);
    const QString target = Output();
    THueTable table;
    table.Load(file);
    const TRun hues = ParseHueRange(m_parser.value(m_hues), file, table.HueCount());
    TRampFix fix = m_parser.isSet(m_reverse) ? TRampFix::Reverse : TRampFix::EvenLightness;
    qint64 reference = -1;
    if (m_parser.isSet(m_matchLightness)) {
        fix = TRampFix::MatchLightness;
        reference = ParseHueNumber(m_parser.value(m_matchLightness), QStringLiteral("--match-lightness"));
        if (reference >= table.HueCount())
            throw PastTheEnd(tr("--match-lightness %1").arg(reference), file, table.HueCount());
    }
    const qint64 changed = FixHues(table, hues.first, hues.last, fix, reference);
    table.Save(target.isEmpty() ? file : target);
    Print({tr("%1 of %2 hues changed").arg(changed).arg(hues.Count())}, {});
    return Success;
}

QList<THueValue> TCommandLine::ApplyHues(const THueTable &table, const QString &file, const char *usage) const
{
    if (m_parser.isSet(m_sheet)) {
        if (m_parser.isSet(m_hue))
            throw CommandUsage(usage);
        if (table.HueCount() == 0)
            throw TintError(tr("%1 holds no hues to colour the picture with").arg(file));
        const TRun run = ParseHueRange(m_parser.value(m_hues), file, table.HueCount());
        return ReadHueValues(table, run.first, run.Count());
    }
    if (!m_parser.isSet(m_hue) || m_parser.isSet(m_hues))
        throw CommandUsage(usage);
    const qint64 hue = ParseHueNumber(m_parser.value(m_hue), QStringLiteral("--hue"));
    if (hue >= table.HueCount())
        throw PastTheEnd(tr("--hue %1").arg(hue), file, table.HueCount());
    return ReadHueValues(table, hue, 1);
}

int TCommandLine::Apply() const
{
    AllowOnly({&m_hue, &m_sheet, &m_hues, &m_output});
    const char *usage = "apply FILE --hue N | --sheet [--hues A-B] PICTURE -o OUT.png";
    const QStringList files = Operands(2, usage);
    const QString target = Output();
    if (target.isEmpty())
        throw CommandUsage(usage);
    if (target == QLatin1String("-"))
        throw UsageError(tr("apply writes a PNG file, not stdout: give a file name to -o, not -"));
    // The coloured picture never replaces the hue file or the picture it is made from.
    RequireOtherFile(target, files[0], CreateFailure(target));
    RequireOtherFile(target, files[1], CreateFailure(target));
    THueTable table;
    table.Load(files[0]);
    const QList<THueValue> hues = ApplyHues(table, files[0], usage);
    SavePicturePng(ColoredPicture(ReadPicture(files[1]), hues), target);
    return Success;
}

int TCommandLine::Top() const
{
    if (!m_parser.isSet(m_top))
        return 10;
    bool ok = false;
    const int top = m_parser.value(m_top).toInt(&ok);
    if (!ok || top < 1)
        throw UsageError(tr("--top takes a number of hues from 1 on, not \"%1\"").arg(m_parser.value(m_top)));
    return top;
}

int TCommandLine::FindColorCommand() const
{
    AllowOnly({&m_top, &m_json});
    const QStringList operands = Operands(2, "find-colour FILE COLOUR [--top K] [--json]");
    const std::optional<Color15> color = ColorOfText(operands[1]);
    if (!color)
        throw UsageError(
            tr("find-colour takes #RRGGBB or a colour word such as 0x7C00, not \"%1\"").arg(operands[1]));
    const int top = Top();
    THueTable table;
    table.Load(operands[0]);
    const std::vector<TColorMatch> matches = FindColor(table, *color, top);
    Print(ColorMatchLines(matches), ColorMatchJson(*color, matches));
    return Success;
}

int TCommandLine::FindSimilarCommand() const
{
    AllowOnly({&m_top, &m_json});
    const QStringList operands = Operands(2, "find-similar FILE HUE [--top K] [--json]");
    const qint64 hue = ParseHueNumber(operands[1], QStringLiteral("find-similar"));
    const int top = Top();
    THueTable table;
    table.Load(operands[0]);
    if (hue >= table.HueCount())
        throw PastTheEnd(tr("hue %1").arg(hue), operands[0], table.HueCount());
    const std::vector<TSimilarHue> similar = FindSimilar(table, hue, top);
    Print(SimilarHueLines(similar), SimilarHueJson(hue, similar));
    return Success;
}

const std::array<TCommandLine::TCommand, 12> &TCommandLine::Commands()
{
    static constexpr std::array<TCommand, 12> commands {{
        {"info", &TCommandLine::Info, QT_TRANSLATE_NOOP("TintCli", "inspect %1")},
        {"check", &TCommandLine::Check, QT_TRANSLATE_NOOP("TintCli", "check %1")},
        {"diff", &TCommandLine::Diff, QT_TRANSLATE_NOOP("TintCli", "compare %1 with %2")},
        {"export", &TCommandLine::Export, QT_TRANSLATE_NOOP("TintCli", "export the hues of %1")},
        {"import", &TCommandLine::Import, QT_TRANSLATE_NOOP("TintCli", "import %2 into %1")},
        {"ramp", &TCommandLine::Ramp, QT_TRANSLATE_NOOP("TintCli", "make a ramp in %1")},
        {"new", &TCommandLine::New, QT_TRANSLATE_NOOP("TintCli", "create %1")},
        {"fix", &TCommandLine::Fix, QT_TRANSLATE_NOOP("TintCli", "fix the hues of %1")},
        {"apply", &TCommandLine::Apply,
            QT_TRANSLATE_NOOP("TintCli", "colour the picture %2 with the hues of %1")},
        {"find-colour", &TCommandLine::FindColorCommand, QT_TRANSLATE_NOOP("TintCli", "search %1")},
        {"find-similar", &TCommandLine::FindSimilarCommand, QT_TRANSLATE_NOOP("TintCli", "search %1")},
        {"recover", &TCommandLine::Recover, QT_TRANSLATE_NOOP("TintCli", "recover %1")},
    }};
    return commands;
}

int TCommandLine::Recover() const
{
    AllowOnly({&m_discard});
    const QString file = Operands(1, "recover FILE [--discard]").constFirst();
    const std::optional<TInterruptedSave> save = FindInterruptedSave(file);
    if (!save)
        throw TintError(tr("Cannot recover %1: no interrupted save of it is on record").arg(file));
    if (m_parser.isSet(m_discard)) {
        DiscardInterruptedSave(*save);
        Print({tr("%1 is kept as it is; the copy of its contents before the interrupted save is removed")
                      .arg(file)},
            {});
        return Success;
    }
    RestoreInterruptedSave(*save);
    Print({tr("%1 holds its contents from before the interrupted save again").arg(file)}, {});
    return Success;
}

// Every operand and the -o file: an operand that is no file (a colour, a hue) has no record either,
// and a look-up costs a stat and one small read.
void TCommandLine::RequireNoInterruptedSave() const
{
    QStringList files = m_parser.positionalArguments().mid(1);
    if (m_parser.isSet(m_output))
        files << m_parser.value(m_output);
    for (const QString &file : std::as_const(files)) {
        const std::optional<TInterruptedSave> save = FindInterruptedSave(file);
        if (!save)
            continue;
        if (save->Fate == TInterruptedSave::TFate::InProgress)
            throw TintError(InterruptedSaveMessage(*save));
        const QString way = save->Fate == TInterruptedSave::TFate::Interrupted
            ? tr("Run 'tintbench-cli recover %1' to put them back, or 'tintbench-cli recover %1 --discard' "
                 "to keep the file as it is and remove the copy.")
            : tr("Run 'tintbench-cli recover %1 --discard' to remove the copy.");
        throw TintError(InterruptedSaveMessage(*save) + QLatin1Char('\n') + way.arg(file));
    }
}

int TCommandLine::Run() const
{
    const QString command = Command();
    // recover is the one command that works on a file whose save was interrupted.
    if (command != QLatin1String("recover"))
        RequireNoInterruptedSave();
    for (const TCommand &known : Commands()) {
        if (command == QLatin1String(known.name))
            return (this->*known.run)();
    }
    throw UsageError(command.isEmpty() ? tr("no command given") : tr("unknown command \"%1\"").arg(command));
}

QString TCommandLine::Work() const
{
    const QStringList operands = m_parser.positionalArguments().mid(1);
    for (const TCommand &known : Commands()) {
        if (Command() == QLatin1String(known.name)) {
            const QString work = tr(known.work);
            return work.contains(QLatin1String("%2")) ? work.arg(operands.value(0), operands.value(1))
                                                      : work.arg(operands.value(0));
        }
    }
    return tr("run tintbench-cli");
}

// Messages name files and quote palette lines: controls and raw bytes in them are shown escaped.
void PrintError(const QString &message)
{
    QTextStream(stderr) << "tintbench-cli: " << EscapeControls(message, TLineBreaks::Keep) << '\n';
}

// A plain core application, or for the commands that draw text a GUI one on the offscreen platform,
// so that no command ever needs a display.
std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char **argv)
{
    TCommandLine probe;
    probe.Parse(ArgumentsFromNative(argc, argv));
    if (!probe.DrawsText())
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    IgnoreFileSizeSignal();
    QCoreApplication::setApplicationName(QStringLiteral("tintbench-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TINT_VERSION));
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    InstallTranslations(*app);
    TCommandLine commandLine;
    // From argv as the application left it: it takes away the options that are Qt's own.
    if (!commandLine.Parse(ArgumentsFromNative(argc, argv))) {
        PrintError(UsageError(commandLine.ErrorText()).message());
        return Failure;
    }
    // The one place that catches: every error of a command ends it with its message, and so does
    // running out of memory, on this thread or on a worker's, whose exceptions come back here.
    try {
        if (commandLine.PrintHelpOrVersion())
            return Success;
        commandLine.RequireValues();
        return commandLine.Run();
    } catch (const TintError &e) {
        PrintError(e.message());
    } catch (const std::bad_alloc &) {
        PrintError(OutOfMemory(commandLine.Work()).message());
    }
    return Failure;
}
