#pragma once

#include "CliOptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

namespace tint {

// Exit statuses that scripts test.
enum TExitStatus
{
    Success = 0,
    Differs = 1, // the files differ, or the file has problems
    Failure = 2, // bad usage, or a file that cannot be read or written
};

// One command of tintbench-cli: the name it is called by, what it does, the form it takes, and its
// lines in --help and in "Not enough memory to <work>".
struct TCliCommand
{
    const char *name;
    // Runs the command on the parsed command line, usage being the form below; returns its exit
    // status and throws TintError for every failure.
    int (*run)(const TCliOptions &options, const char *usage);
    // What a usage error shows after "usage: tintbench-cli ".
    const char *usage;
    // The command's lines in --help's list of commands.
    QString (*help)();
    // What the command does, named by its operands, in words for "Not enough memory to <work>".
    QString (*work)(const QStringList &operands);
    // Whether it works on a file whose save was interrupted, which every other command refuses.
    bool takesInterruptedFiles = false;
};

// Every command, in the order --help lists them.
const std::array<TCliCommand, 12> &CliCommands();

// What --help says above the options: what the program is for, every command and the exit statuses.
QString CliDescription();

// Prints --help's or --version's text when either was given, else runs the command that options
// names: the one dispatch. Returns the exit status; throws TintError, as a usage error for a command
// that is not known.
int RunCli(const TCliOptions &options);

// What the command of options does, in words for "Not enough memory to <work>".
QString CliWork(const TCliOptions &options);

// What a command prints of its lines: each with its controls and raw bytes escaped, and a line feed.
QByteArray LinesText(const QStringList &lines);

// Writes bytes to standard output. A write that fails (a full disk, say) fails the command with the
// reason every file write gives, so that a script never takes a cut-off result for a whole one.
void WriteStdout(QByteArrayView bytes);

} // namespace tint
