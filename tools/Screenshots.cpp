// Makes the screenshots that the README and the metainfo show: the main window on the demo table,
// the Range Builder on its first hue and the Colour Selector on one of that hue's colours. It runs
// on the offscreen platform, so no display is needed and the pictures come out the same anywhere.

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "base/TintError.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/RangeDlg.h"
#include "platform/Application.h"

#include <QDir>
#include <QTextStream>

using namespace tint;

namespace {

// Shows the window, lets it lay out and paint, and writes what it painted; throws when the picture
// cannot be written.
void Shoot(QWidget &window, const QDir &folder, const QString &name)
{
    window.show();
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path))
        throw TintError(QStringLiteral("Cannot write file %1").arg(path));
}

void ShootAll(const QString &table, const QDir &folder)
{
    TfrmHues window;
    // Opened once shown, as from the command line: the first show starts the grid empty.
    window.show();
    window.Files().OpenFile(table);
    Shoot(window, folder, QStringLiteral("main-window.png"));

    const THueValue hue = window.Document()->Hue(0);
    TdlgRange range(&window);
    range.SetWorkingHue(hue);
    Shoot(range, folder, QStringLiteral("range-builder.png"));

    TdlgColorSelect selector(&window);
    selector.LoadColor(hue.Colors[12]);
    Shoot(selector, folder, QStringLiteral("colour-selector.png"));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: screenshots TABLE.MUL FOLDER\n";
        return 2;
    }
    try {
        ShootAll(QString::fromLocal8Bit(argv[1]), QDir(QString::fromLocal8Bit(argv[2])));
    } catch (const TintError &e) {
        err << "screenshots: " << e.message() << '\n';
        return 2;
    }
    return 0;
}
