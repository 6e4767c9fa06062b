/*
 * Runs each tintbench-cli command as a function that checks its options and operands through
 * TCliOptions, does the work with the table, analysis and exchange functions, and prints through
 * Print or WriteStdout. CliCommands holds the one table of commands: name, runner, usage form,
 * help text, the words for an out-of-memory message, and whether interrupted saves are accepted.
 * RunCli is the dispatcher: help or version first, then the empty-value check, then the
 * interrupted-save guard, then the command found by FindCommand. Runners return Success or Differs
 * and throw TintError for every failure, usage errors included.
 */
#include "CliCommands.h"

#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "analysis/RampFixes.h"
#include "base/TextEscape.h"
#include "colour/ColorText.h"
#include "exchange/HueRamp.h"
#include "exchange/PaletteExchange.h"
#include "exchange/PictureFile.h"
#include "fileio/FileChecks.h"
#include "fileio/InterruptedSave.h"
#include "huefile/HueTable.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tint {

namespace {

// The failure message that WriteAll is given for standard output, worded as a file's failure with
// "stdout" in the file name's place; its first parameter is not used.
QString StdoutFailure(qint64, const QString &reason)
{
    return TCliText::tr("Cannot write file %1: %2").arg(TCliText::tr("stdout"), reason);
}

// Standard output as a device that writes straight to its descriptor, past stdio's buffer: every
// write is seen by the one write loop as it happens, and fails with the system's reason.
void OpenStdout(QFile &out)
{
    // DontCloseHandle leaves descriptor 1 open when the QFile goes, so each call can open a new
    // QFile on the same descriptor and later writes still reach it.
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

// The lines, or with --json the JSON object.
void Print(const TCliOptions &cli, const QStringList &lines, const QByteArray &json)
{
    // Commands that pass an empty JSON (import, new, fix, recover) do not allow --json, so
    // AllowOnly has already thrown before --json could pick it; they always print their lines.
    WriteStdout(cli.IsSet(TCliOption::Json) ? json : LinesText(lines));
}

// From here on the threads that allocate share the malloc arenas there are and make no more: each
// new one reserves 64 MB of address space for the rest of the run, which an address-space limit
// (ulimit -v) counts, while the report's workers allocate little. The check before it keeps the
// arenas its own workers made, which its allocations need to run side by side.
void KeepTheMallocArenas()
{
#ifdef __GLIBC__
    // The cap holds only in glibc builds; elsewhere this function does nothing.
    mallopt(M_ARENA_MAX, 1);
#endif
}

int Info(const TCliOptions &cli, const char *usage)
{
    // AllowOnly and Operands run before any file is opened, so a wrong option or operand count
    // fails with nothing read; Operands(1) throws the usage form unless there is exactly one
    // operand.
    cli.AllowOnly({TCliOption::Json});
    const THueFileInfo info = InspectHueFile(cli.Operands(1, usage).constFirst());
    Print(cli, InfoLines(info), InfoJson(info));
    return Success;
}

int Check(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Json, TCliOption::Kinds});
    const QString file = cli.Operands(1, usage).constFirst();
    // Without --kinds, a value-initialised TCheckKinds is used; CheckKindsOf gives nullopt for
    // text it does not take, which becomes the usage error below.
    const std::optional<TCheckKinds> kinds = cli.IsSet(TCliOption::Kinds)
        ? CheckKindsOf(cli.Value(TCliOption::Kinds))
        : std::optional(TCheckKinds {});
    if (!kinds)
        throw UsageError(
            TCliText::tr("--kinds takes bytes-after-last-block, bit-15, name-without-nul, collapsed, "
                         "reversed, jump or near-copy, separated by commas, not \"%1\"")
                .arg(cli.Value(TCliOption::Kinds)));
    const bool json = cli.IsSet(TCliOption::Json);
    // The file's own problems alone are found reading it a run of blocks at a time; the ramps need the
    // whole table. Either way the report is written as it is made.
    if (kinds->ramps == 0)
        return WriteCheck(InspectHueFile(file), *kinds, nullptr, json, WriteStdout) ? Differs : Success;
    THueTable table;
    table.Load(file);
    const THueFileInfo info = InspectHueTable(table, file);
    // The checker is built for just the ramp kinds asked for, with no rechecks, and checks every
    // hue of the loaded table before anything is written.
    THueChecker checker(kinds->ramps, TRechecks::None);
    checker.CheckAll(table);
    // The call comes after CheckAll and before WriteCheck, which is the order the comment on
    // KeepTheMallocArenas rests on.
    KeepTheMallocArenas();
    return WriteCheck(info, *kinds, &checker, json, WriteStdout) ? Differs : Success;
}

