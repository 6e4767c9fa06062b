#pragma once

#include "CliReport.h"
#include "base/TintError.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <optional>

namespace tint {

// The context of the command line's words for translation, for the functions that are no member of
// TCliOptions: TCliText::tr("...").
struct TCliText
{
    Q_DECLARE_TR_FUNCTIONS(TintCli)
};

// Every option of every command, in the order --help lists them.
enum class TCliOption
{
    Json,
    Format,
    Hues,
    Output,
    At,
    Base,
    Dark,
    Light,
    Shift,
    Name,
    Fit,
    Grow,
    Kinds,
    EvenLightness,
    MatchLightness,
    Reverse,
    Top,
    Hue,
    Sheet,
    Discard,
};
inline constexpr std::size_t CliOptionCount = std::size_t(TCliOption::Discard) + 1;

// The command line of tintbench-cli: its options, and what the commands read from them. Every check
// throws a usage error (UsageError) that names what is wrong.
class TCliOptions
{
    Q_DECLARE_TR_FUNCTIONS(TintCli)

public:
    // description is what --help says above the options.
    explicit TCliOptions(const QString &description);

    // False with ErrorText() when the options do not parse.
    bool Parse(const QStringList &arguments);
    QString ErrorText() const;
    // The text that --help or --version asks for, nullopt when neither was given.
    std::optional<QByteArray> HelpOrVersion() const;
    // Throws a usage error for an option given an empty value: an unset variable, say, must never
    // stand for "all the hues" or a save in place.
    void RequireValues() const;

    QString Command() const;
    // Only the swatch sheet draws text, which needs a QGuiApplication.
    bool DrawsText() const;
    // Everything after the command.
    QStringList AllOperands() const;
    // The command's operands; throws the usage error when there are not exactly `count`.
    QStringList Operands(int count, const char *usage) const;
    // Throws a usage error for an option that the command does not take.
    void AllowOnly(std::initializer_list<TCliOption> allowed) const;

    bool IsSet(TCliOption option) const;
    // The option's value, "" when it is not given.
    QString Value(TCliOption option) const;
    // The -o file, "" when there is none.
    QString Output() const { return Value(TCliOption::Output); }
    // The value of a number option, or fallback when it is not given; throws a usage error for one that
    // is not a number.
    long double Number(TCliOption option, long double fallback) const;
    // The --top count, 10 when it is not given.
    int Top() const;

private:
    const QCommandLineOption &Option(TCliOption option) const { return m_options[std::size_t(option)]; }

    QCommandLineParser m_parser;
    std::array<QCommandLineOption, CliOptionCount> m_options;
};

// A usage error: the message, then where to look for the right usage.
TintError UsageError(const QString &message);
// The error for a command called the wrong way, with the form it takes.
TintError CommandUsage(const char *usage);

// A hue number given to option (as named in the message: "--at"); throws a usage error for anything
// else.
qint64 ParseHueNumber(const QString &text, const QString &option);
// The error for a hue past the end of file's table of hueCount hues, named as given: "--hue 32".
TintError PastTheEnd(const QString &given, const QString &file, qint64 hueCount);
// "A-B" or "A", inside file's table of hueCount hues; all of them when --hues is not given (an empty
// value never gets here).
TRun ParseHueRange(const QString &text, const QString &file, qint64 hueCount);

} // namespace tint
