#include "FirstPaintQuit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tint {

TFirstPaintQuit::TFirstPaintQuit(QWidget *watched, std::function<bool()> ready)
    : QObject(watched)
    , m_ready(std::move(ready))
{
    watched->installEventFilter(this);
}

bool TFirstPaintQuit::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_ready())
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    return false;
}

} // namespace tint