int Diff(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Json});
    const QStringList files = cli.Operands(2, usage);
    // The report is printed whether or not the files match; only the exit status tells the two
    // apart.
    const THueFileDiff diff = DiffHueFiles(files[0], files[1]);
    Print(cli, DiffLines(diff), DiffJson(diff));
    return diff.Equal() ? Success : Differs;
}

// The export format that -o's name and --format agree on; throws a usage error when they contradict
// or neither names one.
TPaletteFormat ExportFormat(const TCliOptions &cli, const QString &target, const char *usage)
{
    std::optional<TPaletteFormat> given;
    if (cli.IsSet(TCliOption::Format)) {
        // An unknown --format key is answered with the command's usage form rather than a message
        // of its own.
        given = PaletteFormatOfKey(cli.Value(TCliOption::Format));
        if (!given)
            throw CommandUsage(usage);
    }
    const std::optional<TPaletteFormat> named = ExportFormatOfPath(target, given);
    // A suffix and --format that name the same format are accepted; only a disagreement is
    // refused, and its message shows the key of the format that the suffix names.
    if (named && given && *named != *given) {
        throw UsageError(
            TCliText::tr("--format %1 contradicts the suffix of %2, which names %3")
                .arg(cli.Value(TCliOption::Format), target, QLatin1String(PaletteFormatInfo(*named).key)));
    }
    if (!named && !given)
        throw UsageError(TCliText::tr(
            "cannot tell the format of %1: give --format or a name ending in .gpl, .pal, .hex or .png")
                             .arg(target));
    // By here at least one is set, and when both are they are equal, so either choice gives the
    // same format.
    return named ? *named : *given;
}

int Export(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Format, TCliOption::Hues, TCliOption::Output});
    const QString file = cli.Operands(1, usage).constFirst();
    const QString target = cli.Output();
    // An empty Output means -o was not given: RunCli's RequireValues has already refused -o with
    // an empty name.
    if (target.isEmpty())
        throw CommandUsage(usage);
    const TPaletteFormat format = ExportFormat(cli, target, usage);
    // The palette never replaces the hue file it is made from.
    if (target != QLatin1String("-"))
        RequireOtherFile(target, file, CreateFailure(target));
    THueTable table;
    table.Load(file);
    // Refused here because ParseHueRange with no --hues would return the empty run 0 to -1 for a
    // table of no hues.
    if (table.HueCount() == 0)
        throw TintError(TCliText::tr("%1 holds no hues to export").arg(file));
    // Without --hues, Value is empty and the range is the whole table, for example 0-15 for 16
    // hues.
    const TRun hues = ParseHueRange(cli.Value(TCliOption::Hues), file, table.HueCount());
    // The palette's title is the file name without its folder or last suffix: "art/ship.hues.mul"
    // gives "ship.hues".
    const QString title = QFileInfo(file).completeBaseName();
    if (target != QLatin1String("-")) {
        SavePalette(target, format, table, hues.first, hues.Count(), title);
        return Success;
    }
    // The two picture formats are refused for "-" only here, after the table is loaded, since the
    // checks above allow "-".
    if (format == TPaletteFormat::Png || format == TPaletteFormat::Sheet)
        throw UsageError(TCliText::tr("-o - writes the text formats only; give a file for %1")
                             .arg(cli.Value(TCliOption::Format)));
    QFile out;
    OpenStdout(out);
    // The palette goes straight through the unbuffered descriptor, so a failed write fails the
    // command with the system's reason.
    WritePalette(out, TCliText::tr("stdout"), format, table, hues.first, hues.Count(), title);
    return Success;
}

