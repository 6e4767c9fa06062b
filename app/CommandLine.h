#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tint {

class TFileCommands;

// The editor's command line: an optional FILE, --help, --version, and --quit-after-first-paint for
// the start-up benchmarks (not shown in the usage). Qt's own options, such as -platform and -style,
// are taken by the application object before Read sees the rest.
class TEditorCommandLine
{
public:
    TEditorCommandLine();

    // Runs before any application object exists, so that neither needs a display: prints the usage
    // or the version and ends the program with status 0 when the command line asks for one of them.
    void AnswerHelpAndVersion(int &argc, char **argv);
    // Reads the arguments that the application object left in argv, with their exact bytes, so that
    // a file name that is not valid UTF-8 names the file it was given for; on bad usage prints the
    // error and ends the program with status 2.
    void Read(int argc, char **argv);

    // The file to open at start; empty when none was named.
    QString File() const { return m_parser.positionalArguments().value(0); }
    bool QuitAfterFirstPaint() const { return m_parser.isSet(m_quitAfterFirstPaint); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_quitAfterFirstPaint {QStringLiteral("quit-after-first-paint")};
};

// Opens the FILE named at start as Open does, unless it is plainly no hue file (a picture or a
// palette, by its first bytes or its suffix): that is said in one line on stderr, for the shell that
// started the editor, and thrown as TintError, for the error box, instead.
void OpenFileNamedAtStart(TFileCommands &files, const QString &path);

// Ends the program with status 2 and one line on stderr when no display is named where the platform
// needs one (DISPLAY for X11, WAYLAND_DISPLAY for Wayland). A Qt application made without a display
// would abort with a long message instead.
void ExitUnlessDisplayNamed(int argc, char **argv);

// A message handler for the making of the application object: a platform that cannot connect (a
// display named but not reachable) ends the program as ExitUnlessDisplayNamed does, and the platform
// plugins' own warnings are dropped. Other messages, a fatal one included, are printed as Qt prints
// them; after a fatal one Qt aborts.
void ExitOnNoDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace tint
