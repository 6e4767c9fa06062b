/*
 * Wraps QCommandLineParser for tintbench-cli: the constructor registers help, version, the command
 * operand and every TCliOption from one fixed array, and Parse must run before any query. Commands
 * then ask about options by their TCliOption, and AllowOnly, Operands, Number and Top turn wrong
 * input into usage errors. The free functions build those errors, each ending with a hint to run
 * --help, and read hue numbers and ranges against a table's hue count.
 */
#include "CliOptions.h"

#include <algorithm>
#include <charconv>

namespace tint {

namespace {

// Every option, in TCliOption's order.
std::array<QCommandLineOption, CliOptionCount> MakeOptions()
{
    // The order must be TCliOption's: AllowOnly takes element i to be option TCliOption(i).
    // Entries with a value name take a value; the others are plain flags. The output entry has two
    // names, so names() lists "o" first and "output" last.
    return {{
        {QStringLiteral("json"),
            TCliText::tr("Results as JSON (info, check, diff, ramp, find-colour, find-similar).")},
        {QStringLiteral("format"), TCliText::tr("Export format: gpl, pal, hex, png or sheet."),
            TCliText::tr("format")},
        {QStringLiteral("hues"),
            TCliText::tr("Export hues A to B only (both included); new: the number of hues."),
            TCliText::tr("A-B")},
        {{QStringLiteral("o"), QStringLiteral("output")},
            TCliText::tr("Output file; - is stdout for the text formats."), TCliText::tr("file")},
        {QStringLiteral("at"),
            TCliText::tr("Import onto the hues from this one on; the hue a ramp goes into."),
            TCliText::tr("hue")},
        {QStringLiteral("base"), TCliText::tr("The ramp's base colour: #RRGGBB or a colour word."),
            TCliText::tr("colour")},
        {QStringLiteral("dark"), TCliText::tr("OKLab lightness of the ramp's dark end (default 0.15)."),
            TCliText::tr("L")},
        {QStringLiteral("light"), TCliText::tr("OKLab lightness of the ramp's light end (default 0.95)."),
            TCliText::tr("L")},
        {QStringLiteral("shift"), TCliText::tr("Degrees the ramp's hue turns at each end (default 20)."),
            TCliText::tr("deg")},
        {QStringLiteral("name"), TCliText::tr("The name of the hue the ramp goes into."),
            TCliText::tr("name")},
        {QStringLiteral("fit"),
            TCliText::tr("How import fits a palette that is not whole hues: ramps, stretch or place."),
            TCliText::tr("fit")},
        {QStringLiteral("grow"),
            TCliText::tr("Import: append the blocks the palette needs past the table's end.")},
        {QStringLiteral("kinds"),
            TCliText::tr("The problems check looks for: bytes-after-last-block, bit-15, name-without-nul, "
                         "collapsed, reversed, jump, near-copy (default all)."),
            TCliText::tr("kind,...")},
        {QStringLiteral("even-lightness"),
            TCliText::tr("Fix: the nearest colours whose lightness runs strictly one way, the ends kept.")},
        {QStringLiteral("match-lightness"),
            TCliText::tr("Fix: take this hue's lightness at every index, keeping hue and chroma."),
            TCliText::tr("hue")},
        {QStringLiteral("reverse"), TCliText::tr("Fix: reverse the order of the colours.")},
        {QStringLiteral("top"), TCliText::tr("How many hues find-colour and find-similar list (default 10)."),
            TCliText::tr("K")},
        {QStringLiteral("hue"), TCliText::tr("Apply: the hue the picture is coloured by."),
            TCliText::tr("N")},
        {QStringLiteral("sheet"),
            TCliText::tr("Apply: the picture coloured by every hue of --hues, side by side.")},
        {QStringLiteral("discard"),
            TCliText::tr("Recover: keep the file as it is, and remove the copy of its contents from before "
                         "the save.")},
    }};
}

// A hue number of a range: digits alone, so that "-1" and "3-" are not taken for ranges.
std::optional<qint64> HueDigits(const QString &text)
{
    // toLongLong alone would take "-1" or "+3"; the digit test refuses them, and ok refuses digits
    // too many for a qint64.
    const bool digits = !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return digits && ok ? std::optional(n) : std::nullopt;
}

} // namespace

TCliOptions::TCliOptions(const QString &description)
    : m_options(MakeOptions())
{
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(QStringLiteral("command"),
        tr("info, check, export, import, ramp, diff, fix, apply, find-colour, find-similar, new or recover"),
        tr("command [arguments]"));
    for (const QCommandLineOption &option : m_options)
        m_parser.addOption(option);
}

bool TCliOptions::Parse(const QStringList &arguments)
{
    return m_parser.parse(arguments);
}

QString TCliOptions::ErrorText() const
{
    return m_parser.errorText();
}

std::optional<QByteArray> TCliOptions::HelpOrVersion() const
{
    // --help wins when both are given; either text is returned in the local 8-bit encoding for
    // printing as is.
    if (m_parser.isSet(QStringLiteral("help")))
        return m_parser.helpText().toLocal8Bit();
    if (m_parser.isSet(QStringLiteral("version")))
        return QStringLiteral("%1 %2\n")
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
            .toLocal8Bit();
    return std::nullopt;
}

void TCliOptions::RequireValues() const
{
    for (const QCommandLineOption &option : m_options) {
        const QString name = option.names().constFirst();
        // Only options with a value name are looked at, and an empty string among the values given
        // means the option was given an empty one at least once.
        const bool empty = !option.valueName().isEmpty() && m_parser.values(option).contains(QString());
        if (empty) {
            // A one-letter name is shown with one dash ("-o"), a longer one with two ("--hues").
            const QString given = name.size() == 1 ? QLatin1Char('-') + name : QStringLiteral("--") + name;
            // The match is by address against the Output element, which gives -o the wording about
            // a file name.
            throw UsageError(&option == &Option(TCliOption::Output)
                    ? tr("%1 takes a file name, and was given an empty one").arg(given)
                    : tr("%1 takes a value, and was given an empty one").arg(given));
        }
    }
}

QString TCliOptions::Command() const
{
    // value(0) gives an empty string when there is no operand, which RunCli reports as no command
    // given.
    return m_parser.positionalArguments().value(0);
}

bool TCliOptions::DrawsText() const
{
    // True only for export with --format sheet, whatever the other options.
    return Command() == QLatin1String("export") && Value(TCliOption::Format) == QLatin1String("sheet");
}

QStringList TCliOptions::AllOperands() const
{
    return m_parser.positionalArguments().mid(1);
}

QStringList TCliOptions::Operands(int count, const char *usage) const
{
    const QStringList operands = AllOperands();
    // The count must match exactly, too many as much as too few, or the usage form of the command
    // is thrown.
    if (operands.size() != count)
        throw CommandUsage(usage);
    return operands;
}

void TCliOptions::AllowOnly(std::initializer_list<TCliOption> allowed) const
{
    for (std::size_t i = 0; i < CliOptionCount; ++i) {
        const bool isAllowed = std::find(allowed.begin(), allowed.end(), TCliOption(i)) != allowed.end();
        // The message names the option by its last name, so -o is shown as --output.
        if (!isAllowed && m_parser.isSet(m_options[i]))
            throw UsageError(tr("%1 does not take --%2").arg(Command(), m_options[i].names().constLast()));
    }
}

bool TCliOptions::IsSet(TCliOption option) const
{
    return m_parser.isSet(Option(option));
}

QString TCliOptions::Value(TCliOption option) const
{
    return m_parser.value(Option(option));
}

long double TCliOptions::Number(TCliOption option, long double fallback) const
{
    if (!IsSet(option))
        return fallback;
    // from_chars reads the number whatever the locale, and as the long double that the core uses, so
    // that --dark 0.15 is exactly the default.
    const QByteArray text = Value(option).toUtf8();
    long double value = 0;
    const auto [end, error] = std::from_chars(text.cbegin(), text.cend(), value);
    // Text after the number is refused as well as no number at all, so "0.15x" fails; a value out
    // of long double's range fails too.
    if (error != std::errc() || end != text.cend())
        throw UsageError(
            tr("--%1 takes a number, not \"%2\"").arg(Option(option).names().constFirst(), Value(option)));
    return value;
}

int TCliOptions::Top() const
{
    // 10 when --top is not given; a given value must be a whole number of at least 1, with no
    // upper limit here.
    if (!IsSet(TCliOption::Top))
        return 10;
    bool ok = false;
    const int top = Value(TCliOption::Top).toInt(&ok);
    if (!ok || top < 1)
        throw UsageError(
            tr("--top takes a number of hues from 1 on, not \"%1\"").arg(Value(TCliOption::Top)));
    return top;
}

TintError UsageError(const QString &message)
{
    // Every usage error ends with the hint line, so each command's message is followed by it the
    // same way.
    return TintError(message + QLatin1Char('\n') + TCliText::tr("Try 'tintbench-cli --help'."));
}

TintError CommandUsage(const char *usage)
{
    // The usage form comes from the command's table entry, after "usage: tintbench-cli ".
    return UsageError(TCliText::tr("usage: tintbench-cli %1").arg(QLatin1String(usage)));
}

qint64 ParseHueNumber(const QString &text, const QString &option)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Only negatives and text that is not a number are refused; callers compare the hue with their
    // table's hue count.
    if (!ok || n < 0)
        throw UsageError(TCliText::tr("%1 takes a hue number, not \"%2\"").arg(option, text));
    return n;
}