int Import(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::At, TCliOption::Fit, TCliOption::Grow, TCliOption::Output});
    const QStringList files = cli.Operands(2, usage);
    // --at is required even though the option parser treats it as optional; missing, it gets the
    // usage form.
    if (!cli.IsSet(TCliOption::At))
        throw CommandUsage(usage);
    // ParseHueNumber refuses negatives and text that is not a number; whether the hue lies within
    // the table is left to ImportPaletteIntoHueFile.
    const qint64 at = ParseHueNumber(cli.Value(TCliOption::At), QStringLiteral("--at"));
    TImportOptions options;
    options.Grow = cli.IsSet(TCliOption::Grow);
    if (cli.IsSet(TCliOption::Fit)) {
        options.Fit = PaletteFitOfKey(cli.Value(TCliOption::Fit));
        if (!options.Fit)
            throw UsageError(TCliText::tr("--fit takes ramps, stretch or place, not \"%1\"")
                                 .arg(cli.Value(TCliOption::Fit)));
    }
    // An empty Output is passed as it is; per the help text the import is then saved back to FILE.
    const TPaletteImport import = ImportPaletteIntoHueFile(files[0], files[1], at, cli.Output(), options);
    Print(cli, {ImportSummary(import, at)}, {});
    return Success;
}

int Ramp(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::At, TCliOption::Base, TCliOption::Dark, TCliOption::Light, TCliOption::Shift,
        TCliOption::Name, TCliOption::Output, TCliOption::Json});
    const QString file = cli.Operands(1, usage).constFirst();
    // Both --at and --base are needed; a missing one is answered with the usage form, before the
    // colour is parsed.
    if (!cli.IsSet(TCliOption::At) || !cli.IsSet(TCliOption::Base))
        throw CommandUsage(usage);
    TRampRequest request;
    request.hue = ParseHueNumber(cli.Value(TCliOption::At), QStringLiteral("--at"));
    const std::optional<Color15> base = ColorOfText(cli.Value(TCliOption::Base));
    if (!base)
        throw UsageError(TCliText::tr("--base takes #RRGGBB or a colour word such as 0x7C00, not \"%1\"")
                             .arg(cli.Value(TCliOption::Base)));
    request.base = *base;
    // Each of --dark, --light and --shift that is not given takes the value of a default
    // TRampSettings, in that order of fields.
    const TRampSettings defaults;
    request.settings = {cli.Number(TCliOption::Dark, defaults.dark),
        cli.Number(TCliOption::Light, defaults.light), cli.Number(TCliOption::Shift, defaults.shift)};
    if (cli.IsSet(TCliOption::Name))
        request.name = cli.Value(TCliOption::Name);
    // The ramp is written into hue request.hue of the file and saved to -o, or to the file itself
    // when -o is empty.
    const TRampResult ramp = MakeRampInHueFile(file, request, cli.Output());
    Print(cli, RampLines(ramp, request.hue), RampJson(ramp, request.hue));
    return Success;
}

// Plain numbers, for scripts, as every command prints them.
QString NewTableText(qint64 blocks)
{
    // The block count chooses the plural form of %n and the hue count fills %1, so the numbers
    // stay plain digits.
    return TCliText::tr("%1 hues in %n block(s)", nullptr, int(blocks)).arg(blocks * HuesPerBlock);
}

int New(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Hues});
    const QString out = cli.Operands(1, usage).constFirst();
    if (!cli.IsSet(TCliOption::Hues))
        throw CommandUsage(usage);
    const QString text = cli.Value(TCliOption::Hues);
    bool ok = false;
    const qint64 hues = text.toLongLong(&ok);
    // toLongLong refuses anything that is not a whole number, and the range 1 to MostHues is
    // checked before any file is made.
    if (!ok || hues < 1 || hues > MostHues)
        throw UsageError(
            TCliText::tr("--hues takes a number of hues from 1 to %1, not \"%2\"").arg(MostHues).arg(text));
    // Rounds up to whole blocks: with the 8 hues a block that the help names, --hues 10 gives (10
    // + 7) / 8 = 2 blocks, printed as 16 hues in 2 blocks.
    const qint64 blocks = (hues + HuesPerBlock - 1) / HuesPerBlock;
    CreateBlankHueFile(out, blocks);
    Print(cli, {NewTableText(blocks)}, {});
    return Success;
}

