#include "FirstPaintQuit.h"

#include <QCoreApplication>
#include <QEvent>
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
    // The event loop ends once this paint, which goes on, has been flushed, and before anything
    // queued after it runs: work left for after the first paint is not start-up.
    if (event->type() == QEvent::Paint && m_ready())
        QCoreApplication::exit(0);
    return false;
}

} // namespace tint
