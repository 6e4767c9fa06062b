// tintbench-cli: hue file tools for scripts and batch work, on the core library alone. The commands
// are the tint_cli library's; this file only turns the argument bytes into a command line, runs it,
// and is the one place where an error ends the program with its message and exit status.

#include "CliCommands.h"
#include "base/TextEscape.h"
#include "base/TintError.h"
#include "base/Translations.h"
#include "fileio/FileChecks.h"
#include "fileio/NativePath.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <new>

using namespace tint;

namespace {

// Messages name files and quote palette lines: controls and raw bytes in them are shown escaped.
void PrintError(const QString &message)
{
    QTextStream(stderr) << "tintbench-cli: " << EscapeControls(message, TLineBreaks::Keep) << '\n';
}

// A plain core application, or for the commands that draw text a GUI one on the offscreen platform,
// so that no command ever needs a display.
std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char **argv)
{
    TCliOptions probe(CliDescription());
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
    TCliOptions options(CliDescription());
    // From argv as the application left it: it takes away the options that are Qt's own.
    if (!options.Parse(ArgumentsFromNative(argc, argv))) {
        PrintError(UsageError(options.ErrorText()).message());
        return Failure;
    }
    // The one place that catches: every error of a command ends it with its message, and so does
    // running out of memory, on this thread or on a worker's, whose exceptions come back here.
    try {
        return RunCli(options);
    } catch (const TintError &e) {
        PrintError(e.message());
    } catch (const std::bad_alloc &) {
        PrintError(OutOfMemory(CliWork(options)).message());
    }
    return Failure;
}