int Fix(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Hues, TCliOption::EvenLightness, TCliOption::MatchLightness,
        TCliOption::Reverse, TCliOption::Output});
    const QString file = cli.Operands(1, usage).constFirst();
    // Counting the three flags makes exactly one fix required: none or two of them give the usage
    // form.
    const int fixes = int(cli.IsSet(TCliOption::EvenLightness)) + int(cli.IsSet(TCliOption::MatchLightness))
        + int(cli.IsSet(TCliOption::Reverse));
    if (fixes != 1 || !cli.IsSet(TCliOption::Hues))
        throw CommandUsage(usage);
    const QString target = cli.Output();
    THueTable table;
    table.Load(file);
    const TRun hues = ParseHueRange(cli.Value(TCliOption::Hues), file, table.HueCount());
    // Reverse when asked, else EvenLightness; MatchLightness, set below, replaces EvenLightness
    // since only one of the three can be set.
    TRampFix fix = cli.IsSet(TCliOption::Reverse) ? TRampFix::Reverse : TRampFix::EvenLightness;
    // -1 is passed as the reference for the two fixes that take none.
    qint64 reference = -1;
    if (cli.IsSet(TCliOption::MatchLightness)) {
        fix = TRampFix::MatchLightness;
        reference
            = ParseHueNumber(cli.Value(TCliOption::MatchLightness), QStringLiteral("--match-lightness"));
        // ParseHueNumber has already refused negatives, so only the top end of the table needs
        // checking here.
        if (reference >= table.HueCount())
            throw PastTheEnd(TCliText::tr("--match-lightness %1").arg(reference), file, table.HueCount());
    }
    const qint64 changed = FixHues(table, hues.first, hues.last, fix, reference);
    // With no -o the fixed table is saved over the file it was loaded from.
    table.Save(target.isEmpty() ? file : target);
    // The plural follows the size of the range given, and %1 is how many of those hues FixHues
    // reports as changed.
    Print(cli, {TCliText::tr("%1 of %n hues changed", nullptr, int(hues.Count())).arg(changed)}, {});
    return Success;
}

// The hues apply colours the picture with: --hue's one, or --sheet's range.
QList<THueValue> ApplyHues(
    const TCliOptions &cli, const THueTable &table, const QString &file, const char *usage)
{
    // --sheet and --hue exclude each other; --hues belongs to --sheet only and is refused without
    // it, below.
    if (cli.IsSet(TCliOption::Sheet)) {
        if (cli.IsSet(TCliOption::Hue))
            throw CommandUsage(usage);
        // Checked before ParseHueRange for the same reason as in Export: an empty table with no
        // --hues would give the empty run 0 to -1.
        if (table.HueCount() == 0)
            throw TintError(TCliText::tr("%1 holds no hues to colour the picture with").arg(file));
        const TRun run = ParseHueRange(cli.Value(TCliOption::Hues), file, table.HueCount());
        return ReadHueValues(table, run.first, run.Count());
    }
    if (!cli.IsSet(TCliOption::Hue) || cli.IsSet(TCliOption::Hues))
        throw CommandUsage(usage);
    const qint64 hue = ParseHueNumber(cli.Value(TCliOption::Hue), QStringLiteral("--hue"));
    if (hue >= table.HueCount())
        throw PastTheEnd(TCliText::tr("--hue %1").arg(hue), file, table.HueCount());
    // A single hue still goes through ReadHueValues, so the picture is coloured from the same kind
    // of list as a sheet of one hue.
    return ReadHueValues(table, hue, 1);
}

int Apply(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Hue, TCliOption::Sheet, TCliOption::Hues, TCliOption::Output});
    const QStringList files = cli.Operands(2, usage);
    const QString target = cli.Output();
    if (target.isEmpty())
        throw CommandUsage(usage);
    // "-" gets its own message here because apply writes only PNG files.
    if (target == QLatin1String("-"))
        throw UsageError(TCliText::tr("apply writes a PNG file, not stdout: give a file name to -o, not -"));
    // The coloured picture never replaces the hue file or the picture it is made from.
    RequireOtherFile(target, files[0], CreateFailure(target));
    RequireOtherFile(target, files[1], CreateFailure(target));
    THueTable table;
    table.Load(files[0]);
    const QList<THueValue> hues = ApplyHues(cli, table, files[0], usage);
    // The picture is read, coloured by the list of hues (one hue, or a sheet of them), and saved
    // as PNG to the -o file.
    SavePicturePng(ColoredPicture(ReadPicture(files[1]), hues), target);
    return Success;
}

