#include "Application.h"

#include "AfterPaint.h"
#include "ErrorBox.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace tint {

namespace {

// One of the icon's PNG files, read by Qt's own PNG reader: a reader left to recognise the format
// would load every image-format plugin to ask each of them first.
QPixmap IconPixmap(int size)
{
    QImageReader reader(QStringLiteral(":/icons/tintbench-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The icon of every window, from the PNG sizes in the resource.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(IconPixmap(size));
    return icon;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tintbench"));
    // Where the settings live: the recent files.
    setOrganizationName(QStringLiteral("Tintbench"));
    // Decoding the icon's six sizes costs more than drawing the first window: it comes after that.
    // The windows then shown take it from the application, and those up already are given it.
    RunAfterNextPaint(this, [this] { setWindowIcon(ApplicationIcon()); });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
        return false;
    }
}

} // namespace tint