TintError PastTheEnd(const QString &given, const QString &file, qint64 hueCount)
{
    // A table of no hues gets its own message, since there is no range 0 to N-1 to name.
    if (hueCount == 0)
        return UsageError(TCliText::tr("%1: %2 holds no hues").arg(given, file));
    // For 16 hues, "--hue 20" gives "--hue 20 is not one of the 16 hues 0-15".
    return UsageError(TCliText::tr("%1 is not one of the %n hues 0-%2", nullptr, int(hueCount))
                          .arg(given)
                          .arg(hueCount - 1));
}

TRun ParseHueRange(const QString &text, const QString &file, qint64 hueCount)
{
    // No text means the whole table, 0 to hueCount-1, which for an empty table is the run 0 to -1;
    // the callers shown check for an empty table first.
    if (text.isEmpty())
        return {0, hueCount - 1};
    // "5" splits into one part, which is both ends, giving 5-5; "2-7" gives 2 to 7, and "1-2-3"
    // fails on its three parts.
    const QStringList ends = text.split(QLatin1Char('-'));
    const std::optional<qint64> first = HueDigits(ends.constFirst());
    const std::optional<qint64> last = HueDigits(ends.constLast());
    if (ends.size() > 2 || !first || !last)
        throw UsageError(TCliText::tr("--hues takes A or A-B with hue numbers from 0, not \"%1\"").arg(text));
    const TRun run {*first, *last};
    // The syntax is checked first, so a malformed range gets the syntax message even for a table
    // of no hues.
    if (hueCount == 0)
        throw PastTheEnd(TCliText::tr("--hues %1").arg(text), file, hueCount);
    // A reversed range such as "7-2", or one that reaches past the last hue, is refused with the
    // table's hue range in the message.
    if (run.first > run.last || run.last >= hueCount)
        throw UsageError(TCliText::tr("--hues %1 is not a range of the %n hues 0-%2", nullptr, int(hueCount))
                             .arg(text)
                             .arg(hueCount - 1));
    return run;
}

} // namespace tint
