#include "CommandLine.h"
#include "FileCommands.h"
#include "FirstPaintQuit.h"
#include "Hues.h"
#include "huefile/FileAccess.h"
#include "platform/Application.h"
#include "platform/ErrorBox.h"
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
    qInstallMessageHandler(previousHandler);
    commandLine.Read(QCoreApplication::arguments());

    tint::TfrmHues window;
    if (commandLine.QuitAfterFirstPaint()) {
        // For start-up timing only: quit once the grid has been painted with the file's rows.
        const bool hasFile = !commandLine.File().isEmpty();
        new tint::TFirstPaintQuit(window.findChild<tint::TDrawGrid *>(QStringLiteral("HuesGrid"))->viewport(),
            [&window, hasFile] { return !hasFile || window.Loaded(); });
    }
    window.show();
    if (const QString path = commandLine.File(); !path.isEmpty()) {
        // Opens the file named on the command line from the event loop, as the Open command would.
        QTimer::singleShot(
            0, &window, [&window, path] { tint::Guarded([&] { window.Files().OpenFile(path); }); });
    }
    return app.exec();
}
