#include "CommandLine.h"

#include "FileCommands.h"
#include "base/TextEscape.h"
#include "base/TintError.h"
#include "exchange/FileKind.h"
#include "fileio/NativePath.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tint {

namespace {

constexpr int UsageStatus = 2;

// This file's texts, written TEditorCommandLineText::tr("..."), where lupdate reads them with their context
// "TEditorCommandLine".
struct TEditorCommandLineText
{
    Q_DECLARE_TR_FUNCTIONS(TEditorCommandLine)
};

void PrintLine(const QString &line)
{
    std::fprintf(stderr, "tintbench: %s\n", qPrintable(line));
}

[[noreturn]] void ExitNoDisplay()
{
    PrintLine(TEditorCommandLineText::tr(
        "no display found; the editor needs a graphical session (X11 or Wayland, or Xvfb)"));
    std::_Exit(UsageStatus);
}

// The platform plugins' words for a display that is named but cannot be reached: X11's, then
// Wayland's. Only these end the start as "no display"; the plugin's fatal message comes after them.
bool SaysItCannotConnect(const QString &message)
{
    return message.startsWith(QLatin1String("could not connect to display"))
        || message.startsWith(QLatin1String("Failed to create wl_display"));
}

// True when Qt is told its platform by -platform or QT_QPA_PLATFORM: that platform then decides
// whether it needs a display.
bool PlatformChosen(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

TEditorCommandLine::TEditorCommandLine()
{
    m_parser.setApplicationDescription(
        TEditorCommandLineText::tr("Editor for hue files: tables of named 32-colour ramps."));
    // Qt's own options are words after one dash (-style, -stylesheet, -reverse); read as bundles of
    // letters they would hold -h or -v and answer with the usage or the version.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(QStringLiteral("FILE"),
        TEditorCommandLineText::tr("The hue file to open, as File, Open would."), QStringLiteral("[FILE]"));
    m_quitAfterFirstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOption(m_quitAfterFirstPaint);
}

void TEditorCommandLine::AnswerHelpAndVersion(int &argc, char **argv)
{
    // Qt's own options are not known here, so a failed parse is left to Read.
    m_parser.parse(ArgumentsFromNative(argc, argv));
    const bool help = m_parser.isSet(QStringLiteral("help"));
    const bool helpAll = m_parser.isSet(QStringLiteral("help-all"));
    if (!help && !helpAll && !m_parser.isSet(QStringLiteral("version")))
        return;
    // The usage names the program from a core application object, which needs no display.
    QCoreApplication application(argc, argv);
    // Only process() shows the usage with Qt's own options, and it would first refuse those options
    // (-platform, say) that this parser does not know: it is given the one option alone.
    if (helpAll)
        m_parser.process({QCoreApplication::applicationFilePath(), QStringLiteral("--help-all")});
    if (help)
        m_parser.showHelp(0);
    m_parser.showVersion();
}

void TEditorCommandLine::Read(int argc, char **argv)
{
    if (!m_parser.parse(ArgumentsFromNative(argc, argv))) {
        PrintLine(TEditorCommandLineText::tr("%1 (try 'tintbench --help')").arg(m_parser.errorText()));
        std::exit(UsageStatus);
    }
    if (m_parser.positionalArguments().size() > 1) {
        PrintLine(TEditorCommandLineText::tr("one FILE at most (try 'tintbench --help')"));
        std::exit(UsageStatus);
    }
}

void OpenFileNamedAtStart(TFileCommands &files, const QString &path)
{
    const TRecognisedFile file = RecogniseFile(path);
    if (file.Kind != TFileKind::HueFile && file.Kind != TFileKind::Unknown) {
        const QString message = NotAHueFileMessage(path, file);
        PrintLine(EscapeControls(message));
        throw TintError(message);
    }
    files.OpenFile(path);
}

void ExitUnlessDisplayNamed(int argc, char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (!PlatformChosen(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        ExitNoDisplay();
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

void ExitOnNoDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool fromPlatform = context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0;
    if (fromPlatform && SaysItCannotConnect(message))
        ExitNoDisplay();
    // Any other fatal message is printed as it is, since Qt aborts after it: a start-up that fails
    // for another reason must not pass for a missing display.
    if (fromPlatform && type >= QtWarningMsg && type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace tint
