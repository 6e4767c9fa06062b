#include "CommandLine.h"
#include "FileCommands.h"
#include "FirstPaintQuit.h"
#include "Hues.h"
#include "SignalClose.h"
#include "base/Translations.h"
#include "fileio/FileChecks.h"
#include "platform/Application.h"
#include "platform/ErrorBox.h"
#include "platform/QuitSignals.h"
#include "widgets/DrawGrid.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    tint::IgnoreFileSizeSignal();
    QCoreApplication::setApplicationName(QStringLiteral("Tintbench"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TINT_VERSION));
    tint::TEditorCommandLine commandLine;
    commandLine.AnswerHelpAndVersion(argc, argv);
    tint::ExitUnlessDisplayNamed(argc, argv);
    const QtMessageHandler previousHandler = qInstallMessageHandler(tint::ExitOnNoDisplay);
    tint::TApplication app(argc, argv);
    tint::InstallTranslations(app);
    qInstallMessageHandler(previousHandler);
    commandLine.Read(argc, argv); // as the application object left them

    tint::TfrmHues window;
    tint::TQuitSignals quitSignals;
    tint::CloseOnQuitSignals(quitSignals, window);
    if (commandLine.QuitAfterFirstPaint()) {
        // For start-up timing only: quit once the grid has been painted with the file's rows.
        const bool hasFile = !commandLine.File().isEmpty();
        new tint::TFirstPaintQuit(window.findChild<tint::TDrawGrid *>(QStringLiteral("HuesGrid"))->viewport(),
            [&window, hasFile] { return !hasFile || window.Loaded(); });
    }
    window.show();
    if (const QString path = commandLine.File(); !path.isEmpty()) {
        // Opens the file named on the command line from the event loop, as the Open command would.
        QTimer::singleShot(0, &window,
            [&window, path] { tint::Guarded([&] { tint::OpenFileNamedAtStart(window.Files(), path); }); });
    } else if (!commandLine.QuitAfterFirstPaint()) {
        // Without a file, an untitled table that an ended run left unsaved is offered back; a timing
        // run is never held by the question.
        QTimer::singleShot(
            0, &window, [&window] { tint::Guarded([&] { window.Files().OfferUntitledRecovery(); }); });
    }
    return app.exec();
}
