#include "Application.h"

#include "ErrorBox.h"

#include <QIcon>

namespace tint {

namespace {

// The icon of every window, from the PNG sizes in the resource; each is read when first shown.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tintbench-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tintbench"));
    // Where the settings live: the recent files.
    setOrganizationName(QStringLiteral("Tintbench"));
    setWindowIcon(ApplicationIcon());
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