int FindColorCommand(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Top, TCliOption::Json});
    const QStringList operands = cli.Operands(2, usage);
    // The second operand is the colour; ColorOfText gives nullopt for text it cannot read, which
    // becomes the message below.
    const std::optional<Color15> color = ColorOfText(operands[1]);
    if (!color)
        throw UsageError(TCliText::tr("find-colour takes #RRGGBB or a colour word such as 0x7C00, not \"%1\"")
                             .arg(operands[1]));
    // --top is checked before the table loads, so a bad value fails without reading the file.
    const int top = cli.Top();
    THueTable table;
    table.Load(operands[0]);
    const std::vector<TColorMatch> matches = FindColor(table, *color, top);
    Print(cli, ColorMatchLines(matches), ColorMatchJson(*color, matches));
    return Success;
}

int FindSimilarCommand(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Top, TCliOption::Json});
    const QStringList operands = cli.Operands(2, usage);
    // The message of a bad hue names the command, since the hue is an operand and not an option.
    const qint64 hue = ParseHueNumber(operands[1], QStringLiteral("find-similar"));
    const int top = cli.Top();
    THueTable table;
    table.Load(operands[0]);
    // The hue can only be checked against the table once it has loaded.
    if (hue >= table.HueCount())
        throw PastTheEnd(TCliText::tr("hue %1").arg(hue), operands[0], table.HueCount());
    const std::vector<TSimilarHue> similar = FindSimilar(table, hue, top);
    Print(cli, SimilarHueLines(similar), SimilarHueJson(hue, similar));
    return Success;
}

int Recover(const TCliOptions &cli, const char *usage)
{
    cli.AllowOnly({TCliOption::Discard});
    const QString file = cli.Operands(1, usage).constFirst();
    // Recover is the only command that runs despite an interrupted save, and it refuses a file
    // that has none on record.
    const std::optional<TInterruptedSave> save = FindInterruptedSave(file);
    if (!save)
        throw TintError(TCliText::tr("Cannot recover %1: no interrupted save of it is on record").arg(file));
    // With --discard the file stays as it is and the record goes; without it the earlier contents
    // are put back.
    if (cli.IsSet(TCliOption::Discard)) {
        DiscardInterruptedSave(*save);
        Print(cli,
            {TCliText::tr(
                "%1 is kept as it is; the copy of its contents before the interrupted save is removed")
                    .arg(file)},
            {});
        return Success;
    }
    RestoreInterruptedSave(*save);
    Print(cli, {TCliText::tr("%1 holds its contents from before the interrupted save again").arg(file)}, {});
    return Success;
}

// Throws, before a command touches anything, when a save of a file it names was interrupted. Every
// operand and the -o file are looked up: an operand that is no file (a colour, a hue) has no record
// either, and a look-up costs a stat and one small read.
void RequireNoInterruptedSave(const TCliOptions &cli)
{
    // AllOperands leaves out the command name, so each remaining operand is looked up whether or
    // not it is a file name.
    QStringList files = cli.AllOperands();
    if (cli.IsSet(TCliOption::Output))
        files << cli.Output();
    for (const QString &file : std::as_const(files)) {
        const std::optional<TInterruptedSave> save = FindInterruptedSave(file);
        if (!save)
            continue;
        // A save that is still in progress gets the bare message, with neither recover hint.
        if (save->Fate == TInterruptedSave::TFate::InProgress)
            throw TintError(InterruptedSaveMessage(*save));
        // An interrupted save offers both ways out; any other fate offers only --discard, and the
        // first record found ends the loop by throwing.
        const QString way = save->Fate == TInterruptedSave::TFate::Interrupted
            ? TCliText::tr(
                "Run 'tintbench-cli recover %1' to put them back, or 'tintbench-cli recover %1 --discard' "
                "to keep the file as it is and remove the copy.")
            : TCliText::tr("Run 'tintbench-cli recover %1 --discard' to remove the copy.");
        throw TintError(InterruptedSaveMessage(*save) + QLatin1Char('\n') + way.arg(file));
    }
}

