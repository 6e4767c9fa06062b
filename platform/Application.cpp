#include "Application.h"

#include "ErrorBox.h"

namespace tint {

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tintbench"));
    // Where the settings live: the recent files.
    setOrganizationName(QStringLiteral("Tintbench"));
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
