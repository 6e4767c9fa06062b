#include "Hues.h"
#include "platform/Application.h"
#include "platform/ErrorBox.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    tint::TApplication app(argc, argv);
    tint::TfrmHues window;
    window.show();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) {
        // Opens the file named on the command line from the event loop, as the Open command would.
        const QString path = args.at(1);
        QTimer::singleShot(0, &window, [&window, path] { tint::Guarded([&] { window.OpenFile(path); }); });
    }
    return app.exec();
}