const TCliCommand *FindCommand(const QString &name)
{
    // Looks the name up in the command table in order; an empty or unknown name gives nullptr,
    // which RunCli turns into a usage error.
    for (const TCliCommand &command : CliCommands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

} // namespace

const std::array<TCliCommand, 12> &CliCommands()
{
    // The table is built once per run, and the 12 of its type must match the header's declaration;
    // help and work are functions, so their texts are translated when called, not when the table
    // is built. The work functions use operands.value(), which gives an empty string for a missing
    // operand, since CliWork passes them unchecked. Of all the entries only recover sets
    // takesInterruptedFiles.
    static constexpr std::array<TCliCommand, 12> commands {{
        {"info", Info, "info FILE [--json]",
            [] {
                return TCliText::tr(
                    "  info FILE [--json]\n"
                    "                 blocks, hues, bytes after the last whole block, hues whose\n"
                    "                 colours use bit 15, names without a NUL\n");
            },
            [](const QStringList &operands) { return TCliText::tr("inspect %1").arg(operands.value(0)); }},
        {"check", Check, "check FILE [--kinds KIND,...] [--json]",
            [] {
                return TCliText::tr(
                    "  check FILE [--kinds KIND,...] [--json]\n"
                    "                 the problems of info and of the ramps (collapsed, reversed,\n"
                    "                 jump, near-copy), one a line; exit status 1 when there are any\n");
            },
            [](const QStringList &operands) { return TCliText::tr("check %1").arg(operands.value(0)); }},
        {"export", Export, "export FILE [--format gpl|pal|hex|png|sheet] [--hues A-B] -o OUT",
            [] {
                return TCliText::tr(
                    "  export FILE [--format gpl|pal|hex|png|sheet] [--hues A-B] -o OUT\n"
                    "                 writes hues to a palette file in the format that OUT's suffix\n"
                    "                 names, or --format for another name (-o - is stdout for gpl,\n"
                    "                 pal and hex)\n");
            },
            [](const QStringList &operands) {
                return TCliText::tr("export the hues of %1").arg(operands.value(0));
            }},
        {"import", Import, "import FILE IN --at HUE [--fit ramps|stretch|place] [--grow] [-o OUT]",
            [] {
                return TCliText::tr(
                    "  import FILE IN --at HUE [--fit ramps|stretch|place] [--grow] [-o OUT]\n"
                    "                 writes the hues of palette IN over FILE's from hue HUE, and saves\n"
                    "                 to OUT or FILE; every other byte stays as it was. --fit makes\n"
                    "                 hues of a palette that is not a whole number of hues of 32: a\n"
                    "                 ramp per colour, runs stretched over hues, or placed 32 a hue;\n"
                    "                 --grow appends the blocks the palette needs past the table's end\n");
            },
            [](const QStringList &operands) {
                return TCliText::tr("import %2 into %1").arg(operands.value(0), operands.value(1));
            }},
        {"ramp", Ramp,
            "ramp FILE --at HUE --base COLOUR [--dark L] [--light L] [--shift DEG] [--name NAME] [-o OUT] "
            "[--json]",
            [] {
                return TCliText::tr(
                    "  ramp FILE --at HUE --base COLOUR [--dark L] [--light L] [--shift DEG]\n"
                    "       [--name NAME] [-o OUT] [--json]\n"
                    "                 makes a 32-colour ramp from COLOUR (#RRGGBB or a colour word\n"
                    "                 such as 0x7C00), snapped to the best 15-bit colours, writes it\n"
                    "                 into hue HUE and saves to OUT or FILE\n");
            },
            [](const QStringList &operands) {
                return TCliText::tr("make a ramp in %1").arg(operands.value(0));
            }},
        {"diff", Diff, "diff A B [--json]",
            [] {
                return TCliText::tr(
                    "  diff A B [--json]\n"
                    "                 the hues and other bytes that differ; exit status 1 when they do\n");
            },
            [](const QStringList &operands) {
                return TCliText::tr("compare %1 with %2").arg(operands.value(0), operands.value(1));
            }},
        {"fix", Fix, "fix FILE --hues A-B --even-lightness | --match-lightness HUE | --reverse [-o OUT]",
            [] {
                return TCliText::tr(
                    "  fix FILE --hues A-B --even-lightness | --match-lightness HUE | --reverse\n"
                    "      [-o OUT]   fixes the ramps of hues A to B and saves to OUT or FILE\n");
            },
            [](const QStringList &operands) {
                return TCliText::tr("fix the hues of %1").arg(operands.value(0));
            }},
        {"apply", Apply, "apply FILE --hue N | --sheet [--hues A-B] PICTURE -o OUT.png",
            [] {
                return TCliText::tr(
                    "  apply FILE --hue N PICTURE -o OUT.png\n"
                    "  apply FILE --sheet [--hues A-B] PICTURE -o OUT.png\n"
                    "                 PICTURE (a raster picture: PNG, JPEG, GIF, BMP, TIFF, WebP, PPM\n"
                    "                 and the like; vector drawings are refused) coloured by hue N,\n"
                    "                 grey level g shown in colour g div 8; --sheet puts the picture\n"
                    "                 coloured by each hue of A-B (default all) side by side, left to\n"
                    "                 right. OUT.png is a file: -o - is refused\n");
            },
            [](const QStringList &operands) {
                return TCliText::tr("colour the picture %2 with the hues of %1")
                    .arg(operands.value(0), operands.value(1));
            }},
        {"find-colour", FindColorCommand, "find-colour FILE COLOUR [--top K] [--json]",
            [] {
                return TCliText::tr(
                    "  find-colour FILE COLOUR [--top K] [--json]\n"
                    "                 the hues holding the colours nearest to COLOUR, best first\n");
            },
            [](const QStringList &operands) { return TCliText::tr("search %1").arg(operands.value(0)); }},
        {"find-similar", FindSimilarCommand, "find-similar FILE HUE [--top K] [--json]",
            [] {
                return TCliText::tr("  find-similar FILE HUE [--top K] [--json]\n"
                                    "                 the hues whose whole ramps are nearest to hue HUE's\n");
            },
            [](const QStringList &operands) { return TCliText::tr("search %1").arg(operands.value(0)); }},
        {"new", New, "new OUT --hues N",
            [] {
                return TCliText::tr(
                    "  new OUT --hues N\n"
                    "                 writes a fresh table of N hues (rounded up to whole blocks of 8)\n"
                    "                 to OUT, black, unnamed and every other byte zero; OUT must not\n"
                    "                 exist yet\n");
            },
            [](const QStringList &operands) { return TCliText::tr("create %1").arg(operands.value(0)); }},
        {"recover", Recover, "recover FILE [--discard]",
            [] {
                return TCliText::tr(
                    "  recover FILE [--discard]\n"
                    "                 after a save of FILE was interrupted, which every other command\n"
                    "                 then refuses to work on: puts back FILE's contents from before\n"
                    "                 that save, or with --discard keeps FILE as it is; either way the\n"
                    "                 copy kept in the cache folder goes\n");
            },
            [](const QStringList &operands) { return TCliText::tr("recover %1").arg(operands.value(0)); },
            true},
    }};
    return commands;
}

QString CliDescription()
{
    // Each command's help lines follow in table order, and the notes on ranges and exit statuses
    // close the text.
    QString description = TCliText::tr("Hue file tools for scripts and batch work.\n\nCommands:\n");
    for (const TCliCommand &command : CliCommands())
        description += command.help();
    return description + QLatin1Char('\n')
        + TCliText::tr("A-B is a range of hue numbers from 0, both ends included, or one hue A. An\n"
                       "option that takes a value never takes an empty one.\n\n"
                       "Exit status: 0 success, 1 differs or has problems, 2 bad usage, a file that\n"
                       "cannot be read or written, or not enough memory for the work.");
}

int RunCli(const TCliOptions &options)
{
    // Help and version are answered before anything else, so they work with any command, or none,
    // and never touch a file.
    if (const std::optional<QByteArray> text = options.HelpOrVersion()) {
        WriteStdout(*text);
        return Success;
    }
    // Empty option values are refused before the interrupted-save look-up, so the look-up never
    // sees an empty -o name.
    options.RequireValues();
    const QString name = options.Command();
    const TCliCommand *command = FindCommand(name);
    // Even an unknown command is told first that a file it names needs recovering.
    if (!command || !command->takesInterruptedFiles)
        RequireNoInterruptedSave(options);
    if (command)
        return command->run(options, command->usage);
    throw UsageError(
        name.isEmpty() ? TCliText::tr("no command given") : TCliText::tr("unknown command \"%1\"").arg(name));
}

QString CliWork(const TCliOptions &options)
{
    const TCliCommand *command = FindCommand(options.Command());
    // An unknown or missing command gets the general words, so the out-of-memory message always
    // has a work to name.
    return command ? command->work(options.AllOperands()) : TCliText::tr("run tintbench-cli");
}

QByteArray LinesText(const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += EscapeControls(line).toUtf8() + '\n';
    return text;
}

void WriteStdout(QByteArrayView bytes)
{
    QFile out;
    OpenStdout(out);
    // Each call opens its own unbuffered QFile on descriptor 1, and WriteAll reports a failed
    // write with StdoutFailure's wording.
    WriteAll(out, bytes, StdoutFailure);
}

} // namespace tint
