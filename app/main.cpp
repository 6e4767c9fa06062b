#include "FirstPaintQuit.h"
#include "Hues.h"
#include "platform/Application.h"
#include "platform/ErrorBox.h"
#include "widgets/DrawGrid.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    tint::TApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // For start-up timing only: quit once the grid has been painted with the file's rows.
    const bool quitAfterFirstPaint = args.removeAll(QStringLiteral("--quit-after-first-paint")) > 0;

    tint::TfrmHues window;
    if (quitAfterFirstPaint) {
        const bool hasFile = !args.isEmpty();
        new tint::TFirstPaintQuit(window.findChild<tint::TDrawGrid *>(QStringLiteral("HuesGrid"))->viewport(),
            [&window, hasFile] { return !hasFile || window.Loaded(); });
    }
    window.show();
    if (!args.isEmpty()) {
        // Opens the file named on the command line from the event loop, as the Open command would.
        const QString path = args.constFirst();
        QTimer::singleShot(0, &window, [&window, path] { tint::Guarded([&] { window.OpenFile(path); }); });
    }
    return app.exec();
}
